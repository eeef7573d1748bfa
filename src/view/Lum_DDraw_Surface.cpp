/*
 * Keeps a screen-sized image in a chosen Qt pixel format, writes 24-bit BGR rows into it, and
 * scrolls rectangles of it. ScrollSelf does not move pixels: it records a row rotation in roll_
 * for one rectangle (rolledRect_). PutRows then writes each surface row to the image row that
 * roll_.ImageRow names. Unroll rewrites the rotated rows in plain order; ScrollSelf calls it when
 * a different rectangle is scrolled, and PutRows calls it when a write sticks out of the rotated
 * columns. ScrollRows is the only part that really moves bytes, and it works on a LumBitmap24.
 */
#include "view/Lum_DDraw_Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Moves the rows of `rect` (inside an image of width x height pixels of
// `bpp` bytes) by dy rows.
void ScrollBytes(uint8_t* base, qsizetype stride, int bpp, int width, int height, int dy, const QRect& rect)
{
    // Clipping first keeps every row and column index below inside the image.
    const QRect r = rect.intersected(QRect(0, 0, width, height));
    // When |dy| reaches the rectangle's height, no row stays inside it, so nothing is moved.
    if (dy == 0 || r.isEmpty() || std::abs(dy) >= r.height())
        return;
    auto row = [&](int y) { return base + qsizetype(y) * stride; };
    // A full-width rectangle spans whole rows including their stride padding, so one memmove
    // covers it. For example, top 10, height 100, dy -5 moves 95 rows from row 15 to row 10.
    if (r.width() == width) {
        // Whole rows lie back to back: one move does it.
        const size_t rows = size_t(r.height() - std::abs(dy));
        uint8_t* to = row(dy < 0 ? r.top() : r.top() + dy);
        const uint8_t* from = row(dy < 0 ? r.top() - dy : r.top());
        std::memmove(to, from, rows * size_t(stride));
        return;
    }
    // Rows are copied in the order that never overwrites a row before it
    // has been read.
    const size_t bytes = size_t(r.width()) * size_t(bpp);
    const qsizetype x = qsizetype(r.left()) * bpp;
    // Moving up reads rows below the target, so it goes top-down; moving down goes bottom-up. For
    // example, dy -2 copies row top+2 into row top first, and stops at bottom-2.
    if (dy < 0) {
        for (int y = r.top(); y <= r.bottom() + dy; ++y)
            std::memcpy(row(y) + x, row(y - dy) + x, bytes);
    } else {
        for (int y = r.bottom(); y >= r.top() + dy; --y)
            std::memcpy(row(y) + x, row(y - dy) + x, bytes);
    }
}

// These 32-bit formats store a pixel as one 0xAARRGGBB word, so PutRows can pack pixels itself.
bool IsXrgb(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

Lum_DDraw_Surface::Lum_DDraw_Surface(int width, int height, QImage::Format format) : image_(width, height, format)
{
    // QImage reports a failed allocation as a null image, not an exception, so it is turned into
    // one here.
    if (image_.isNull())
        throw std::bad_alloc();
    image_.fill(Qt::black);
}

void Lum_DDraw_Surface::ScrollSelf(int dy, const QRect& rect)
{
    const QRect r = rect.intersected(image_.rect());
    if (dy == 0 || r.isEmpty())
        return;
    // Only one rectangle's rotation is tracked, so a scroll of another rectangle must first put
    // the old one back in order.
    if (roll_.Rolled() && r != rolledRect_)
        Unroll();
    if (std::abs(dy) >= r.height())
        return;
    rolledRect_ = r;
    roll_.top = r.top();
    roll_.height = r.height();
    // The shift accumulates modulo the height and is kept in [0, height) even for negative values.
    // With height 10 and shift 0, dy -3 gives 3 and dy +3 gives 7.
    roll_.shift = ((roll_.shift - dy) % r.height() + r.height()) % r.height();
}

void Lum_DDraw_Surface::Unroll()
{
    if (!roll_.Rolled()) {
        roll_ = LumRolledRows();
        return;
    }
    // The rows are permuted in place, so they are read from a copy; writing straight back would
    // overwrite rows that are still to be read.
    const QImage band = image_.copy(rolledRect_);
    const int bpp = image_.depth() / 8;
    const size_t bytes = size_t(rolledRect_.width()) * size_t(bpp);
    const qsizetype x = qsizetype(rolledRect_.left()) * bpp;
    for (int y = rolledRect_.top(); y <= rolledRect_.bottom(); ++y)
        std::memcpy(image_.scanLine(y) + x, band.constScanLine(roll_.ImageRow(y) - rolledRect_.top()), bytes);
    roll_ = LumRolledRows();
}

void Lum_DDraw_Surface::ScrollRows(LumBitmap24& image, int dy, const QRect& rect)
{
    ScrollBytes(image.pixels.data(), image.stride, 3, image.width, image.height, dy, rect);
}

void Lum_DDraw_Surface::PutRows(const LumBitmap24& rows, int first, int count, QPoint at)
{
    const QRect target = QRect(at, QSize(rows.width, count)).intersected(image_.rect());
    if (target.isEmpty() || first < 0 || first + count > rows.height)
        return;
    // A write that overlaps the rotated rows but reaches past the rotated columns would store one
    // row partly rotated and partly not, so the rows are put in order first.
    if (roll_.Rolled() && (target.left() < rolledRect_.left() || target.right() > rolledRect_.right())
        && target.bottom() >= rolledRect_.top() && target.top() <= rolledRect_.bottom())
        Unroll();
    // Clipping offsets into the source: at.x = -5 gives target.left 0 and skipX 5, so the sixth
    // source pixel lands in column 0.
    const int skipX = target.left() - at.x();
    const int skipY = target.top() - at.y();
    const int width = target.width();
    if (IsXrgb(image_.format())) {
        // Opaque pixels, so the premultiplied and straight forms agree.
        for (int y = 0; y < target.height(); ++y) {
            const uint8_t* s = rows.Row(first + skipY + y) + 3 * skipX;
            auto* d = reinterpret_cast<uint32_t*>(image_.scanLine(roll_.ImageRow(target.top() + y))) + target.left();
            for (int x = 0; x < width; ++x, s += 3)
                d[x] = 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
        }
        return;
    }
    // Any other window format: Qt converts the rows once.
    const QImage source(rows.Row(first + skipY) + 3 * skipX, width, target.height(), rows.stride,
        QImage::Format_BGR888);
    // The QImage above wraps the source rows without copying them. Converting the whole clipped
    // block at once leaves one copy per row into the rotated row positions.
    const QImage converted = source.convertToFormat(image_.format());
    const size_t bytes = size_t(width) * size_t(image_.depth() / 8);
    const qsizetype x = qsizetype(target.left()) * (image_.depth() / 8);
    for (int y = 0; y < target.height(); ++y)
        std::memcpy(image_.scanLine(roll_.ImageRow(target.top() + y)) + x, converted.constScanLine(y), bytes);
}
