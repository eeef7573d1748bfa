#pragma once
// The two lookup tables of the rasterizer, built once per process: the
// gray table turns the sum of a pixel's three colour bytes into its mean,
// the blend table moves a colour byte towards a target by a coverage.
#include <cstddef>
#include <cstdint>
#include <vector>

class LumPixelTables {
public:
    static constexpr int kGraySize = 768;
    static constexpr int kBlendSize = 511 * 256;

    static const LumPixelTables& Instance();

    // min(255, floor(sum / 3 + 0.5)) for sum = b + g + r.
    uint8_t Gray(int sum) const { return gray_[size_t(sum)]; }
    const uint8_t* GrayTable() const { return gray_.data(); }
    // Index (d + 255) * 256 + a for d = -255..255 and a = 0..255; the entry
    // is the rounded d * a / 255, times 256.
    int32_t Blend(int d, int a) const { return blend_[size_t((d + 255) * 256 + a)]; }

private:
    LumPixelTables();
    std::vector<uint8_t> gray_;
    std::vector<int32_t> blend_;
};
