#include "books/LumBookWriter.h"

#include "books/LumBookBodyWriter.h"
#include "books/LumBookHeader.h"
#include "books/LumBookRecords.h"
#include "books/LumBookWriterQueue.h"
#include "books/LumCharSource.h"
#include "books/LumHeadingStream.h"
#include "books/LumItemEncoder.h"
#include "books/LumLineScanner.h"
#include "books/LumParagraphAnalyzer.h"
#include "books/LumProgress.h"
#include "books/LumUnitReader.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

static_assert(kBookSizeLimit == LumFile::kReadLimit);

namespace {

// Units are decoded in pieces of this many before they are encoded.
constexpr size_t kUnitChunk = 4096;
// Tables are handed to the file in pieces this large.
constexpr size_t kWriteChunk = 1 << 16;
// Bytes of the record area without the source name and the headings: the
// root, the position records, the sizes and the two settings.
constexpr int64_t kFixedRecordBytes = 64;
// A heading record takes at most a header byte, four type bytes, one
// payload byte and the end byte.
constexpr int64_t kHeadingRecordBytes = 7;

// A bound on the text area taken from the scan alone: a unit costs at most
// three bytes (a one-unit text run; white space costs at most two), every
// line adds its break and a paragraph's leading TAB.
int64_t QuickTextBound(const LumLineScan& scan)
{
    const auto lines = int64_t(scan.lines.size());
    return 3 * int64_t(scan.units) + 2 * lines + 2 * (lines + 1);
}

// The text area exactly, but for the TABs (at most one per line and one
// before the first): the items are encoded and counted without writing.
int64_t CountedTextBytes(LumCharSource& source, const LumLineScan& scan)
{
    LumItemEncoder counter(nullptr);
    for (const LumSourceLine& line : scan.lines) {
        counter.BeginLine();
        int64_t position = line.start;
        while (position < line.end) {
            const int64_t before = position;
            counter.Feed(source.NextChar(position));
            if (position <= before)
                break;
        }
        counter.EndLine();
    }
    return int64_t(counter.Bytes()) + 2 * (int64_t(scan.lines.size()) + 1);
}

// The largest book a text area of `textBytes` can give: both tables, both
// digests and the records with a heading for every paragraph.
int64_t BookSizeBound(int64_t textBytes, size_t lineCount, size_t sourceNameUnits)
{
    const auto lines = int64_t(lineCount);
    const int64_t tables = 4 * (lines + 2) + 4 * (lines + 1);
    const int64_t records = kFixedRecordBytes + 2 * int64_t(sourceNameUnits) + kHeadingRecordBytes * (lines + 1);
    return int64_t(TextStart) + textBytes + tables + 16 + records + 16;
}

// Whether the book fits the limit. Only a text near the limit is read a
// third time to count its items exactly.
bool FitsLimit(LumCharSource& source, const LumLineScan& scan, const LumWriteRequest& request)
{
    const size_t lines = scan.lines.size();
    const size_t name = request.sourceName.size();
    if (BookSizeBound(QuickTextBound(scan), lines, name) <= request.sizeLimit)
        return true;
    return BookSizeBound(CountedTextBytes(source, scan), lines, name) <= request.sizeLimit;
}

bool HasText(const LumLineScan& scan)
{
    return std::any_of(scan.lines.begin(), scan.lines.end(), [](const LumSourceLine& line) { return line.hasText; });
}

void WriteTable(LumBookBodyWriter& body, const std::vector<uint32_t>& table)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(kWriteChunk);
    for (const uint32_t value : table) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
        if (bytes.size() >= kWriteChunk) {
            body.Write(bytes.data(), bytes.size());
            bytes.clear();
        }
    }
    if (!bytes.empty())
        body.Write(bytes.data(), bytes.size());
}

// The writing side of the text area: reads the items for headings and
// writes and digests them, on whichever thread the pieces arrive. It keeps
// its own copy of the paragraph table, entered piece by piece ahead of the
// items, which is all the heading detection needs.
class TextAreaWriter {
public:
    TextAreaWriter(LumBookBodyWriter& body, bool trustMarksOnly) : body_(body), headings_(starts_)
    {
        if (trustMarksOnly)
            headings_.TrustMarksOnly();
    }
    void Take(const uint32_t* starts, size_t startCount, const uint32_t* marked, size_t markedCount,
        const uint8_t* bytes, size_t length)
    {
        starts_.insert(starts_.end(), starts, starts + startCount);
        for (size_t i = 0; i < markedCount; ++i)
            headings_.MarkExplicit(marked[i]);
        if (length == 0)
            return;
        headings_.Take(bytes, length, uint32_t(body_.Position()));
        body_.Write(bytes, length);
    }
    void Take(const LumItemPiece& piece)
    {
        Take(piece.paragraphStarts.data(), piece.paragraphStarts.size(), piece.markedParagraphs.data(),
            piece.markedParagraphs.size(), piece.bytes.data(), piece.fill);
    }
    // After the last piece, with the whole paragraph table.
    const LumHeadingStream& Finish(const std::vector<uint32_t>& paragIndex)
    {
        starts_ = paragIndex;
        headings_.Finish();
        return headings_;
    }

private:
    LumBookBodyWriter& body_;
    std::vector<uint32_t> starts_;
    LumHeadingStream headings_;
};

// Hands the encoded items, with the paragraph starts and marked headings
// entered before them, to the writing side: through the queue to the
// writing thread, or straight on. Only whole items arrive here.
class TextItemSink : public LumItemSink {
public:
    TextItemSink(const std::vector<uint32_t>& paragIndex, const std::vector<uint32_t>& marked,
        TextAreaWriter& writer, LumBookWriterQueue* queue)
        : paragIndex_(paragIndex), marked_(marked), writer_(writer), queue_(queue)
    {
    }
    void Write(const uint8_t* bytes, size_t length) override
    {
        if (queue_ != nullptr) {
            for (; sentStarts_ < paragIndex_.size(); ++sentStarts_)
                queue_->AddParagraphStart(paragIndex_[sentStarts_]);
            for (; sentMarks_ < marked_.size(); ++sentMarks_)
                queue_->AddMarkedParagraph(marked_[sentMarks_]);
            queue_->Put(bytes, length);
            return;
        }
        writer_.Take(paragIndex_.data() + sentStarts_, paragIndex_.size() - sentStarts_, marked_.data() + sentMarks_,
            marked_.size() - sentMarks_, bytes, length);
        sentStarts_ = paragIndex_.size();
        sentMarks_ = marked_.size();
    }

private:
    const std::vector<uint32_t>& paragIndex_;
    const std::vector<uint32_t>& marked_;
    TextAreaWriter& writer_;
    LumBookWriterQueue* queue_;
    size_t sentStarts_ = 0;
    size_t sentMarks_ = 0;
};

// The second pass: encodes every line's items and fills both tables and
// the list of paragraphs the source marks as headings.
template <class Reader>
uint32_t WriteItems(Reader& source, int64_t sourceSize, const std::vector<LumSourceLine>& lines, LumItemSink& sink,
    std::vector<uint32_t>& marked, std::vector<uint32_t>& paragIndex, std::vector<uint32_t>& lineIndex,
    LumProgress& progress)
{
    LumItemEncoder encoder(&sink);
    char16_t units[kUnitChunk];
    const auto position = [&encoder] { return uint32_t(TextStart + encoder.Bytes()); };
    paragIndex.assign(1, TextStart);
    lineIndex.assign(1, TextStart);
    lineIndex.reserve(lines.size() + 1);
    encoder.ArmParagraphTab();
    for (const LumSourceLine& line : lines) {
        if (line.paragraphMark) {
            paragIndex.push_back(position());
            encoder.ArmParagraphTab();
        }
        // A marked heading line starts its paragraph (the analysis sees to
        // that), except the first line, which is in paragraph 0 already.
        if (line.heading && (line.paragraphMark || &line == &lines.front()))
            marked.push_back(line.paragraphMark ? uint32_t(paragIndex.size() - 1) : 0);
        encoder.BeginLine();
        int64_t at = line.start;
        while (at < line.end) {
            const size_t count = ReadUnits(source, at, line.end, units, kUnitChunk);
            encoder.FeedUnits(units, count);
        }
        encoder.EndLine();
        lineIndex.push_back(position());
        progress.SetPosition(sourceSize + 2 * line.end);
    }
    paragIndex.push_back(position());
    encoder.Drain();
    return position();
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

// The records a new book starts with, and the headings found while its
// text was written; progress runs over the paragraphs as the detection's
// share of the bar.
void AddHeadings(LumOpt& node, const LumHeadingStream& stream, size_t paragEntries, int64_t sourceSize,
    LumProgress& progress)
{
    LumOpt* headings = node.AddChild(RecHeadings);
    for (const auto& [paragraph, words] : stream.Headings())
        headings->AddChild(paragraph)->SetNumber(words);
    for (size_t i = 0; i + 1 < paragEntries; ++i)
        progress.SetPosition(3 * sourceSize + int64_t(i) * sourceSize / int64_t(paragEntries - 1));
}

void WriteWholeBook(LumFile& file, LumCharSource& source, const LumLineScan& scan, const LumWriteRequest& request,
    LumProgress& progress)
{
    std::vector<uint32_t> paragIndex;
    std::vector<uint32_t> lineIndex;
    std::vector<uint32_t> marked;
    LumBookBodyWriter body(file);
    TextAreaWriter writer(body, scan.headingMarks);
    // The writing thread only ever touches the file, the digest and the
    // heading detection, and only until Finish returns; the queue's end
    // waits for it whatever happens, before any of them is touched again.
    std::optional<LumBookWriterQueue> queue;
    if (request.secondThread) {
        try {
            queue.emplace([&writer](const LumItemPiece& piece) { writer.Take(piece); });
        } catch (const std::system_error&) {
            // Without a second thread the caller's thread does it all.
        }
    }
    TextItemSink sink(paragIndex, marked, writer, queue ? &*queue : nullptr);
    const int64_t sourceSize = source.Size();
    const uint32_t textEnd = WithUnitReader(source, [&](auto& reader) {
        return WriteItems(reader, sourceSize, scan.lines, sink, marked, paragIndex, lineIndex, progress);
    });
    if (queue)
        queue->Finish();
    const LumHeadingStream& headings = writer.Finish(paragIndex);

    const LumBookHeader header
        = LumBookHeader::ForLayout(textEnd, uint32_t(paragIndex.size()), uint32_t(lineIndex.size()));
    WriteTable(body, paragIndex);
    WriteTable(body, lineIndex);
    const LumBookHeader::Bytes bytes = header.Serialize();
    file.Write(bytes.data(), LumBookHeader::kSize, 0);
    const std::vector<uint8_t> digest = body.TextDigest(bytes);
    file.Write(digest.data(), uint32_t(digest.size()), header.recordOffset - kDigestLength);

    LumOpt node;
    BuildFreshRecords(node, request);
    AddHeadings(node, headings, paragIndex.size(), sourceSize, progress);
    RewriteRecords(file, node);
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
    if (!HasText(scan))
        return LumWriteResult::NoText;
    if (!FitsLimit(source, scan, request))
        return LumWriteResult::TooLarge;
    LumParagraphAnalyzer::Analyze(scan.lines);

    // The book is written under a name the library does not list and takes
    // its own name only when it is complete and on the disk: a kill or a
    // power cut in the middle leaves no broken book behind.
    const std::u16string partPath = request.bookPath + std::u16string(kPartSuffix);
    const FileHandle handle = WideCreateFile(partPath);
    if (handle == kInvalidFileHandle)
        throw IoFailure("could not create the book file");
    LumFile file;
    file.Attach(handle, kClusterBits, kClusterCount);
    try {
        WriteWholeBook(file, source, scan, request, progress);
        file.Flush();
        if (!PlatformSync(file.Handle()))
            throw IoFailure("the book could not be written to the disk");
        file.Close();
        if (!WideReplaceFile(partPath, request.bookPath))
            throw IoFailure("the new book could not take its name");
    } catch (...) {
        // A book that was not finished must not be left for the library to
        // find.
        try {
            file.Close();
        } catch (const IoFailure&) {
        }
        WideDeleteFile(partPath);
        throw;
    }
    return LumWriteResult::Written;
}
