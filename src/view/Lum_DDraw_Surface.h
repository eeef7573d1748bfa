#pragma once
// One off-screen surface of the "Direct X" presentation: a screen-sized
// image in the window's own pixel format, in which the frame is kept at
// the reading surface's place on the screen, scrolled in place and copied
// to the window. Keeping the window's format makes that copy a plain move
// of bytes; rows come from the engine as 24-bit rows and are converted
// once, when they are drawn.
#include "layout/LumBitmap24.h"

#include <QImage>
#include <QPoint>
#include <QRect>

class Lum_DDraw_Surface {
public:
    // Throws std::bad_alloc when the image cannot be allocated.
    Lum_DDraw_Surface(int width, int height, QImage::Format format);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    QRect Bounds() const { return image_.rect(); }

    // Moves the rows of `rect` by dy rows inside the rectangle (negative =
    // up); the rows it uncovers keep their old pixels until redrawn.
    void ScrollSelf(int dy, const QRect& rect);
    // Writes `count` rows of `rows` from its row `first`, all of its width,
    // at `at`, clipped to the surface.
    void PutRows(const LumBitmap24& rows, int first, int count, QPoint at);
    // The scroll of ScrollSelf on a 24-bit image.
    static void ScrollRows(LumBitmap24& image, int dy, const QRect& rect);

private:
    QImage image_;
};
