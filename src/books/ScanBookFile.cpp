#include "books/ScanBookFile.h"

#include "books/LumBookFile.h"
#include "books/LumBookHeader.h"
#include "books/LumBookRecords.h"
#include "books/LumRecordJournal.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumItemReader.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"

#include <array>
#include <vector>

namespace {

// A scan reads little of each book: the header, a few hundred lines and the
// record area, through two 16 KiB clusters.
constexpr int kScanClusterBits = 14;
constexpr int kScanClusterCount = 2;
// At most this many line-table entries are read: the start of each preview
// line and the end of the last.
constexpr uint32_t kPreviewTableEntries = LumBrowseFileObject::kMaxPreviewLines + 1;
// A preview line stops collecting text at this length.
constexpr size_t kLineCollectLimit = 256;
// Previews shorter than this are not taken for an ordinary text.
constexpr int kMinOrdinaryLines = 32;
// An ordinary text has a word start at least every this many characters.
constexpr int64_t kMaxAverageWord = 12;

constexpr std::array<std::u16string_view, 19> kSpecialExtensions = {u".EXE", u".COM", u".OVL", u".BIN", u".DLL",
    u".JPG", u".JPEG", u".GIF", u".BMP", u".TIF", u".TIFF", u".ZIP", u".RAR", u".ARJ", u".LZH", u".HA", u".NFO",
    u".DIZ", u".BBS"};

struct PreviewCounts {
    int64_t characters = 0;
    int64_t wordStarts = 0;
};

// The text of one source line: its text runs in order, each without the
// paragraph's leading TAB, joined by single spaces, collected up to the
// line break or kLineCollectLimit characters.
std::u16string LineText(LumFile& file, uint32_t start, uint32_t end)
{
    LumItemReader reader(file, start, end);
    LumTextItem item;
    std::u16string text;
    while (text.size() < kLineCollectLimit && reader.Next(item)) {
        if (item.kind == LumItemKind::LineBreak)
            break;
        if (item.kind != LumItemKind::TextRun)
            continue;
        std::u16string_view run = item.Text();
        if (!run.empty() && run.front() == u'\t')
            run.remove_prefix(1);
        if (run.empty())
            continue;
        if (!text.empty())
            text += u' ';
        text += run;
    }
    return text;
}

void Count(std::u16string_view text, PreviewCounts& counts)
{
    counts.characters += int64_t(text.size());
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i - 1] == u' ' && text[i] != u' ')
            ++counts.wordStarts;
    }
}

// Builds the preview from the line table (already checked to be in order
// and inside the text area) and decides from it whether the text looks
// ordinary.
void ReadPreview(LumFile& file, const std::vector<uint32_t>& lineTable, LumBrowseFileObject& entry)
{
    const size_t lines = lineTable.empty() ? 0 : std::min<size_t>(lineTable.size(), kPreviewTableEntries) - 1;
    std::u16string joined;
    std::vector<uint32_t> lengths;
    lengths.reserve(lines);
    PreviewCounts counts;
    for (size_t i = 0; i < lines; ++i) {
        const std::u16string text = CutPreviewText(LineText(file, lineTable[i], lineTable[i + 1]));
        Count(text, counts);
        joined += text;
        lengths.push_back(uint32_t(text.size()));
    }
    if (counts.wordStarts * kMaxAverageWord < counts.characters || int(lines) < kMinOrdinaryLines)
        entry.special = true;
    entry.SetPreview(std::move(joined), lengths);
}

void TakeRecords(LumOpt& records, LumBrowseFileObject& entry)
{
    entry.sourceName = records.GetChildWideText(RecSourceName, u"");
    entry.SetAuthor(records.GetChildWideText(RecAuthor, u""));
    entry.SetTitle(records.GetChildWideText(RecTitle, u""));
    entry.sourceSize = records.GetChildNumber(RecSourceSize, 0);
    entry.special = IsSpecialSourceName(entry.sourceName);
}

// Loads the record area of a book that is not open, converting it to the
// current format when it is of the older one or its digest is lost while
// the text's digest holds. False when neither digest holds.
bool LoadRecords(LumFile& file, const LumBookHeader& header, LumOpt& records)
{
    const int64_t recordOffset = header.recordOffset;
    const int64_t recordEnd = file.Size() - kDigestLength;
    if (recordEnd < recordOffset)
        return false;
    FileSource source(file, recordOffset);
    if (!file.VerifyDigest(kDigestLength, kDigestPasses, RecordSeed, recordOffset, recordEnd)) {
        records.LoadFrom(source);
        return true;
    }
    if (!file.VerifyDigest(kDigestLength, kDigestPasses, TextSeed, recordOffset, recordEnd))
        records.LoadLegacy(source);
    else if (!file.VerifyDigest(kDigestLength, kDigestPasses, TextSeed, 0, recordOffset - kDigestLength))
        records.LoadFrom(source);
    else
        return false;
    RewriteRecords(file, records);
    return true;
}

std::unique_ptr<LumBrowseFileObject> ScanClosedBook(const std::u16string& path)
{
    const FileHandle handle = WideOpenFile(path, true);
    if (handle == kInvalidFileHandle)
        return nullptr;
    LumFile file;
    file.Attach(handle, kScanClusterBits, kScanClusterCount);
    const int64_t size = file.Size();
    if (size < LumBookHeader::kSize || size > LumFile::kReadLimit)
        return nullptr;
    LumBookHeader::Bytes bytes{};
    file.Read(bytes.data(), LumBookHeader::kSize, 0);
    const LumBookHeader header = LumBookHeader::Parse(bytes);
    // A header that breaks its invariants would send every later read to
    // offsets it made up, so such a file is no book.
    if (!header.IsConsistent(size))
        return nullptr;
    // An interrupted rewrite of the records is finished before they are
    // read, so the library lists the book with what was last saved.
    RecoverRecords(file, path);

    LumOpt records;
    if (!LoadRecords(file, header, records))
        return nullptr;
    std::vector<uint32_t> lineTable;
    if (!header.ReadTable(file, header.lineTableOffset, std::min(header.lineCount, kPreviewTableEntries), lineTable))
        return nullptr;

    auto entry = std::make_unique<LumBrowseFileObject>();
    entry->bookPath = path;
    TakeRecords(records, *entry);
    ReadPreview(file, lineTable, *entry);
    file.Close();
    return entry;
}

std::unique_ptr<LumBrowseFileObject> ScanOpenBook(LumBookFile& book)
{
    auto entry = std::make_unique<LumBrowseFileObject>();
    entry->bookPath = book.Path();
    TakeRecords(*book.Options(), *entry);
    ReadPreview(book.File(), book.LineIndex(), *entry);
    return entry;
}

} // namespace

bool IsSpecialSourceName(const std::u16string& sourceName)
{
    std::u16string extension = WideExtractFileExt(sourceName);
    for (char16_t& c : extension) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    for (std::u16string_view special : kSpecialExtensions) {
        if (extension == special)
            return true;
    }
    return false;
}

std::unique_ptr<LumBrowseFileObject> ScanBookFile(const std::u16string& path, LumBookFile* openBook)
{
    try {
        std::unique_ptr<LumBrowseFileObject> entry;
        if (openBook != nullptr && openBook->IsOpen() && openBook->Options() != nullptr && openBook->Path() == path)
            entry = ScanOpenBook(*openBook);
        else
            entry = ScanClosedBook(path);
        if (entry && (!entry->Author().empty() || !entry->Title().empty()))
            entry->special = false;
        if (entry)
            entry->SetModified(false);
        return entry;
    } catch (const IoFailure&) {
        // A book that cannot be read, or whose verified records still do not
        // parse, is left out of the library.
        return nullptr;
    }
}
