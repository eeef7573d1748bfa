#pragma once
// Heading detection while a book is written: the items are looked at as
// they leave the encoder, so the finished book need not be read back. For
// each paragraph only its first items are read (up to the decision of
// LumHeadingCandidate); the rest is skipped by the paragraph table.
#include "books/LumHeadingCandidate.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class LumHeadingStream {
public:
    // The paragraph table as the writer fills it: every paragraph start is
    // entered before any item of that paragraph is handed over.
    explicit LumHeadingStream(const std::vector<uint32_t>& paragraphStarts) : starts_(paragraphStarts) {}

    // Whole items in file order, the first at `offset`.
    void Take(const uint8_t* bytes, size_t length, uint32_t offset);
    // After the last item, with the table's final entry (the end) in place.
    void Finish();

    // (paragraph index, word count) of every heading, in paragraph order.
    const std::vector<std::pair<uint32_t, int32_t>>& Headings() const { return headings_; }

private:
    // Decides every paragraph that ends at or before the position.
    void AdvanceTo(uint32_t position);
    // Reads the item at p; returns its size.
    size_t TakeItem(const uint8_t* p);

    const std::vector<uint32_t>& starts_;
    size_t current_ = 0;
    LumHeadingCandidate candidate_;
    bool collecting_ = true;
    std::vector<std::pair<uint32_t, int32_t>> headings_;
    char16_t run_[LumTextItem::kMaxRunLength] = {};
};
