#pragma once
// The screen the reading surface shows on: how many device pixels make one
// logical pixel (the desktop's scale, 1 on a classic screen, 2 on a
// high-density laptop, fractional in between) and the logical dots per inch
// font sizes are taken at. The options give their lengths in points or
// logical pixels; each one is turned into device pixels here, once, from
// its own stored value, so that rounding never piles up.
#include <cstdint>

class LumScreenScale {
public:
    static constexpr int kPointsPerInch = 72;
    static constexpr int kDefaultDpi = 96;
    static constexpr double kMinRatio = 0.25;
    static constexpr double kMaxRatio = 8.0;
    static constexpr int kMinDpi = 24;
    static constexpr int kMaxDpi = 960;

    constexpr LumScreenScale() = default;
    // A ratio or dpi out of reason (zero, negative, not a number) falls back
    // to the classic screen's value rather than collapsing the text.
    LumScreenScale(double ratio, int logicalDpi);

    [[nodiscard]] double Ratio() const { return ratio_; }
    [[nodiscard]] int LogicalDpi() const { return dpi_; }
    // Device pixels are logical pixels: nothing needs converting.
    [[nodiscard]] bool Unit() const { return ratio_ == 1.0; }

    // A length in logical pixels as device pixels, rounded half away from
    // zero (lengths may be negative: a tighter line interval).
    [[nodiscard]] int ToDevice(int logical) const;
    [[nodiscard]] int64_t ToDevice64(int64_t logical) const;
    // A device length in logical pixels, rounded down, so that what is
    // measured in logical units always fits the device length.
    [[nodiscard]] int64_t ToLogicalFloor(int64_t device) const;
    // The pixel height of a font of `points` at the logical dpi: at ratio 1
    // (the measuring font) or at the device ratio (the drawing font).
    [[nodiscard]] int LogicalFontPixels(int points) const;
    [[nodiscard]] int DeviceFontPixels(int points) const;

    bool operator==(const LumScreenScale&) const = default;

private:
    double ratio_ = 1.0;
    int dpi_ = kDefaultDpi;
};
