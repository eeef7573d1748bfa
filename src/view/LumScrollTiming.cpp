#include "view/LumScrollTiming.h"

#include <algorithm>

namespace LumScrollMath {

namespace {
// Up to this many whole intervals behind, missed steps are made up one per
// pass; from here on they are dropped.
constexpr int64_t kCatchUpLimit = 8;
}  // namespace

int64_t ConstantInterval(int64_t freq, int lps)
{
    if (lps < 1)
        return std::max<int64_t>(1, freq);
    return std::max<int64_t>(1, freq / lps);
}

int64_t ConstantInterval(int64_t freq, int lps, double ratio)
{
    if (!(ratio > 0) || ratio == 1.0)
        return ConstantInterval(freq, lps);
    if (lps < 1)
        return std::max<int64_t>(1, freq);
    return std::max<int64_t>(1, int64_t(double(freq) / (double(lps) * ratio)));
}

int64_t VariableInterval(int64_t freq, int cps, int64_t chars, int64_t rows, int64_t fallbackChars,
    int64_t fallbackRows)
{
    int64_t b = chars;
    int64_t a = rows;
    if (b < 1 || a < 1)
        b = fallbackChars;
    // Very slow rates count as one character per second, so the screen is
    // never taken as holding fewer characters than that.
    const int64_t half = cps < 4 ? 1 : cps / 2;
    b = std::max(b, half);
    if (a < 1)
        a = std::max<int64_t>(1, fallbackRows);
    if (cps > 0)
        a *= cps;
    // Freq x b stays far inside 64 bits: b is a screenful of characters.
    return std::max<int64_t>(1, freq * b / a);
}

int64_t FallbackChars(int width, int advanceOfA)
{
    const int perLine = advanceOfA > 0 ? width / advanceOfA : 0;
    return perLine <= 3 ? 1 : perLine / 2;
}

double PageTime(bool constant, int height, int lps, int cps, int64_t chars, double ratio)
{
    if (constant) {
        const double logical = ratio > 0 ? double(height) / ratio : double(height);
        return lps > 0 ? logical / double(lps) : 0.0;
    }
    if (cps <= 0)
        return 0.0;
    const int64_t c = std::max<int64_t>(chars, cps / 2);
    return double(c) / double(cps);
}

int64_t AdvanceTick(int64_t now, int64_t lastTick, int64_t interval, int64_t& lateTicks)
{
    interval = std::max<int64_t>(1, interval);
    if (now - lastTick >= 2 * interval)
        ++lateTicks;
    const int64_t j = (now - lastTick) / interval;
    return j < kCatchUpLimit ? lastTick + interval : lastTick + interval * j;
}

}  // namespace LumScrollMath
