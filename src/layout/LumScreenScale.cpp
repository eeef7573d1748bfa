/*
 * Converts lengths between logical and device pixels and turns point sizes into pixel heights.
 * Each conversion rounds once, from its own input, and a ratio of exactly 1 passes values through
 * unchanged.
 */
#include "layout/LumScreenScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kLargestFontPixels = 100000;

int64_t RoundHalfAway(double v)
{
    constexpr double kLimit = double(std::numeric_limits<int32_t>::max());
    // The clamp keeps the product inside llround's range for huge inputs; halves round away from
    // zero, so 2.5 gives 3 and -2.5 gives -3.
    return int64_t(std::llround(std::clamp(v, -kLimit, kLimit)));
}

int FontPixels(int points, int dpi, double ratio)
{
    // For example, 12 points at 96 dpi and ratio 1.5 give 12 * 96 * 1.5 / 72 = 24 pixels; the
    // result is held between 1 and kLargestFontPixels.
    const double px = double(points) * double(dpi) * ratio / double(LumScreenScale::kPointsPerInch);
    return int(std::clamp<int64_t>(RoundHalfAway(px), 1, kLargestFontPixels));
}

}  // namespace

LumScreenScale::LumScreenScale(double ratio, int logicalDpi)
{
    if (std::isfinite(ratio) && ratio >= kMinRatio && ratio <= kMaxRatio)
        ratio_ = ratio;
    if (logicalDpi >= kMinDpi && logicalDpi <= kMaxDpi)
        dpi_ = logicalDpi;
}

int LumScreenScale::ToDevice(int logical) const
{
    if (Unit())
        return logical;
    return int(RoundHalfAway(double(logical) * ratio_));
}

int64_t LumScreenScale::ToDevice64(int64_t logical) const
{
    if (Unit())
        return logical;
    return int64_t(std::llround(double(logical) * ratio_));
}

int64_t LumScreenScale::ToLogicalFloor(int64_t device) const
{
    if (Unit())
        return device;
    // A hair of slack, so that 3 device pixels at 1.5 give 2 logical ones
    // and not 1.9999999.
    return int64_t(std::floor(double(device) / ratio_ + 1e-9));
}

int LumScreenScale::LogicalFontPixels(int points) const
{
    return FontPixels(points, dpi_, 1.0);
}

int LumScreenScale::DeviceFontPixels(int points) const
{
    return FontPixels(points, dpi_, ratio_);
}
