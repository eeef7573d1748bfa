#pragma once
// A rectangle of pixels: columns left..right - 1, rows top..bottom - 1.
struct LumPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
};
