#include "view/Lum_DDraw_Surface.h"

#include <cstdlib>
#include <cstring>

void Lum_DDraw_Surface::ScrollRows(LumBitmap24& image, int dy, const QRect& rect)
{
    const QRect r = rect.intersected(QRect(0, 0, image.width, image.height));
    if (dy == 0 || r.isEmpty() || std::abs(dy) >= r.height())
        return;
    const size_t bytes = size_t(r.width()) * 3;
    const int x = r.left();
    if (r.width() == image.width) {
        // Whole rows lie back to back: one move does it.
        const size_t rows = size_t(r.height() - std::abs(dy));
        uint8_t* to = image.Row(dy < 0 ? r.top() : r.top() + dy);
        const uint8_t* from = image.Row(dy < 0 ? r.top() - dy : r.top());
        std::memmove(to, from, rows * size_t(image.stride));
        return;
    }
    // Rows are copied in the order that never overwrites a row before it
    // has been read.
    if (dy < 0) {
        for (int y = r.top(); y <= r.bottom() + dy; ++y)
            std::memcpy(image.Row(y) + 3 * x, image.Row(y - dy) + 3 * x, bytes);
    } else {
        for (int y = r.bottom(); y >= r.top() + dy; --y)
            std::memcpy(image.Row(y) + 3 * x, image.Row(y - dy) + 3 * x, bytes);
    }
}
