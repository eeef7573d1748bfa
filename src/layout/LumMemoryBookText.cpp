/*
 * Serves a book from memory and builds one item by item. A text run is a length byte followed by
 * that many little-endian UTF-16 code units. A space run is a zero byte and a count, and a break
 * is two zero bytes. The builder records each paragraph's start in the paragraph table and each
 * break's end in the line table; Finish closes the paragraph table with the end of the text.
 */
#include "layout/LumMemoryBookText.h"

#include <algorithm>
#include <cstring>

void LumMemoryBookText::Read(void* buffer, uint32_t length, uint32_t position)
{
    auto* out = static_cast<uint8_t*>(buffer);
    // The buffer is zeroed first, so any part of a read past the end of the text comes back as
    // zero bytes.
    std::memset(out, 0, length);
    if (position >= bytes_.size())
        return;
    const size_t n = std::min<size_t>(length, bytes_.size() - position);
    std::memcpy(out, bytes_.data() + position, n);
}

std::optional<uint32_t> LumMemoryBookText::HeadingWords(uint32_t paragraph)
{
    const auto it = headings_.find(paragraph);
    if (it == headings_.end())
        return std::nullopt;
    return it->second;
}

LumMemoryBookText::Builder::Builder(LumMemoryBookText& book) : book_(book)
{
    // Bytes before kTextStart are zero padding, and both tables start with the text start.
    book_.bytes_.assign(kTextStart, 0);
    book_.parag_.assign(1, kTextStart);
    book_.lines_.assign(1, kTextStart);
    tabArmed_ = true;
}

LumMemoryBookText::Builder& LumMemoryBookText::Builder::Paragraph()
{
    const auto pos = uint32_t(book_.bytes_.size());
    // The first paragraph starts at the text start, which the table holds
    // already.
    if (pos != kTextStart || book_.parag_.size() != 1)
        book_.parag_.push_back(pos);
    tabArmed_ = true;
    return *this;
}

void LumMemoryBookText::Builder::PutWord(std::u16string_view word)
{
    std::u16string w(word);
    if (tabArmed_) {
        w.insert(w.begin(), u'\t');
        tabArmed_ = false;
    }
    // A word longer than 255 code units, the most a length byte holds, is written as several runs.
    // The TAB counts toward the first run.
    for (size_t at = 0; at < w.size(); at += 255)
        Run(std::u16string_view(w).substr(at, 255));
}

LumMemoryBookText::Builder& LumMemoryBookText::Builder::Line(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        if (text[i] == u' ') {
            while (j < text.size() && text[j] == u' ')
                ++j;
            Spaces(int(j - i));
        } else {
            while (j < text.size() && text[j] != u' ')
                ++j;
            PutWord(text.substr(i, j - i));
        }
        i = j;
    }
    return Break();
}

LumMemoryBookText::Builder& LumMemoryBookText::Builder::Run(std::u16string_view units)
{
    if (units.empty())
        return *this;
    auto& b = book_.bytes_;
    b.push_back(uint8_t(units.size()));
    for (char16_t u : units) {
        b.push_back(uint8_t(u & 0xFF));
        b.push_back(uint8_t(u >> 8));
    }
    return *this;
}

LumMemoryBookText::Builder& LumMemoryBookText::Builder::Spaces(int count)
{
    while (count > 0) {
        // A count above 255 is split over several space runs because the count is one byte. A
        // count of zero or less writes nothing.
        const int k = std::min(count, 255);
        book_.bytes_.push_back(0);
        book_.bytes_.push_back(uint8_t(k));
        count -= k;
    }
    return *this;
}

LumMemoryBookText::Builder& LumMemoryBookText::Builder::Break()
{
    book_.bytes_.push_back(0);
    book_.bytes_.push_back(0);
    // Each line-table entry is the offset just past a break, where the next source line starts.
    book_.lines_.push_back(uint32_t(book_.bytes_.size()));
    return *this;
}

void LumMemoryBookText::Builder::Finish()
{
    book_.parag_.push_back(uint32_t(book_.bytes_.size()));
}
