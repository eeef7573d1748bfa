#include "layout/LumRowOps.h"

#include "layout/LumPixelTables.h"

#include <cstring>

namespace LumRowOps {

void GrayInPlace(uint8_t* row, int pixels)
{
    const uint8_t* gray = LumPixelTables::Instance().GrayTable();
    // Output byte i comes from bytes 3i..3i+2, never behind the write
    // position, so one forward pass is safe in place. Blocks of eight
    // pixels without ink (most of a word's box) are settled at once; their
    // input is read before the output is written.
    int i = 0;
    for (; i + 8 <= pixels; i += 8) {
        uint64_t block[3];
        std::memcpy(block, row + 3 * i, sizeof block);
        if ((block[0] | block[1] | block[2]) == 0) {
            std::memset(row + i, 0, 8);
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            const uint8_t* p = row + 3 * (i + k);
            // A gray pixel is its own mean (gray[3v] = v).
            row[i + k] = p[0] == p[1] && p[1] == p[2] ? p[0] : gray[p[0] + p[1] + p[2]];
        }
    }
    for (; i < pixels; ++i) {
        const uint8_t* p = row + 3 * i;
        row[i] = gray[p[0] + p[1] + p[2]];
    }
}

template <int A>
static void AddFixed(uint32_t* acc, const uint8_t* row, int outWidth)
{
    int j = 0;
    // Eight output pixels without ink add nothing.
    for (; j + 8 <= outWidth; j += 8) {
        uint64_t block[A];
        std::memcpy(block, row + j * A, sizeof block);
        uint64_t any = 0;
        for (int k = 0; k < A; ++k)
            any |= block[k];
        if (any == 0)
            continue;
        for (int q = j; q < j + 8; ++q) {
            uint32_t s = 0;
            for (int k = 0; k < A; ++k)
                s += row[q * A + k];
            acc[q] += s;
        }
    }
    for (; j < outWidth; ++j) {
        uint32_t s = 0;
        for (int k = 0; k < A; ++k)
            s += row[j * A + k];
        acc[j] += s;
    }
}

template <int A>
static void SubtractFixed(uint32_t* acc, const uint8_t* row, int outWidth)
{
    for (int j = 0; j < outWidth; ++j) {
        uint32_t s = 0;
        for (int k = 0; k < A; ++k)
            s += row[j * A + k];
        acc[j] -= s;
    }
}

void AddSamples(uint32_t* acc, const uint8_t* row, int outWidth, int a)
{
    switch (a) {
    case 1: AddFixed<1>(acc, row, outWidth); break;
    case 2: AddFixed<2>(acc, row, outWidth); break;
    case 3: AddFixed<3>(acc, row, outWidth); break;
    case 4: AddFixed<4>(acc, row, outWidth); break;
    default:
        for (int j = 0; j < outWidth; ++j)
            for (int k = 0; k < a; ++k)
                acc[j] += row[j * a + k];
    }
}

void SubtractSamples(uint32_t* acc, const uint8_t* row, int outWidth, int a)
{
    switch (a) {
    case 1: SubtractFixed<1>(acc, row, outWidth); break;
    case 2: SubtractFixed<2>(acc, row, outWidth); break;
    case 3: SubtractFixed<3>(acc, row, outWidth); break;
    case 4: SubtractFixed<4>(acc, row, outWidth); break;
    default:
        for (int j = 0; j < outWidth; ++j)
            for (int k = 0; k < a; ++k)
                acc[j] -= row[j * a + k];
    }
}

void DivideInto(uint8_t* out, const uint32_t* acc, int outWidth, uint32_t divisor)
{
    int j = 0;
    // Text rows are mostly empty: four sums at a time are tested for zero.
    for (; j + 4 <= outWidth; j += 4) {
        if ((acc[j] | acc[j + 1] | acc[j + 2] | acc[j + 3]) == 0) {
            std::memset(out + j, 0, 4);
            continue;
        }
        for (int k = 0; k < 4; ++k)
            out[j + k] = uint8_t(acc[j + k] / divisor);
    }
    for (; j < outWidth; ++j)
        out[j] = acc[j] == 0 ? 0 : uint8_t(acc[j] / divisor);
}

// The blend of one byte without branches: q = (|d| * a + 128) div 255
// by the exact multiply-and-shift form for numerators below 65536, then
// applied with the sign of d.
static inline uint8_t BlendFast(unsigned p, unsigned c, unsigned a)
{
    const int d = int(c) - int(p);
    const int neg = d >> 31;  // -1 when d < 0, else 0
    const unsigned ad = unsigned((d ^ neg) - neg);
    const unsigned x = ad * a + 128;
    const unsigned q = (x + 1 + (x >> 8)) >> 8;
    return uint8_t(int(p) + ((int(q) ^ neg) - neg));
}

// Eight pixels at once in 16-bit lanes (the compiler's generic vectors,
// SSE2 on x86-64): the coverage is spread over the three channels and the
// same division-free form as BlendFast is applied to all 24 bytes.
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef int16_t I16x8 __attribute__((vector_size(16)));

static inline void BlendEight(uint8_t* bgr, const uint8_t* coverage, const uint16_t* pattern)
{
    alignas(16) uint16_t pe[24];
    alignas(16) uint16_t ae[24];
    for (int i = 0; i < 24; ++i)
        pe[i] = bgr[i];
    for (int k = 0; k < 8; ++k)
        ae[3 * k] = ae[3 * k + 1] = ae[3 * k + 2] = coverage[k];
    for (int j = 0; j < 24; j += 8) {
        U16x8 pv;
        U16x8 av;
        U16x8 cv;
        std::memcpy(&pv, pe + j, 16);
        std::memcpy(&av, ae + j, 16);
        std::memcpy(&cv, pattern + j, 16);
        const I16x8 d = (I16x8)cv - (I16x8)pv;
        const I16x8 neg = d >> 15;
        const U16x8 ad = (U16x8)((d ^ neg) - neg);
        const U16x8 x = ad * av + 128;
        const U16x8 q = (x + 1 + (x >> 8)) >> 8;
        const U16x8 r = (U16x8)((I16x8)pv + (((I16x8)q ^ neg) - neg));
        std::memcpy(pe + j, &r, 16);
    }
    for (int i = 0; i < 24; ++i)
        bgr[i] = uint8_t(pe[i]);
}

void BlendCoverage(uint8_t* bgr, const uint8_t* coverage, int pixels, uint32_t colour)
{
    const unsigned cb = uint8_t(colour >> 16);
    const unsigned cg = uint8_t(colour >> 8);
    const unsigned cr = uint8_t(colour);
    alignas(16) uint16_t pattern[24];
    for (int k = 0; k < 8; ++k) {
        pattern[3 * k] = uint16_t(cb);
        pattern[3 * k + 1] = uint16_t(cg);
        pattern[3 * k + 2] = uint16_t(cr);
    }
    int i = 0;
    for (; i + 8 <= pixels; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, coverage + i, 8);
        if (eight != 0)
            BlendEight(bgr + 3 * i, coverage + i, pattern);
    }
    for (; i < pixels; ++i) {
        const unsigned a = coverage[i];
        uint8_t* p = bgr + 3 * i;
        if (a != 0) {
            p[0] = BlendFast(p[0], cb, a);
            p[1] = BlendFast(p[1], cg, a);
            p[2] = BlendFast(p[2], cr, a);
        }
    }
}

void Fill(uint8_t* bgr, int pixels, uint32_t colour)
{
    if (pixels <= 0)
        return;
    const uint8_t px[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    std::memcpy(bgr, px, 3);
    // Doubling copies fill the row in a logarithmic number of memcpy calls.
    size_t done = 3;
    const size_t total = size_t(pixels) * 3;
    while (done < total) {
        const size_t n = done < total - done ? done : total - done;
        std::memcpy(bgr + done, bgr, n);
        done += n;
    }
}

void Mirror(uint8_t* bgr, int pixels)
{
    for (int i = 0, j = pixels - 1; i < j; ++i, --j) {
        uint8_t* a = bgr + 3 * i;
        uint8_t* b = bgr + 3 * j;
        for (int k = 0; k < 3; ++k) {
            const uint8_t t = a[k];
            a[k] = b[k];
            b[k] = t;
        }
    }
}

}  // namespace LumRowOps
