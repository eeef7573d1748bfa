/*
 * Decodes a text area's items one at a time. A zero first byte marks a two-byte item: a line break
 * when the second byte is also zero, otherwise a space run of that many spaces. Any other first
 * byte is the unit count of a text run, stored as little-endian byte pairs behind it.
 */
#include "books/LumItemReader.h"

#include "storage/LumFile.h"

LumItemReader::LumItemReader(LumFile& file, uint32_t position, uint32_t end)
    : file_(file), position_(position), end_(end)
{
}

bool LumItemReader::Next(LumTextItem& item)
{
    if (damaged_ || position_ >= end_)
        return false;
    // Every item takes at least two bytes.
    if (end_ - position_ < 2) {
        damaged_ = true;
        return false;
    }
    uint8_t head[2];
    file_.Read(head, 2, position_);
    item.offset = position_;
    if (head[0] == 0) {
        item.kind = head[1] == 0 ? LumItemKind::LineBreak : LumItemKind::SpaceRun;
        item.length = head[1];
        item.next = position_ + 2;
    } else {
        const uint32_t size = 1 + 2 * uint32_t(head[0]);
        // A run of 3 units takes 1 + 6 = 7 bytes. With fewer left before end_, the reader is
        // marked damaged and every later Next returns false.
        if (end_ - position_ < size) {
            damaged_ = true;
            return false;
        }
        uint8_t bytes[2 * LumTextItem::kMaxRunLength];
        file_.Read(bytes, size - 1, position_ + 1);
        for (uint32_t i = 0; i < head[0]; ++i)
            item.units[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        item.kind = LumItemKind::TextRun;
        item.length = head[0];
        item.next = position_ + size;
    }
    position_ = item.next;
    return true;
}
