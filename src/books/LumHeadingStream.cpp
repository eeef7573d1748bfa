#include "books/LumHeadingStream.h"

void LumHeadingStream::AdvanceTo(uint32_t position)
{
    while (current_ + 1 < starts_.size() && starts_[current_ + 1] <= position) {
        if (const int32_t words = candidate_.Words(); words > 0)
            headings_.emplace_back(uint32_t(current_), words);
        candidate_ = LumHeadingCandidate{};
        collecting_ = true;
        ++current_;
    }
}

size_t LumHeadingStream::TakeItem(const uint8_t* p)
{
    const uint8_t n = p[0];
    if (n == 0) {
        collecting_ = candidate_.Take(p[1] == 0 ? LumItemKind::LineBreak : LumItemKind::SpaceRun, {});
        return 2;
    }
    for (uint8_t i = 0; i < n; ++i)
        run_[i] = char16_t(p[1 + 2 * i] | p[2 + 2 * i] << 8);
    collecting_ = candidate_.Take(LumItemKind::TextRun, std::u16string_view(run_, n));
    return 1 + 2 * size_t(n);
}

void LumHeadingStream::Take(const uint8_t* bytes, size_t length, uint32_t offset)
{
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
    if (!starts_.empty())
        AdvanceTo(starts_.back());
}
