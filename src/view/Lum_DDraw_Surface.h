#pragma once
// One off-screen surface of the "Direct X" presentation: a screen-sized
// 24-bit image in which the frame is kept at the reading surface's place
// on the screen, scrolled in place and copied to the window.
#include "layout/LumBitmap24.h"

#include <QRect>

class Lum_DDraw_Surface {
public:
    Lum_DDraw_Surface(int width, int height) : image_(width, height) {}

    LumBitmap24& Image() { return image_; }
    const LumBitmap24& Image() const { return image_; }
    QRect Bounds() const { return QRect(0, 0, image_.width, image_.height); }

    // Moves the rows of `rect` by dy rows inside the rectangle (negative =
    // up); the rows it uncovers keep their old pixels until redrawn.
    void ScrollSelf(int dy, const QRect& rect) { ScrollRows(image_, dy, rect); }
    // The same on any 24-bit image.
    static void ScrollRows(LumBitmap24& image, int dy, const QRect& rect);

private:
    LumBitmap24 image_;
};
