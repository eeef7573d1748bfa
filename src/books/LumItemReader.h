#pragma once
// Reads the items of a book's text area in order, from a start offset up to
// an end offset (a paragraph's or the text's end). A book file is outside
// input even when its digest is valid, so an item that would run past the
// end stops the reading instead of being trusted.
#include "books/LumTextItem.h"

#include <cstdint>

class LumFile;

class LumItemReader {
public:
    LumItemReader(LumFile& file, uint32_t position, uint32_t end);

    // Fills the item and advances; false at the end, or when the next item
    // does not fit before the end (then Damaged() is true).
    bool Next(LumTextItem& item);
    uint32_t Position() const { return position_; }
    bool Damaged() const { return damaged_; }

private:
    LumFile& file_;
    uint32_t position_;
    uint32_t end_;
    bool damaged_ = false;
};
