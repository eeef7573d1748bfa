#pragma once
// One off-screen surface of the "Direct X" presentation: a screen-sized
// image in the window's own pixel format, in which the frame is kept at
// the reading surface's place on the screen, scrolled in place and copied
// to the window. Keeping the window's format makes that copy a plain move
// of bytes; rows come from the engine as 24-bit rows and are converted
// once, when they are drawn. A scroll rotates the rows (Roll()) instead
// of moving them, so a tick costs no copy of the frame.
#include "layout/LumBitmap24.h"
#include "view/LumRolledRows.h"

#include <QImage>
#include <QPoint>
#include <QRect>

class Lum_DDraw_Surface {
public:
    // Throws std::bad_alloc when the image cannot be allocated.
    Lum_DDraw_Surface(int width, int height, QImage::Format format);

    // The stored pixels: in the columns of the last scrolled rectangle,
    // surface row y is image row Roll().ImageRow(y); elsewhere rows are
    // stored in order. A write across those columns stores them in order
    // again first.
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    const LumRolledRows& Roll() const { return roll_; }
    QRect Bounds() const { return image_.rect(); }

    // Moves the rows of `rect` by dy rows inside the rectangle (negative =
    // up); the rows it uncovers keep old pixels until redrawn.
    void ScrollSelf(int dy, const QRect& rect);
    // Writes `count` rows of `rows` from its row `first`, all of its width,
    // at `at` (surface coordinates), clipped to the surface.
    void PutRows(const LumBitmap24& rows, int first, int count, QPoint at);
    // Stores the rows in order again (Roll() no longer rotates any).
    void Unroll();
    // The scroll of ScrollSelf on a 24-bit image.
    static void ScrollRows(LumBitmap24& image, int dy, const QRect& rect);

private:
    QImage image_;
    // The rectangle whose rows are rotated by roll_.
    QRect rolledRect_;
    LumRolledRows roll_;
};
