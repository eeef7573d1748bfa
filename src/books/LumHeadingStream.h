#pragma once
// Heading detection while a book is written: the items are looked at as
// they leave the encoder, so the finished book need not be read back. For
// each paragraph only its first items are read (up to the decision of
// LumHeadingCandidate); the rest is skipped by the paragraph table.
//
// A paragraph the source itself marks as a heading (its decoder knows the
// document's structure) is a heading whatever the rule says; its word count
// is that of the whole paragraph, so the view colours all of it. A source
// that marks its headings is trusted alone: the rule, a guess for texts
// that say nothing, would only add its mistakes (a short line of verse, a
// table row) to headings the source gave.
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

    // Only marked paragraphs are headings; the rule is not applied. Called
    // before any item is handed over.
    void TrustMarksOnly() { trustMarksOnly_ = true; candidateOpen_ = false; }
    // Paragraph `paragraph` is a heading by the source's own marking. Called
    // in paragraph order, before any item of that paragraph is handed over.
    void MarkExplicit(uint32_t paragraph);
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
    bool CurrentIsExplicit() const { return nextExplicit_ < explicit_.size() && explicit_[nextExplicit_] == current_; }

    const std::vector<uint32_t>& starts_;
    size_t current_ = 0;
    LumHeadingCandidate candidate_;
    // Items are read while the rule is undecided or the paragraph is marked.
    bool collecting_ = true;
    bool candidateOpen_ = true;
    bool trustMarksOnly_ = false;
    // The marked paragraphs in order, the first not yet passed, and the
    // words counted so far in the current one.
    std::vector<uint32_t> explicit_;
    size_t nextExplicit_ = 0;
    int32_t explicitWords_ = 0;
    bool afterText_ = false;
    std::vector<std::pair<uint32_t, int32_t>> headings_;
    char16_t run_[LumTextItem::kMaxRunLength] = {};
};
