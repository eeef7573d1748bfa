#pragma once
// The per-row primitives of the rasterizer and the frame composer. They
// work on raw rows: 24-bit pixel rows (blue, green, red), 8-bit coverage
// rows and 32-bit sample sums. Every result equals the table-driven
// definition in LumPixelTables.
#include <cstdint>

namespace LumRowOps {

// Replaces the first `pixels` pixels of a 24-bit row by their gray value,
// written as one byte per pixel from the start of the same row.
void GrayInPlace(uint8_t* row, int pixels);
// acc[j] += row[j*a] + ... + row[j*a + a - 1] for j < outWidth.
void AddSamples(uint32_t* acc, const uint8_t* row, int outWidth, int a);
void SubtractSamples(uint32_t* acc, const uint8_t* row, int outWidth, int a);
// out[j] = 0 when acc[j] is 0, else acc[j] / divisor.
void DivideInto(uint8_t* out, const uint32_t* acc, int outWidth, uint32_t divisor);
// Blends a coverage row into `pixels` pixels with a colour 0x00BBGGRR.
void BlendCoverage(uint8_t* bgr, const uint8_t* coverage, int pixels, uint32_t colour);
// One colour byte p moved towards c by coverage a (0..255), as the blend
// table defines it (a = 255 gives c, a = 0 leaves p).
inline uint8_t BlendByte(uint8_t p, uint8_t c, unsigned a)
{
    const int d = int(c) - int(p);
    const int step = d < 0 ? (d * int(a) - 128) / 255 : (d * int(a) + 128) / 255;
    return uint8_t(int(p) + step);
}
void Fill(uint8_t* bgr, int pixels, uint32_t colour);
void Mirror(uint8_t* bgr, int pixels);

}  // namespace LumRowOps
