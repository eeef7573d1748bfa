#include "books/LumBookWriter.h"

#include "books/DetectHeadings.h"
#include "books/LumBookHeader.h"
#include "books/LumBookRecords.h"
#include "books/LumCharSource.h"
#include "books/LumItemEncoder.h"
#include "books/LumLineScanner.h"
#include "books/LumParagraphAnalyzer.h"
#include "books/LumProgress.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"

#include <limits>
#include <vector>

static_assert(kBookSizeLimit == LumFile::kReadLimit);

namespace {

// Items are gathered in memory and handed to the file in pieces this large.
constexpr size_t kWriteChunk = 1 << 16;
// Bytes of the record area without the source name and the headings: the
// root, the position records, the sizes and the two settings.
constexpr int64_t kFixedRecordBytes = 64;
// A heading record takes at most a header byte, four type bytes, one
// payload byte and the end byte.
constexpr int64_t kHeadingRecordBytes = 7;

// The largest book the scanned lines can give: every paragraph's leading
// TAB included, both tables, both digests and the records.
int64_t BookSizeBound(const LumLineScan& scan, size_t sourceNameUnits)
{
    const auto lines = int64_t(scan.lines.size());
    const int64_t text = int64_t(TextStart) + int64_t(scan.itemBytes) + 2 * (lines + 1);
    const int64_t tables = 4 * (lines + 2) + 4 * (lines + 1);
    const int64_t records = kFixedRecordBytes + 2 * int64_t(sourceNameUnits) + kHeadingRecordBytes * (lines + 1);
    return text + tables + 16 + records + 16;
}

void WriteTable(LumFile& file, const std::vector<uint32_t>& table, int64_t position)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(kWriteChunk);
    for (const uint32_t value : table) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
        if (bytes.size() >= kWriteChunk) {
            file.Write(bytes.data(), uint32_t(bytes.size()), position);
            position += int64_t(bytes.size());
            bytes.clear();
        }
    }
    if (!bytes.empty())
        file.Write(bytes.data(), uint32_t(bytes.size()), position);
}

// The book's text state while its items are written.
struct ItemWriter {
    explicit ItemWriter(LumFile& target) : file(target) {}

    LumFile& file;
    std::vector<uint8_t> buffer;
    LumItemEncoder encoder{&buffer};
    int64_t flushed = TextStart;  // file offset of buffer[0]

    uint32_t Position() const { return uint32_t(TextStart + encoder.Bytes()); }

    void Drain(bool all)
    {
        if (buffer.empty() || (!all && buffer.size() < kWriteChunk))
            return;
        file.Write(buffer.data(), uint32_t(buffer.size()), flushed);
        flushed += int64_t(buffer.size());
        buffer.clear();
    }
};

// The second pass: writes every line's items and fills both tables.
void WriteItems(LumCharSource& source, const std::vector<LumSourceLine>& lines, ItemWriter& writer,
    std::vector<uint32_t>& paragIndex, std::vector<uint32_t>& lineIndex, LumProgress& progress)
{
    const int64_t sourceSize = source.Size();
    paragIndex.assign(1, TextStart);
    lineIndex.assign(1, TextStart);
    writer.encoder.ArmParagraphTab();
    for (const LumSourceLine& line : lines) {
        if (line.paragraphMark) {
            paragIndex.push_back(writer.Position());
            writer.encoder.ArmParagraphTab();
        }
        writer.encoder.BeginLine();
        int64_t position = line.start;
        while (position < line.end) {
            const int64_t before = position;
            writer.encoder.Feed(source.NextChar(position));
            if (position <= before)
                break;
        }
        writer.encoder.EndLine();
        lineIndex.push_back(writer.Position());
        writer.Drain(false);
        progress.SetPosition(sourceSize + 2 * line.end);
    }
    paragIndex.push_back(writer.Position());
    writer.Drain(true);
}

void BuildFreshRecords(LumOpt& node, const LumWriteRequest& request)
{
    node.SetChildNumber(RecPosition, int32_t(TextStart));
    node.SetChildNumber(RecPositionY, kDefaultPositionY);
    node.SetChildWideText(RecSourceName, request.sourceName);
    // A size that does not fit the record is stored as unknown.
    const int64_t size = request.sourceSize;
    node.SetChildNumber(RecSourceSize, size >= -1 && size <= std::numeric_limits<int32_t>::max() ? int32_t(size) : -1);
    node.SetChildNumber(RecFormatting, kImportFormatting);
    const uint8_t proportional = kImportProportional ? 1 : 0;
    node.FindOrAddChild(RecProportional)->SetPayload(&proportional, 1);
}

void WriteWholeBook(LumFile& file, LumCharSource& source, const LumLineScan& scan, const LumWriteRequest& request,
    LumProgress& progress)
{
    ItemWriter writer(file);
    std::vector<uint32_t> paragIndex;
    std::vector<uint32_t> lineIndex;
    WriteItems(source, scan.lines, writer, paragIndex, lineIndex, progress);

    const uint32_t textEnd = writer.Position();
    const LumBookHeader header
        = LumBookHeader::ForLayout(textEnd, uint32_t(paragIndex.size()), uint32_t(lineIndex.size()));
    WriteTable(file, paragIndex, header.paragTableOffset);
    WriteTable(file, lineIndex, header.lineTableOffset);
    const LumBookHeader::Bytes bytes = header.Serialize();
    file.Write(bytes.data(), LumBookHeader::kSize, 0);
    file.WriteDigest(kDigestLength, kDigestPasses, TextSeed, 0, header.recordOffset - kDigestLength);

    LumOpt node;
    BuildFreshRecords(node, request);
    const int64_t sourceSize = source.Size();
    DetectHeadings(file, node, paragIndex, 3 * sourceSize, sourceSize, &progress);
}

} // namespace

LumWriteResult LumBookWriter::WriteBook(LumCharSource& source, const LumWriteRequest& request,
    LumProgressSink* progressSink)
{
    const int64_t sourceSize = source.Size();
    if (sourceSize > LumFile::kReadLimit)
        return LumWriteResult::TooLarge;
    LumProgress progress(progressSink, 4 * sourceSize, kCaptionTextConvert);
    LumLineScan scan = LumLineScanner::Scan(source, request.everyLineParagraph, &progress);
    if (BookSizeBound(scan, request.sourceName.size()) > request.sizeLimit)
        return LumWriteResult::TooLarge;
    LumParagraphAnalyzer::Analyze(scan.lines);

    const FileHandle handle = WideCreateFile(request.bookPath);
    if (handle == kInvalidFileHandle)
        throw IoFailure("could not create the book file");
    LumFile file;
    file.Attach(handle, kClusterBits, kClusterCount);
    try {
        WriteWholeBook(file, source, scan, request, progress);
        file.Close();
    } catch (...) {
        // A book that was not finished must not be left for the library to
        // find.
        try {
            file.Close();
        } catch (const IoFailure&) {
        }
        WideDeleteFile(request.bookPath);
        throw;
    }
    return LumWriteResult::Written;
}
