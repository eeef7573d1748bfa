#include "formats/ConvertPalmDoc.h"

#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kClusterBits = 16;
constexpr int kClusterCount = 3;
constexpr int64_t kRecordCountOffset = 76;
constexpr int64_t kRecordTableOffset = 78;
constexpr int64_t kRecordEntrySize = 8;
// Record 0 starts with the compression type (1 stored, 2 packed) and, at
// offset 8, the number of text records.
constexpr uint16_t kStoredCompression = 1;
constexpr int64_t kTextRecordCountOffset = 8;
// Back-references reach at most 2047 bytes back and copy at most 10 bytes.
constexpr uint32_t kWindowSize = 4096;
constexpr size_t kWriteBlock = 65536;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;

struct PalmRecord {
    int64_t offset = 0;
    int64_t length = 0;
};

// Collects the decoded text, keeps the last bytes for back-references and
// writes the file in large blocks. A CR that is not followed by LF (a line
// end of old Macintosh texts) is written as LF; CR LF pairs stay as they
// are, so that a line end never turns into two.
struct PalmTextOutput {
    explicit PalmTextOutput(LumFile& file) : out(file) { block.reserve(kWriteBlock); }

    void Put(uint8_t b)
    {
        window[size_t(produced % kWindowSize)] = b;
        ++produced;
        if (pendingCr) {
            Emit(b == kLf ? kCr : kLf);
            pendingCr = false;
        }
        if (b == kCr)
            pendingCr = true;
        else
            Emit(b);
    }

    // Copies count bytes that start distance bytes back; overlapping copies
    // repeat the pattern. A source before the start of the text, or the
    // current byte itself, copies nothing.
    void CopyBack(uint32_t distance, uint32_t count)
    {
        if (distance == 0 || distance > produced)
            return;
        for (uint32_t i = 0; i < count; ++i)
            Put(window[size_t((produced - distance) % kWindowSize)]);
    }

    void Finish()
    {
        if (pendingCr)
            Emit(kLf);
        pendingCr = false;
        FlushBlock();
    }

    void Emit(uint8_t b)
    {
        block.push_back(b);
        if (block.size() == kWriteBlock)
            FlushBlock();
    }

    void FlushBlock()
    {
        if (block.empty())
            return;
        out.Write(block.data(), uint32_t(block.size()), written);
        written += int64_t(block.size());
        block.clear();
    }

    LumFile& out;
    std::array<uint8_t, kWindowSize> window{};
    uint64_t produced = 0;
    int64_t written = 0;
    bool pendingCr = false;
    std::vector<uint8_t> block;
};

// The bytes of a record, cut to the part that lies inside the file: a
// record table from a stranger must not turn into gigabytes of zeros.
std::vector<uint8_t> ReadRecord(LumFile& file, const PalmRecord& record)
{
    const int64_t start = std::clamp<int64_t>(record.offset, 0, file.Size());
    const int64_t end = std::clamp<int64_t>(record.offset + record.length, start, file.Size());
    std::vector<uint8_t> bytes(size_t(end - start));
    if (!bytes.empty())
        file.Read(bytes.data(), uint32_t(bytes.size()), start);
    return bytes;
}

void DecodePackedRecord(const std::vector<uint8_t>& in, PalmTextOutput& out)
{
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        const uint8_t c = in[i++];
        if (c >= 1 && c <= 8) {
            const size_t m = std::min<size_t>(c, n - i);
            for (size_t k = 0; k < m; ++k)
                out.Put(in[i + k]);
            i += m;
        } else if (c < 0x80) {
            out.Put(c);
        } else if (c < 0xC0) {
            if (i == n)
                break;
            const uint32_t v = (uint32_t(c) << 8) | in[i++];
            out.CopyBack((v >> 3) & 0x7FF, (v & 7) + 3);
        } else {
            out.Put(' ');
            out.Put(uint8_t(c & 0x7F));
        }
    }
}

void CopyStoredRecord(const std::vector<uint8_t>& in, PalmTextOutput& out)
{
    for (uint8_t b : in)
        out.Put(b);
}

// Reads the record table; empty when the header tests fail.
std::vector<PalmRecord> ReadRecordTable(LumFile& file)
{
    const int64_t size = file.Size();
    const uint16_t n = file.ReadU16BE(kRecordCountOffset);
    if (n <= 1 || kRecordTableOffset + kRecordEntrySize * n >= size)
        return {};
    const auto firstText = int32_t(file.ReadU32BE(kRecordTableOffset + kRecordEntrySize));
    if (firstText < 0 || firstText >= size)
        return {};
    std::vector<PalmRecord> records(n);
    for (uint16_t i = 0; i < n; ++i)
        records[i].offset = int32_t(file.ReadU32BE(kRecordTableOffset + kRecordEntrySize * i));
    for (uint16_t i = 1; i < n; ++i)
        records[i - 1].length = records[i].offset - records[i - 1].offset;
    records[n - 1].length = size - records[n - 1].offset;
    return records;
}

// Number of records after record 0 that hold text. Records past them
// (bookmarks, notes, pictures) are no text and stay out of the book; a
// count that does not fit the table is ignored and every record is read.
size_t TextRecordCount(LumFile& file, const std::vector<PalmRecord>& records)
{
    const int64_t header = records[0].offset;
    const size_t available = records.size() - 1;
    if (records[0].length < kTextRecordCountOffset + 2 || header < 0)
        return available;
    const uint16_t count = file.ReadU16BE(header + kTextRecordCountOffset);
    return count >= 1 && count <= available ? count : available;
}

bool IsStored(LumFile& file, const std::vector<PalmRecord>& records)
{
    return records[0].offset >= 0 && records[0].length >= 2
        && file.ReadU16BE(records[0].offset) == kStoredCompression;
}

}  // namespace

LumStatus ConvertPalmDoc(const std::u16string& sourcePath, const std::u16string& targetPath)
{
    try {
        const FileHandle sourceHandle = WideOpenFile(sourcePath, false);
        if (sourceHandle == kInvalidFileHandle)
            return Fail(FailureKind::Io, "the book cannot be opened: " + ToUtf8(sourcePath));
        LumFile source;
        source.Attach(sourceHandle, kClusterBits, kClusterCount);
        const std::vector<PalmRecord> records = ReadRecordTable(source);
        if (records.empty())
            return Fail(FailureKind::Damaged, "not a Palm DOC book: its record table does not fit the file");
        const FileHandle targetHandle = WideCreateFile(targetPath);
        if (targetHandle == kInvalidFileHandle)
            return Fail(FailureKind::Io, "the text file cannot be created: " + ToUtf8(targetPath));
        LumFile target;
        target.Attach(targetHandle, kClusterBits, kClusterCount);
        PalmTextOutput out(target);
        const bool stored = IsStored(source, records);
        const size_t textRecords = TextRecordCount(source, records);
        for (size_t i = 1; i <= textRecords; ++i) {
            const std::vector<uint8_t> bytes = ReadRecord(source, records[i]);
            if (stored)
                CopyStoredRecord(bytes, out);
            else
                DecodePackedRecord(bytes, out);
        }
        out.Finish();
        target.Close();
        return LumStatus::Success();
    } catch (const IoFailure& failure) {
        return Fail(FailureKind::Io, failure.what());
    }
}
