/*
 * Tests the book writer against an exact byte layout and its tables, its progress reports, and the
 * cases it refuses before any file is created. Local helpers build the expected bytes: Utf16Le
 * turns text into little-endian code units, Append adds raw bytes, and ReadTables reads the
 * paragraph and line tables through the header's offsets and counts. Written books are checked
 * both as bytes and by opening them with LumBookFile.
 */
#include "books/LumBookFile.h"
#include "books/LumBookRecords.h"
#include "books/LumBookWriter.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each code unit is written low byte first, as the book stores its text.
std::vector<uint8_t> Utf16Le(std::u16string_view text)
{
    std::vector<uint8_t> out;
    for (char16_t c : text) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
    }
    return out;
}

void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes)
{
    out.insert(out.end(), bytes);
}

TEST(LumBookWriter, HelloWorldGivesTheDocumented163Bytes)
{
    TempDir dir;
    ASSERT_EQ(WriteTextBook(u"Hello world", dir.File("a.book")), LumWriteResult::Written);
    const auto file = ReadAllBytes(dir.Path() / "a.book");
    ASSERT_EQ(file.size(), 163u);

    // The magic is followed by six 32-bit header fields: text start 40, paragraph table at 68 with
    // 2 entries, line table at 76 with 2 entries, and record area at 100.
    std::vector<uint8_t> expected(kBookMagic.begin(), kBookMagic.end());
    for (uint32_t v : {40u, 68u, 2u, 76u, 2u, 100u})
        Append(expected, {uint8_t(v), 0, 0, 0});
    expected.push_back(6);
    const auto hello = Utf16Le(u"\tHello");
    expected.insert(expected.end(), hello.begin(), hello.end());
    Append(expected, {0, 1, 5});
    const auto world = Utf16Le(u"world");
    expected.insert(expected.end(), world.begin(), world.end());
    // Closes the text at 68, then adds the paragraph table and the line table, each holding 40 and
    // 68, for 84 bytes in all.
    Append(expected, {0, 0, 40, 0, 0, 0, 68, 0, 0, 0, 40, 0, 0, 0, 68, 0, 0, 0});
    ASSERT_EQ(expected.size(), 84u);
    // Bytes 84 to 100 hold the text digest and are checked below, not compared byte by byte.
    const std::vector<uint8_t> head(file.begin(), file.begin() + 84);
    EXPECT_EQ(head, expected);

    // The record area runs from the record offset 100 to 147; the 16 bytes from 147 to the file
    // size of 163 are the record digest.
    std::vector<uint8_t> records = {0x00, 0x00, 0x01, 0x01, 0x28, 0xFF, 0x02, 0x02, 0x00, 0x40, 0xFF, 0x01, 0x07, 0x0B,
        0xFF, 0x0A, 0x08};
    const auto name = Utf16Le(u"a.txt");
    records.insert(records.end(), name.begin(), name.end());
    Append(records, {0xFF, 0x41, 0x07, 0x01, 0x01, 0xFF, 0x41, 0x08, 0x01, 0x01, 0xFF, 0x40, 0x02, 0x09, 0x01, 0x00,
                        0x02, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(records.size(), 47u);
    const std::vector<uint8_t> area(file.begin() + 100, file.begin() + 147);
    EXPECT_EQ(area, records);

    // Both digests are the keyed digests of their ranges.
    LumFile book;
    // Opened read-only, because it only verifies.
    book.Attach(WideOpenFile(dir.File("a.book"), false), 12, 2);
    // In these calls a false return means the stored digest matches its range.
    EXPECT_FALSE(book.VerifyDigest(kDigestLength, kDigestPasses, TextSeed, 0, 84));
    EXPECT_FALSE(book.VerifyDigest(kDigestLength, kDigestPasses, RecordSeed, 100, 147));
}

struct Tables {
    std::vector<uint32_t> parag;
    std::vector<uint32_t> line;
};

// Reads the offsets at bytes 20 and 28 and the counts at 24 and 32, the same header fields the
// book file tests damage.
Tables ReadTables(const std::filesystem::path& path)
{
    const auto file = ReadAllBytes(path);
    Tables t;
    const uint32_t paragAt = U32At(file, 20);
    const uint32_t lineAt = U32At(file, 28);
    // Each table entry is a 32-bit file offset.
    for (uint32_t i = 0; i < U32At(file, 24); ++i)
        t.parag.push_back(U32At(file, paragAt + 4 * i));
    for (uint32_t i = 0; i < U32At(file, 32); ++i)
        t.line.push_back(U32At(file, lineAt + 4 * i));
    return t;
}

TEST(LumBookWriter, TablesOfOneLineWithAndWithoutEveryLineParagraph)
{
    TempDir dir;
    ASSERT_EQ(WriteTextBook(u"Hello world", dir.File("a.book")), LumWriteResult::Written);
    // The true flag makes every line start a paragraph.
    ASSERT_EQ(WriteTextBook(u"Hello world", dir.File("b.book"), true), LumWriteResult::Written);
    const Tables a = ReadTables(dir.Path() / "a.book");
    EXPECT_EQ(a.parag, (std::vector<uint32_t>{40, 68}));
    EXPECT_EQ(a.line, (std::vector<uint32_t>{40, 68}));
    // The first line is itself marked: paragraph 0 is empty.
    const Tables b = ReadTables(dir.Path() / "b.book");
    EXPECT_EQ(b.parag, (std::vector<uint32_t>{40, 40, 68}));
    EXPECT_EQ(b.line, (std::vector<uint32_t>{40, 68}));

    LumBookFile book;
    // Both books open; the second Open is made on an object that is already open.
    EXPECT_EQ(book.Open(dir.File("a.book")), LumBookOpenResult::Opened);
    EXPECT_EQ(book.Open(dir.File("b.book")), LumBookOpenResult::Opened);
    // For b, three table entries give two paragraphs: the count is the number of entries minus
    // one, the last entry being the end offset.
    EXPECT_EQ(book.ParagraphCount(), 2u);
}

TEST(LumBookWriter, TwoParagraphsSeparatedByAnEmptyLine)
{
    TempDir dir;
    ASSERT_EQ(WriteTextBook(u"One two\r\n\r\nThree\r\n", dir.File("a.book")), LumWriteResult::Written);
    const Tables t = ReadTables(dir.Path() / "a.book");
    // Line 0: TAB One (1+2*4), space, two (1+2*3), break = 20 bytes.
    // Line 1: break. Line 2: TAB Three (1+2*6), break.
    EXPECT_EQ(t.line, (std::vector<uint32_t>{40, 60, 62, 77}));
    EXPECT_EQ(t.parag, (std::vector<uint32_t>{40, 62, 77}));
}

TEST(LumBookWriter, SourceWithoutTextIsRefusedBeforeWriting)
{
    // A book without lines could not even be opened, and one of blank
    // lines would show nothing: neither is written.
    for (const std::u16string& text : {std::u16string(), std::u16string(u"   \r\n\t\n\r\r"), std::u16string(u"\x02\x01\n")}) {
        // The texts are empty, whitespace with mixed line breaks, and control characters with a
        // break; none of them counts as text.
        TempDir dir;
        EXPECT_EQ(WriteTextBook(text, dir.File("e.book")), LumWriteResult::NoText);
        // A refusal leaves no file at the target path.
        EXPECT_FALSE(WideFileExists(dir.File("e.book")));
    }
    // One visible character is enough.
    TempDir dir;
    // Leading blank lines and the space do not matter; the dot alone makes the book worth writing.
    ASSERT_EQ(WriteTextBook(u"\n\n .\n", dir.File("dot.book")), LumWriteResult::Written);
    LumBookFile book;
    EXPECT_EQ(book.Open(dir.File("dot.book")), LumBookOpenResult::Opened);
}

TEST(LumBookWriter, ProgressRunsThroughScanItemsAndHeadings)
{
    TempDir dir;
    RecordingProgress sink;
    TwoByteSource source(u"ab\n\ncd\n");  // 14 bytes, lines end at 6, 8, 14
    LumWriteRequest request;
    request.bookPath = dir.File("p.book");
    request.sourceName = u"p.txt";
    ASSERT_EQ(LumBookWriter::WriteBook(source, request, &sink), LumWriteResult::Written);
    std::vector<int64_t> positions;
    // Only position events are kept; the start and end events are checked on their own.
    for (const auto& e : sink.events)
        if (e.what == 'P')
            positions.push_back(e.value);
    ASSERT_EQ(sink.events.front().what, 'S');
    // The total of 56 is 14 for the scan, 28 for the items (twice the source size) and 14 for the
    // headings.
    EXPECT_EQ(sink.events.front().value, 56);
    EXPECT_EQ(sink.captions.front(), "TextConvert");
    EXPECT_EQ(sink.events.back().what, 'H');
    // Scan: 6, 8, 14. Items: 14 + 2 * end. Headings (two paragraphs):
    // 42 + i * 14 / 2.
    EXPECT_EQ(positions, (std::vector<int64_t>{6, 8, 14, 26, 30, 42, 42, 49}));
}

TEST(LumBookWriter, SourceBeyondTheReadLimitIsRefusedBeforeWriting)
{
    class HugeSource : public LumCharSource {
    public:
        // Always returns 'x' and advances, so this source never runs out; the refusal has to come
        // from Size.
        char16_t NextChar(int64_t& position) override
        {
            ++position;
            return u'x';
        }
        // One more than LumFile::kReadLimit.
        int64_t Size() const override { return LumFile::kReadLimit + 1; }
    };
    TempDir dir;
    HugeSource source;
    LumWriteRequest request;
    request.bookPath = dir.File("huge.book");
    EXPECT_EQ(LumBookWriter::WriteBook(source, request, nullptr), LumWriteResult::TooLarge);
    // TooLarge is returned without a book file being created.
    EXPECT_FALSE(WideFileExists(request.bookPath));
}

TEST(LumBookWriter, BookPastTheSizeLimitIsRefusedBeforeWriting)
{
    // The size is checked against a bound taken from the line scan; a limit
    // one byte below the real size must refuse, so the bound never falls
    // short of the book (no offset can wrap).
    const std::vector<std::u16string> texts = {u"Hello world", u"a b c d e f g\n\n  h\ti\n",
        std::u16string(700, u'w') + u"\n" + std::u16string(600, u' '), u"\n\n\n\nx\n", u"x\ty\tz\r\n- 12 chairs\n"};
    // Each text is written once without a limit to learn its exact size in bytes.
    for (const auto& text : texts) {
        TempDir dir;
        ASSERT_EQ(WriteTextBook(text, dir.File("real.book")), LumWriteResult::Written);
        const auto size = int64_t(ReadAllBytes(dir.Path() / "real.book").size());
        Utf16Source source(text);
        LumWriteRequest request;
        request.bookPath = dir.File("limited.book");
        request.sourceName = u"a.txt";
        // One byte below the real size, so a bound smaller than the real book would let this write
        // through.
        request.sizeLimit = size - 1;
        EXPECT_EQ(LumBookWriter::WriteBook(source, request, nullptr), LumWriteResult::TooLarge);
        EXPECT_FALSE(WideFileExists(request.bookPath));
    }
}

TEST(LumBookWriter, UnwritableTargetLeavesNoFileAndRaises)
{
    TempDir dir;
    // The missing directory makes the writer raise IoFailure, and no partial file is left behind.
    EXPECT_THROW(WriteTextBook(u"text", dir.File("missing/x.book")), IoFailure);
    EXPECT_FALSE(WideFileExists(dir.File("missing/x.book")));
}

} // namespace
