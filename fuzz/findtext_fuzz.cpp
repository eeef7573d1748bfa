// Searches hostile text areas: the input chooses a phrase (any UTF-16 units,
// lone surrogates included), the text bytes (runs that overrun the text
// end, stray zeros), the paragraph table, where the search starts and the
// heading records. Every match must lie inside the text area, a search must
// end after one pass over the text, and the contents rows and excerpts must
// stay inside the text as well.
//
// Seeds in fuzz/corpus/findtext: made by fuzz/findtext_seeds.py.
//
// Input layout: phrase length n (1 byte, up to 63), n UTF-16LE units, the
// start choice (2 bytes), then the text-area bytes; heading records and a
// damaged paragraph table are derived from the same bytes.
#include "books/LumBookFile.h"
#include "layout/LumBookmarkExcerpt.h"
#include "layout/LumContents.h"
#include "layout/LumFindText.h"
#include "layout/LumMemoryBookText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStart = LumMemoryBookText::kTextStart;
constexpr size_t kMaxText = 1 << 16;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    const auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const size_t units = byte() % 64;
    std::u16string phrase;
    for (size_t i = 0; i < units; ++i) {
        const uint8_t lo = byte();
        phrase += char16_t(lo | (byte() << 8));
    }
    const uint16_t choice = uint16_t(byte() | (byte() << 8));

    LumMemoryBookText book;
    std::vector<uint8_t>& bytes = book.Bytes();
    bytes.assign(kStart, 0);
    const size_t textSize = std::min(size - std::min(size, at), kMaxText);
    bytes.insert(bytes.end(), data + at, data + at + textSize);
    const auto end = uint32_t(bytes.size() + (choice & 3));
    // A book needs at least one byte of text to search in.
    if (end <= kStart)
        return 0;
    std::vector<uint32_t>& parag = book.MutableParag();
    parag = {kStart};
    for (size_t i = 0; i < textSize; i += 1 + (data[at + i] % 97))
        parag.push_back(kStart + uint32_t(i));
    parag.push_back(end);
    std::sort(parag.begin(), parag.end());
    book.MutableLines() = {kStart, end};

    LumFindText find;
    find.SetSearchText(phrase);
    for (const std::u16string& word : find.Words())
        Check(!word.empty() && LumFindText::TrimWord(word) == word);
    const uint32_t from = kStart + uint32_t(choice) % (end - kStart);
    Check(find.StartSearch(from, kStart, end));
    // One pass over the text holds at most one match per run start, and a
    // run takes at least three bytes; the empty phrase matches once.
    const size_t limit = (end - kStart) / 3 + 2;
    size_t matches = 0;
    while (const std::optional<uint32_t> match = find.FindNext(book, nullptr)) {
        Check(*match >= kStart && *match < end);
        Check(++matches <= limit);
    }
    Check(!find.Active());
    Check(!find.FindNext(book, nullptr).has_value());

    std::vector<LumHeading> headings;
    for (size_t i = 0; i + 1 < textSize && headings.size() < 64; i += 7)
        headings.push_back({uint32_t(data[at + i] % (parag.size() + 2)), int32_t(data[at + i + 1])});
    const std::vector<LumContentsRow> rows = LumContents::Build(book, headings);
    for (const LumContentsRow& row : rows) {
        Check(row.offset >= kStart && row.offset <= end);
        Check(row.text.size() < LumContents::kTextLength + 256);
    }
    const int row = LumContents::RowAtOrBefore(rows, from);
    Check(row >= -1 && row < int(rows.size()));
    const std::u16string excerpt = LumBookmarkExcerpt::Read(book, from, end);
    Check(excerpt.size() < LumBookmarkExcerpt::kLength + 256);
    return 0;
}
