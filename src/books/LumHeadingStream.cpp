/*
 * Walks the encoded items of a book piece by piece, keeping one paragraph open. AdvanceTo closes
 * every paragraph the position has passed and records its heading, and TakeItem feeds one item
 * both to the rule and to the marked-word count. Take jumps from a decided paragraph straight to
 * the next start, and Finish closes the last paragraph.
 */
#include "books/LumHeadingStream.h"

void LumHeadingStream::MarkExplicit(uint32_t paragraph)
{
    // Repeated and out-of-order indices are dropped, which keeps explicit_ strictly ascending, as
    // CurrentIsExplicit needs.
    if (explicit_.empty() || explicit_.back() < paragraph)
        explicit_.push_back(paragraph);
}

void LumHeadingStream::AdvanceTo(uint32_t position)
{
    while (current_ + 1 < starts_.size() && starts_[current_ + 1] <= position) {
        int32_t words = candidate_.Words();
        // For a marked paragraph, its own word count replaces the rule's result.
        if (CurrentIsExplicit()) {
            ++nextExplicit_;
            // A marked paragraph without a word is no heading.
            words = explicitWords_;
        }
        if (words > 0)
            headings_.emplace_back(uint32_t(current_), words);
        candidate_ = LumHeadingCandidate{};
        // Everything is reset for the next paragraph; under TrustMarksOnly the rule never opens.
        candidateOpen_ = !trustMarksOnly_;
        explicitWords_ = 0;
        afterText_ = false;
        ++current_;
        collecting_ = candidateOpen_ || CurrentIsExplicit();
    }
}

size_t LumHeadingStream::TakeItem(const uint8_t* p)
{
    // A first byte of zero means a two-byte item whose second byte tells a line break (0) from a
    // space run. Otherwise n UTF-16 little-endian units follow, so n = 3 takes 7 bytes.
    const uint8_t n = p[0];
    size_t size = 2;
    if (n == 0) {
        if (candidateOpen_)
            candidateOpen_ = candidate_.Take(p[1] == 0 ? LumItemKind::LineBreak : LumItemKind::SpaceRun, {});
        afterText_ = false;
    } else {
        for (uint8_t i = 0; i < n; ++i)
            run_[i] = char16_t(p[1 + 2 * i] | p[2 + 2 * i] << 8);
        if (candidateOpen_)
            candidateOpen_ = candidate_.Take(LumItemKind::TextRun, std::u16string_view(run_, n));
        // A long word is written as several runs with nothing between them.
        if (!afterText_)
            ++explicitWords_;
        afterText_ = true;
        size = 1 + 2 * size_t(n);
    }
    collecting_ = candidateOpen_ || CurrentIsExplicit();
    return size;
}

void LumHeadingStream::Take(const uint8_t* bytes, size_t length, uint32_t offset)
{
    // Computed in 64 bits, so offset plus length cannot wrap.
    const uint64_t end = uint64_t(offset) + length;
    uint64_t position = offset;
    while (position < end) {
        AdvanceTo(uint32_t(position));
        if (collecting_) {
            position += TakeItem(bytes + (position - offset));
            continue;
        }
        // The paragraph is decided: go on at the next one, if it starts in
        // this piece.
        if (current_ + 1 >= starts_.size() || starts_[current_ + 1] >= end)
            return;
        position = starts_[current_ + 1];
    }
}

void LumHeadingStream::Finish()
{
    // Advancing to the final entry decides the last real paragraph; an empty table has nothing to
    // decide.
    if (!starts_.empty())
        AdvanceTo(starts_.back());
}
