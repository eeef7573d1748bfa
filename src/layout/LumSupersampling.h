#pragma once
// How many samples per screen pixel, along each axis, words are drawn with
// before they are averaged down to coverage: 1 (no antialiasing) to 4 (4 x 4
// samples). Horizontal layout values are kept in units of 1 / factor pixel,
// so text is measured with a font this many times the chosen size.
#include <algorithm>

class LumSupersampling {
public:
    static constexpr int kMinFactor = 1;
    static constexpr int kMaxFactor = 4;

    constexpr LumSupersampling() = default;
    constexpr explicit LumSupersampling(int factor) : factor_(std::clamp(factor, kMinFactor, kMaxFactor)) {}

    [[nodiscard]] constexpr int Factor() const { return factor_; }
    constexpr bool operator==(const LumSupersampling&) const = default;

private:
    int factor_ = kMinFactor;
};
