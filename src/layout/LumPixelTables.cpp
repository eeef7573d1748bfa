#include "layout/LumPixelTables.h"

#include <algorithm>
#include <cmath>

const LumPixelTables& LumPixelTables::Instance()
{
    static const LumPixelTables tables;
    return tables;
}

LumPixelTables::LumPixelTables() : gray_(kGraySize), blend_(kBlendSize)
{
    for (int i = 0; i < kGraySize; ++i)
        gray_[size_t(i)] = uint8_t(std::min(255.0, std::floor(i / 3.0 + 0.5)));
    for (int d = -255; d <= 255; ++d) {
        for (int a = 0; a <= 255; ++a) {
            // C++ division truncates toward zero, which is the rounding the
            // table is defined with on both sides of zero.
            const int v = d < 0 ? (d * a - 128) / 255 : (d * a + 128) / 255;
            blend_[size_t((d + 255) * 256 + a)] = v * 256;
        }
    }
}
