#pragma once
// The bookmark list of an open book, kept in strictly ascending text
// offset with no two bookmarks at the same offset. While a book is open the
// list is the only authority on its bookmarks; the book file's record is
// rebuilt from it whenever the reading state is saved.
#include "books/LumBookmarkObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LumBookmark {
public:
    // Inserts before the first bookmark with a greater offset. An offset
    // that already has a bookmark keeps it, name and all: returns false.
    bool AddBookmark(int32_t offset, std::u16string name);
    // Removes the bookmark at that offset; false when there is none.
    bool RemoveBookmark(int32_t offset);
    void ClearBookmarks();

    const LumBookmarkObject* Find(int32_t offset) const;
    // The first bookmark after / the last one before the offset, or null.
    const LumBookmarkObject* FirstAfter(int32_t offset) const;
    const LumBookmarkObject* LastBefore(int32_t offset) const;

    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const std::vector<LumBookmarkObject>& Items() const { return items_; }

private:
    std::vector<LumBookmarkObject> items_;
};
