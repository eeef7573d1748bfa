/*
 * Keeps the storage behind a matrix. An owning matrix holds every row in one zero-filled block and
 * rebuilds its row pointers whenever the capacity grows; a view holds only pointers into a
 * bitmap's scan lines. SetWidth and SetRows grow the capacity on demand and free everything on a
 * size of zero or less. Clear zeroes the elements in use.
 */
#include "layout/LumMatrix.h"

#include "layout/LumBitmap24.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kElementSizes[9] = {10, 4, 32, 4, 4, 4, 3, 2, 1};
}

int LumMatrix::ElementSize(LumMatrixKind kind)
{
    const int k = int(kind);
    // A kind outside the table gets one-byte elements.
    return k >= 0 && k < 9 ? kElementSizes[k] : 1;
}

LumMatrix::LumMatrix(LumMatrixKind kind) : kind_(kind), elementSize_(ElementSize(kind)) {}

LumMatrix LumMatrix::ViewOf(LumBitmap24& bitmap)
{
    LumMatrix m(LumMatrixKind::Pixel24);
    m.ownsRows_ = false;
    m.capWidth_ = m.width_ = bitmap.width;
    m.capRows_ = m.rows_ = bitmap.height;
    m.row_.resize(size_t(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
        m.row_[size_t(y)] = bitmap.Row(y);
    return m;
}

void LumMatrix::FreeAll()
{
    row_.clear();
    row_.shrink_to_fit();
    storage_.clear();
    storage_.shrink_to_fit();
    capWidth_ = width_ = capRows_ = rows_ = 0;
}

void LumMatrix::Reallocate(int capWidth, int capRows)
{
    // The new block starts zeroed, so rows and columns gained by growing read as zero. The
    // overlapping part of the old contents is copied row by row, because the row stride changes
    // with the width.
    std::vector<uint8_t> fresh(size_t(capWidth) * size_t(capRows) * size_t(elementSize_), 0);
    const size_t oldRowBytes = size_t(capWidth_) * size_t(elementSize_);
    const size_t newRowBytes = size_t(capWidth) * size_t(elementSize_);
    const int keepRows = std::min(capRows_, capRows);
    const size_t copyBytes = std::min(oldRowBytes, newRowBytes);
    for (int r = 0; r < keepRows && copyBytes > 0; ++r)
        std::memcpy(fresh.data() + size_t(r) * newRowBytes, storage_.data() + size_t(r) * oldRowBytes, copyBytes);
    storage_ = std::move(fresh);
    capWidth_ = capWidth;
    capRows_ = capRows;
    // Every row pointer is rebuilt, because the old ones point into the released block.
    row_.resize(size_t(capRows));
    for (int r = 0; r < capRows; ++r)
        row_[size_t(r)] = storage_.data() + size_t(r) * newRowBytes;
}

void LumMatrix::SetWidth(int w)
{
    if (w <= 0) {
        FreeAll();
        return;
    }
    if (w > capWidth_) {
        if (ownsRows_)
            Reallocate(w, capRows_);
        else
            capWidth_ = w;  // a view trusts its owner's row length
    }
    width_ = w;
}

void LumMatrix::SetRows(int n)
{
    if (n <= 0) {
        FreeAll();
        return;
    }
    if (n > capRows_) {
        if (ownsRows_) {
            Reallocate(capWidth_, n);
        } else {
            // A view grown past its owner's rows gets null rows, which Clear skips.
            row_.resize(size_t(n), nullptr);
            capRows_ = n;
        }
    }
    rows_ = n;
}

void LumMatrix::Clear()
{
    const size_t bytes = size_t(width_) * size_t(elementSize_);
    if (bytes == 0)
        return;
    for (int r = 0; r < rows_; ++r)
        if (row_[size_t(r)] != nullptr)
            std::memset(row_[size_t(r)], 0, bytes);
}
