#include "layout/LumBookFileText.h"

#include "books/LumBookFile.h"
#include "books/LumBookRecords.h"
#include "storage/LumOpt.h"

#include <algorithm>
#include <cstring>

void LumBookFileText::Read(void* buffer, uint32_t length, uint32_t position)
{
    auto* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, length);
    if (!book_.IsOpen())
        return;
    // Only the text area is text: the tables behind it read as zeros, so a
    // damaged run at the end of the text never pulls table bytes in.
    const uint32_t start = book_.TextStart();
    const uint32_t end = book_.TextEnd();
    const uint64_t from = std::max<uint64_t>(position, start);
    const uint64_t to = std::min<uint64_t>(uint64_t(position) + length, end);
    if (from >= to)
        return;
    book_.File().Read(out + (from - position), uint32_t(to - from), int64_t(from));
}

const std::vector<uint32_t>& LumBookFileText::ParagIndex() const
{
    return book_.ParagIndex();
}

const std::vector<uint32_t>& LumBookFileText::LineIndex() const
{
    return book_.LineIndex();
}

std::optional<uint32_t> LumBookFileText::HeadingWords(uint32_t paragraph)
{
    LumOpt* root = book_.Options();
    if (root == nullptr)
        return std::nullopt;
    LumOpt* table = root->FindChild(RecHeadings);
    if (table == nullptr)
        return std::nullopt;
    LumOpt* entry = table->FindChild(paragraph);
    if (entry == nullptr)
        return std::nullopt;
    // At most four payload bytes count; missing ones are zero.
    uint32_t n = 0;
    const uint32_t size = std::min<uint32_t>(entry->PayloadSize(), 4);
    for (uint32_t i = 0; i < size; ++i)
        n |= uint32_t(entry->Payload()[i]) << (8 * i);
    return n;
}
