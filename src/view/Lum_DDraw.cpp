/*
 * Keeps the surfaces, their size and their format in step. Create always starts with Destroy and
 * records size and format only when at least one surface exists, so Size and Format are empty
 * whenever Running is false.
 */
#include "view/Lum_DDraw.h"

#include <algorithm>
#include <new>

int Lum_DDraw::Create(QSize size, QImage::Format format, int count, int limit)
{
    Destroy();
    // Example: count 4 with limit 2 asks for at most 2 surfaces, and a negative count asks for
    // none.
    const int wanted = std::clamp(std::min(count, limit), 0, kMaxSurfaces);
    if (size.isEmpty())
        return 0;
    for (int k = 0; k < wanted; ++k) {
        try {
            surfaces_.push_back(std::make_unique<Lum_DDraw_Surface>(size.width(), size.height(), format));
        } catch (const std::bad_alloc&) {
            // Surfaces made before the failed allocation are kept.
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

bool Lum_DDraw::Reinterpret(QImage::Format format)
{
    auto opaque32 = [](QImage::Format f) {
        return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
    };
    if (!Running() || !opaque32(format) || !opaque32(format_))
        return false;
    for (auto& s : surfaces_)
        if (!s->Image().reinterpretAsFormat(format))
            return false;
    format_ = format;
    return true;
}

LumBitmap24& Lum_DDraw::Rows(int width, int rows)
{
    // Grown only: most calls want a row or two, and refilling the buffer
    // every time would cost more than composing them.
    if (rows_.width != width || rows_.height < rows)
        rows_.Resize(width, std::max(rows, rows_.width == width ? rows_.height : 0));
    return rows_;
}
