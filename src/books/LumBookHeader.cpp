/*
 * Converts the 40-byte header between bytes and fields, checks its offsets against one another and
 * the file size, and reads the two offset tables. Parse records a wrong magic as a flag rather
 * than failing, so IsConsistent rejects it along with the other checks. ForLayout builds the
 * header a writer serializes.
 */
#include "books/LumBookHeader.h"

#include "books/LumBookRecords.h"
#include "platform/LittleEndian.h"
#include "storage/LumFile.h"

#include <algorithm>
#include <cstring>


// Tables are read in pieces of this many entries.
static constexpr uint32_t kTableChunk = 16384;

LumBookHeader LumBookHeader::Parse(const Bytes& bytes)
{
    LumBookHeader header;
    header.magicMatches = std::memcmp(bytes.data(), kBookMagic.data(), kBookMagic.size()) == 0;
    // Six little-endian fields follow the 16-byte magic, from byte 16 to byte 39.
    header.textStart = Le32(&bytes[16]);
    header.paragTableOffset = Le32(&bytes[20]);
    header.paragCount = Le32(&bytes[24]);
    header.lineTableOffset = Le32(&bytes[28]);
    header.lineCount = Le32(&bytes[32]);
    header.recordOffset = Le32(&bytes[36]);
    return header;
}

LumBookHeader::Bytes LumBookHeader::Serialize() const
{
    Bytes bytes{};
    std::memcpy(bytes.data(), kBookMagic.data(), kBookMagic.size());
    PutLe32(&bytes[16], textStart);
    PutLe32(&bytes[20], paragTableOffset);
    PutLe32(&bytes[24], paragCount);
    PutLe32(&bytes[28], lineTableOffset);
    PutLe32(&bytes[32], lineCount);
    PutLe32(&bytes[36], recordOffset);
    return bytes;
}

// Each table ends where the next part starts, with 16 bytes between the line table and the
// records. With paragTableOffset 1000, paragCount 3 and lineCount 4, lineTableOffset must be 1012
// and recordOffset 1044. Both counts must exceed 1.
bool LumBookHeader::IsConsistent(int64_t fileSize) const
{
    // The sums are taken in 64 bits: a crafted count must not wrap an
    // offset back into the file.
    return magicMatches && textStart == TextStart && paragCount > 1 && lineCount > 1
        && textStart < paragTableOffset
        && int64_t(paragTableOffset) + 4 * int64_t(paragCount) == int64_t(lineTableOffset)
        && int64_t(lineTableOffset) + 4 * int64_t(lineCount) + 16 == int64_t(recordOffset)
        && int64_t(recordOffset) <= fileSize;
}

LumBookHeader LumBookHeader::ForLayout(uint32_t textEnd, uint32_t paragEntries, uint32_t lineEntries)
{
    LumBookHeader header;
    header.magicMatches = true;
    header.textStart = TextStart;
    header.paragTableOffset = textEnd;
    header.paragCount = paragEntries;
    header.lineTableOffset = textEnd + 4 * paragEntries;
    header.lineCount = lineEntries;
    // The same sums that IsConsistent checks, leaving 16 bytes between the line table and the
    // record offset.
    header.recordOffset = header.lineTableOffset + 4 * lineEntries + 16;
    return header;
}

bool LumBookHeader::ReadTable(LumFile& file, int64_t position, uint32_t count, std::vector<uint32_t>& table) const
{
    table.clear();
    table.reserve(count);
    std::vector<uint8_t> bytes;
    // Starting from textStart keeps the first entry at or after the text start. A later entry may
    // equal the one before it, which is an empty span.
    uint32_t previous = textStart;
    for (uint32_t done = 0; done < count;) {
        const uint32_t piece = std::min(kTableChunk, count - done);
        bytes.resize(size_t(piece) * 4);
        // Entry `done` sits at position + 4 * done, and the buffer never holds more than 64 KiB.
        file.Read(bytes.data(), piece * 4, position + int64_t(done) * 4);
        for (uint32_t i = 0; i < piece; ++i) {
            const uint8_t* p = bytes.data() + size_t(i) * 4;
            const uint32_t value = Le32(p);
            if (value < previous || value > paragTableOffset)
                return false;
            table.push_back(value);
            previous = value;
        }
        done += piece;
    }
    return true;
}
