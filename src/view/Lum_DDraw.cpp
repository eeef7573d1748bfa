#include "view/Lum_DDraw.h"

#include <algorithm>
#include <new>

int Lum_DDraw::Create(QSize size, QImage::Format format, int count, int limit)
{
    Destroy();
    const int wanted = std::clamp(std::min(count, limit), 0, kMaxSurfaces);
    if (size.isEmpty())
        return 0;
    for (int k = 0; k < wanted; ++k) {
        try {
            surfaces_.push_back(std::make_unique<Lum_DDraw_Surface>(size.width(), size.height(), format));
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    size_ = Running() ? size : QSize();
    format_ = Running() ? format : QImage::Format_Invalid;
    return SurfaceCount();
}

void Lum_DDraw::Destroy()
{
    surfaces_.clear();
    size_ = QSize();
    format_ = QImage::Format_Invalid;
    rows_ = LumBitmap24();
}

LumBitmap24& Lum_DDraw::Rows(int width, int rows)
{
    // Grown only: most calls want a row or two, and refilling the buffer
    // every time would cost more than composing them.
    if (rows_.width != width || rows_.height < rows)
        rows_.Resize(width, std::max(rows, rows_.width == width ? rows_.height : 0));
    return rows_;
}
