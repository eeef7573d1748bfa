#pragma once
// A 24-bit pixel buffer: rows of blue, green, red bytes, one after the
// other with a fixed stride. Frames are composed into it and the scratch
// bitmap that words are drawn on is one.
#include <cstddef>
#include <cstdint>
#include <vector>

struct LumBitmap24 {
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
    std::vector<uint8_t> pixels;

    LumBitmap24() = default;
    LumBitmap24(int w, int h) { Resize(w, h); }

    // Resizes and blackens the whole buffer. Negative sizes count as 0.
    void Resize(int w, int h)
    {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        stride = width * 3;
        pixels.assign(size_t(stride) * size_t(height), 0);
    }
    uint8_t* Row(int y) { return pixels.data() + size_t(y) * size_t(stride); }
    const uint8_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(stride); }
};
