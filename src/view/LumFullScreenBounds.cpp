#include "view/LumFullScreenBounds.h"

#include <algorithm>

namespace LumFullScreenBounds {

QRect Restored(const QRect& remembered, const QRect& workArea)
{
    const int left = std::max(remembered.x(), workArea.x());
    const int top = std::max(remembered.y(), workArea.y());
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    // A window remembered beyond the work area gets no size here; the
    // window's minimum size then applies.
    const int width = std::max(0, std::min(remembered.width(), right - left));
    const int height = std::max(0, std::min(remembered.height(), bottom - top));
    return QRect(left, top, width, height);
}

}  // namespace LumFullScreenBounds
