#include "view/Lum_DDraw.h"

#include <algorithm>
#include <new>

int Lum_DDraw::Create(QSize size, int count, int limit)
{
    Destroy();
    const int wanted = std::clamp(std::min(count, limit), 0, kMaxSurfaces);
    if (size.isEmpty())
        return 0;
    for (int k = 0; k < wanted; ++k) {
        try {
            surfaces_.push_back(std::make_unique<Lum_DDraw_Surface>(size.width(), size.height()));
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    size_ = Running() ? size : QSize();
    return SurfaceCount();
}

void Lum_DDraw::Destroy()
{
    surfaces_.clear();
    size_ = QSize();
}
