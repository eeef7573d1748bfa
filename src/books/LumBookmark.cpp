/*
 * Keeps items_ sorted through binary search. Each lookup starts at the first bookmark whose offset
 * is not below the one asked for, and insertion and removal happen at that place. This keeps the
 * ascending order and the one-bookmark-per-offset rule without any sorting.
 */
#include "books/LumBookmark.h"

#include <algorithm>

static bool OffsetBefore(const LumBookmarkObject& bookmark, int32_t offset)
{
    return bookmark.offset < offset;
}

bool LumBookmark::AddBookmark(int32_t offset, std::u16string name)
{
    auto at = std::lower_bound(items_.begin(), items_.end(), offset, OffsetBefore);
    if (at != items_.end() && at->offset == offset)
        return false;
    items_.insert(at, LumBookmarkObject{offset, std::move(name)});
    return true;
}

bool LumBookmark::RemoveBookmark(int32_t offset)
{
    auto at = std::lower_bound(items_.begin(), items_.end(), offset, OffsetBefore);
    if (at == items_.end() || at->offset != offset)
        return false;
    items_.erase(at);
    return true;
}

void LumBookmark::ClearBookmarks()
{
    items_.clear();
}

const LumBookmarkObject* LumBookmark::Find(int32_t offset) const
{
    auto at = std::lower_bound(items_.begin(), items_.end(), offset, OffsetBefore);
    return at != items_.end() && at->offset == offset ? &*at : nullptr;
}

const LumBookmarkObject* LumBookmark::FirstAfter(int32_t offset) const
{
    // upper_bound passes over a bookmark at exactly this offset, so the result lies strictly after
    // it.
    auto at = std::upper_bound(items_.begin(), items_.end(), offset,
        [](int32_t value, const LumBookmarkObject& bookmark) { return value < bookmark.offset; });
    return at != items_.end() ? &*at : nullptr;
}

const LumBookmarkObject* LumBookmark::LastBefore(int32_t offset) const
{
    auto at = std::lower_bound(items_.begin(), items_.end(), offset, OffsetBefore);
    // The bookmark just before the lower bound is the last one strictly below the offset; null
    // when every bookmark is at or past it.
    return at != items_.begin() ? &*(at - 1) : nullptr;
}
