#include "view/LumTitleSlide.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds standing still, pixels a second, and the overrun after which the
// cycle starts over.
constexpr double kRestSeconds = 2.0;
constexpr double kPixelsPerSecond = 5.0;
constexpr int kOverrun = 10;

}  // namespace

int LumTitleSlide::Offset(int columnWidth, int valueWidth, double now, bool scrollOn)
{
    const int k = std::min(columnWidth - valueWidth, 0);
    double l = std::floor((kRestSeconds - (now - cycleStart_)) * kPixelsPerSecond);
    if (!(l + kOverrun >= k) || !scrollOn) {
        cycleStart_ = now;
        l = 0;
    }
    return std::clamp(int(std::min(l, 0.0)), k, 0);
}

int LumTitleSlide::ValueShift(int columnWidth, int width, int slide)
{
    if (width <= columnWidth)
        return 0;
    return std::max(slide, columnWidth - width);
}
