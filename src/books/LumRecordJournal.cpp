#include "books/LumRecordJournal.h"

#include "books/LumBookRecords.h"
#include "platform/AtomicFileWrite.h"
#include "platform/LittleEndian.h"
#include "platform/PlatformFile.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/MemorySink.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Journal layout: magic, the book's record offset, the book's text digest,
// the length of the record area, the record area, its digest (the exact
// bytes that end the book once the rewrite is done).
constexpr std::string_view kMagic{"LumRecordArea\0\0\1", 16};
constexpr size_t kOffsetAt = 16;
constexpr size_t kTextDigestAt = kOffsetAt + 4;
constexpr size_t kLengthAt = kTextDigestAt + kDigestLength;
constexpr size_t kHeadSize = kLengthAt + 4;
// No record area this program writes comes near this; a larger journal is
// not one of ours and is not read.
constexpr uint32_t kMaxRecordBytes = uint32_t(1) << 26;

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    PutLe32(out.data() + at, value);
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t at)
{
    return Le32(in.data() + at);
}

std::vector<uint8_t> RecordDigest(const uint8_t* bytes, size_t length)
{
    LumCrypt engine;
    engine.BuildTable(RecordSeed);
    engine.Begin(kDigestLength, kDigestPasses);
    engine.Update(bytes, length);
    return engine.Finish();
}

std::array<uint8_t, kDigestLength> TextDigestOf(LumFile& file, uint32_t recordOffset)
{
    std::array<uint8_t, kDigestLength> digest{};
    file.Read(digest.data(), kDigestLength, int64_t(recordOffset) - kDigestLength);
    return digest;
}

// The record area with its digest, as it is to end the book.
struct RecordArea {
    uint32_t recordOffset = 0;
    std::vector<uint8_t> bytes;  // the area followed by its digest
};

// Writes the area over the old one, cuts what is left of a longer old one
// and makes it durable. The blocks are set aside first, so that a full disk
// stops the rewrite before the old area is touched. Raises IoFailure.
void WriteArea(LumFile& file, const RecordArea& area)
{
    const auto length = int64_t(area.bytes.size());
    if (!PlatformReserve(file.Handle(), area.recordOffset, length))
        throw IoFailure("there is no room on the disk for the book's records");
    file.Write(area.bytes.data(), uint32_t(length), area.recordOffset);
    file.Truncate(area.recordOffset + length);
    file.Flush();
    if (!PlatformSync(file.Handle()))
        throw IoFailure("the book's records could not be written to the disk");
}

std::vector<uint8_t> JournalImage(LumFile& file, const RecordArea& area)
{
    std::vector<uint8_t> image(kHeadSize);
    std::memcpy(image.data(), kMagic.data(), kMagic.size());
    PutU32(image, kOffsetAt, area.recordOffset);
    const auto textDigest = TextDigestOf(file, area.recordOffset);
    std::copy(textDigest.begin(), textDigest.end(), image.begin() + kTextDigestAt);
    PutU32(image, kLengthAt, uint32_t(area.bytes.size() - kDigestLength));
    image.insert(image.end(), area.bytes.begin(), area.bytes.end());
    return image;
}

// The journal at `path` when it is whole and belongs to the attached book.
bool ReadJournal(const std::u16string& path, LumFile& file, RecordArea& area)
{
    const FileHandle handle = PlatformOpenFile(path, false);
    if (handle == kInvalidFileHandle)
        return false;
    const int64_t size = PlatformFileSize(handle);
    std::vector<uint8_t> image;
    const bool sized = size >= int64_t(kHeadSize + kDigestLength)
        && size <= int64_t(kHeadSize + kMaxRecordBytes + kDigestLength);
    if (sized) {
        image.resize(size_t(size));
        if (!PlatformReadAt(handle, image.data(), image.size(), 0))
            image.clear();
    }
    PlatformCloseFile(handle);
    if (image.empty() || std::memcmp(image.data(), kMagic.data(), kMagic.size()) != 0)
        return false;
    const uint32_t length = GetU32(image, kLengthAt);
    if (uint64_t(kHeadSize) + length + kDigestLength != image.size())
        return false;
    const uint32_t recordOffset = GetU32(image, kOffsetAt);
    if (recordOffset != ReadRecordOffset(file) || recordOffset < kBookHeaderSize + kDigestLength
        || recordOffset > file.Size() || int64_t(recordOffset) + length + kDigestLength > LumFile::kReadLimit)
        return false;
    const auto textDigest = TextDigestOf(file, recordOffset);
    if (!std::equal(textDigest.begin(), textDigest.end(), image.begin() + kTextDigestAt))
        return false;
    const uint8_t* records = image.data() + kHeadSize;
    if (RecordDigest(records, length) != std::vector<uint8_t>(records + length, records + length + kDigestLength))
        return false;
    area.recordOffset = recordOffset;
    area.bytes.assign(records, records + length + kDigestLength);
    return true;
}

RecordArea WriteJournal(LumFile& file, const std::u16string& bookPath, LumOpt& node)
{
    RecordArea area;
    area.recordOffset = ReadRecordOffset(file);
    MemorySink sink;
    node.SaveTo(sink);
    area.bytes = sink.Take();
    if (area.bytes.size() > kMaxRecordBytes)
        throw IoFailure("the book's records are too large");
    const std::vector<uint8_t> digest = RecordDigest(area.bytes.data(), area.bytes.size());
    area.bytes.insert(area.bytes.end(), digest.begin(), digest.end());

    const std::vector<uint8_t> image = JournalImage(file, area);
    if (!WriteFileAtomically(RecordJournalPath(bookPath), image.data(), image.size()))
        throw IoFailure("the book's records could not be saved (is the disk full?)");
    return area;
}

}  // namespace

std::u16string RecordJournalPath(const std::u16string& bookPath)
{
    return bookPath + std::u16string(kJournalSuffix);
}

void WriteRecordJournal(LumFile& file, const std::u16string& bookPath, LumOpt& node)
{
    WriteJournal(file, bookPath, node);
}

void RewriteRecordsDurably(LumFile& file, const std::u16string& bookPath, LumOpt& node)
{
    const RecordArea area = WriteJournal(file, bookPath, node);
    const std::u16string journal = RecordJournalPath(bookPath);
    WriteArea(file, area);
    // A removal lost in a crash does no harm: the journal then holds what
    // the book holds, and finishing it again changes nothing.
    WideDeleteFile(journal);
}

LumJournalRecovery RecoverRecords(LumFile& file, const std::u16string& bookPath)
{
    const std::u16string journal = RecordJournalPath(bookPath);
    if (!WideFileExists(journal))
        return LumJournalRecovery::NoJournal;
    RecordArea area;
    try {
        if (!ReadJournal(journal, file, area)) {
            WideDeleteFile(journal);
            return LumJournalRecovery::NoJournal;
        }
        WriteArea(file, area);
    } catch (const IoFailure&) {
        return LumJournalRecovery::Kept;
    }
    WideDeleteFile(journal);
    return LumJournalRecovery::Applied;
}
