/*
 * Tests opening a written book in both text-check modes: what Open reports for damage to the
 * header, the text, the tables and the records, which of those cases may still write to the file,
 * and how saved reading state and bookmarks come back. SetUp writes a fresh book of kNovel before
 * each case. The fixture's Open helper settles the text verdict with AwaitText, so an open that
 * defers the check still yields its final result. Byte-level cases read and rewrite the file
 * through Bytes and Store. Reseal recomputes both digests, so that forged contents pass the digest
 * checks and reach the structural ones.
 */
#include "books/LumBookFile.h"
#include "books/LumBookRecords.h"
#include "books/LumRecordJournal.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Nine CRLF-terminated lines, among them blank lines and two CHAPTER lines, which Headings reports
// as two headings of two words each.
const std::u16string kNovel = u"CHAPTER 1\r\n\r\n    It was a dark night. The wind\r\nhowled and the rain fell.\r\n"
                              u"    Nobody came.\r\n\r\nCHAPTER 2\r\n\r\n    Morning came at last.\r\n";

// A book written from kNovel, its path and its bytes. Every case runs with
// the text digest checked before Open returns and beside it.
class BookFileTest : public ::testing::TestWithParam<LumTextCheck> {
protected:
    void SetUp() override
    {
        // A wide path for the book API; DiskPath names the same file for the std::filesystem byte
        // helpers.
        path_ = dir_.File("novel.book");
        // The flag is false, which the writer tests show does not make every line its own
        // paragraph; the source name is stored as a record.
        ASSERT_EQ(WriteTextBook(kNovel, path_, false, u"novel.txt"), LumWriteResult::Written);
    }

    std::filesystem::path DiskPath() const { return dir_.Path() / "novel.book"; }
    std::vector<uint8_t> Bytes() const { return ReadAllBytes(DiskPath()); }
    void Store(const std::vector<uint8_t>& bytes) const { WriteAllBytes(DiskPath(), bytes); }

    // Recomputes both digests, as a forger with the program's seeds would.
    void Reseal() const
    {
        LumFile file;
        // Opened writable, because both digests are rewritten in place.
        file.Attach(WideOpenFile(path_, true), 12, 2);
        uint8_t header[40];
        // The header is 40 bytes long, and the record area's offset is the 32-bit field at byte
        // 36.
        file.Read(header, 40, 0);
        const uint32_t recordOffset = U32At(std::vector<uint8_t>(header, header + 40), 36);
        // The text digest covers bytes 0 up to the record offset minus kDigestLength, so the
        // digest itself ends right where the record area begins.
        file.WriteDigest(kDigestLength, kDigestPasses, TextSeed, 0, recordOffset - kDigestLength);
        // The record digest covers the record area up to the last kDigestLength bytes of the file,
        // which then hold the digest.
        file.WriteDigest(kDigestLength, kDigestPasses, RecordSeed, recordOffset, file.Size() - kDigestLength);
        file.Close();
    }

    // Opens with the case's text check and settles it, as every caller
    // that reads the book does.
    LumBookOpenResult Open(LumBookFile& book, const std::u16string& path, LumProgressSink* progress = nullptr,
        LumBookAccess access = LumBookAccess::ReadWrite) const
    {
        const LumBookOpenResult result = book.Open(path, progress, access, GetParam());
        // Only an Opened result can still change, since Beside may leave the text check pending;
        // any other result is already final and is passed through.
        return result == LumBookOpenResult::Opened ? book.AwaitText() : result;
    }

    TempDir dir_;
    std::u16string path_;
};

TEST_P(BookFileTest, OpensWithTablesRecordsAndHeadings)
{
    LumBookFile book;
    ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
    EXPECT_EQ(book.Name(), u"novel.book");
    EXPECT_FALSE(book.RecordsRecovered());
    // The text begins right after the 40-byte header, and the paragraph index runs from that start
    // to TextEnd.
    EXPECT_EQ(book.TextStart(), 40u);
    EXPECT_EQ(book.ParagIndex().front(), 40u);
    EXPECT_EQ(book.ParagIndex().back(), book.TextEnd());
    // kNovel has nine lines; the index holds one start offset per line plus the end offset, just
    // as the one-line book in the writer tests gets 40 and 68.
    EXPECT_EQ(book.LineIndex().size(), 10u);
    // Position 40, Y 16384, formatting 1 and proportional are the values a freshly written book
    // carries.
    EXPECT_EQ(book.StoredPosition(), 40);
    EXPECT_EQ(book.StoredPositionY(), 16384);
    EXPECT_EQ(book.StoredFormatting(), 1);
    EXPECT_EQ(book.StoredProportional(), true);
    EXPECT_EQ(book.Options()->GetChildWideText(RecSourceName, u""), u"novel.txt");
    const auto headings = book.Headings();
    ASSERT_EQ(headings.size(), 2u);
    // The first heading is the first paragraph, "CHAPTER 1".
    EXPECT_EQ(headings[0].paragraph, 0u);
    EXPECT_EQ(headings[0].words, 2);
    EXPECT_EQ(headings[1].words, 2);
    EXPECT_TRUE(book.Bookmarks().Empty());
    book.Close();
    EXPECT_FALSE(book.IsOpen());
    // Close also clears the name, so IsOpen and Name agree afterwards.
    EXPECT_TRUE(book.Name().empty());
}

TEST_P(BookFileTest, SavedStateAndBookmarksComeBack)
{
    LumBookFile book;
    ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
    // Added out of order, at 120 and then 60; the reopened list must come back sorted by offset.
    book.Bookmarks().AddBookmark(120, u"It was");
    book.Bookmarks().AddBookmark(60, u"CHAPTER \U0001D11E");
    // The arguments are position, Y, formatting and proportional, as the Stored checks after
    // reopening show.
    book.SaveState(77, -3000, 2, false);
    book.Close();

    ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
    EXPECT_EQ(book.StoredPosition(), 77);
    EXPECT_EQ(book.StoredPositionY(), -3000);
    EXPECT_EQ(book.StoredFormatting(), 2);
    EXPECT_EQ(book.StoredProportional(), false);
    // Fixed width is stored as one byte, not as an empty number.
    EXPECT_EQ(book.Options()->FindChild(RecProportional)->PayloadSize(), 1u);
    ASSERT_EQ(book.Bookmarks().Count(), 2u);
    EXPECT_EQ(book.Bookmarks().Items()[0].offset, 60);
    // The name contains a character outside the BMP, stored as a surrogate pair, and it survives
    // the round trip unchanged.
    EXPECT_EQ(book.Bookmarks().Items()[0].name, u"CHAPTER \U0001D11E");
    EXPECT_EQ(book.Bookmarks().Items()[1].offset, 120);
    // While the book is open the list is the authority: the record is gone.
    EXPECT_EQ(book.Options()->FindChild(RecBookmarks), nullptr);

    // Deleting every bookmark and saving leaves no record behind.
    book.Bookmarks().ClearBookmarks();
    // Saved while the list is empty, so the bookmarks record is left out.
    book.SaveState(40, 16384, 1, true);
    book.Close();
    ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
    EXPECT_TRUE(book.Bookmarks().Empty());
}

TEST_P(BookFileTest, BookmarkWithoutNameIsSkipped)
{
    LumBookFile book;
    ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
    // Builds a bookmarks record by hand in the options tree, bypassing the bookmark list.
    LumOpt* stored = book.Options()->AddChild(RecBookmarks);
    // The payload is a little-endian 32-bit offset followed by a UTF-16 name; this one ends after
    // the offset, so it has no name.
    const uint8_t bare[4] = {50, 0, 0, 0};
    stored->AddChild(0)->SetPayload(bare, 4);
    // The offset is 90, followed by the one-character name "x".
    const uint8_t named[6] = {90, 0, 0, 0, 'x', 0};
    stored->AddChild(1)->SetPayload(named, 6);
    // Writes the altered options tree into the record area, so that the next open reads these
    // children.
    RewriteRecords(book.File(), *book.Options());
    book.Close();
    ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
    // Only the named child is loaded, and the bare one is dropped without failing the open.
    ASSERT_EQ(book.Bookmarks().Count(), 1u);
    EXPECT_EQ(book.Bookmarks().Items()[0].offset, 90);
    EXPECT_EQ(book.Bookmarks().Items()[0].name, u"x");
}

TEST_P(BookFileTest, HeaderDamageIsNotABook)
{
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Each case overwrites one 32-bit little-endian header field with a value that no longer fits
    // the rest of the layout, for example text start 41 instead of 40.
    const std::vector<Case> cases = {
        {"magic", 0, 0x6D756C6C},
        {"text start", 16, 41},
        {"paragraph table offset", 20, 40},
        {"paragraph count", 24, 1},
        {"line count", 32, 1},
        {"line table offset", 28, 9999},
        {"record offset moved", 36, 1u << 30},
        // A count so large that 4 * count wraps a 32-bit sum back to the
        // right offset.
        {"wrapping paragraph count", 24, U32At(Bytes(), 24) + 0x40000000},
    };
    const auto original = Bytes();
    for (const auto& c : cases) {
        // Each iteration starts from the original bytes, so exactly one field is wrong at a time.
        auto bytes = original;
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + i] = uint8_t(c.value >> (8 * i));
        Store(bytes);
        LumBookFile book;
        EXPECT_EQ(Open(book, path_), LumBookOpenResult::NotBook) << c.what;
        EXPECT_FALSE(book.IsOpen()) << c.what;
    }
    // Consistent offsets, but the file ends before the record area.
    Store(std::vector<uint8_t>(original.begin(), original.begin() + U32At(original, 36) - 1));
    // The stored file was cut to end one byte before the record offset, while every header field
    // stays consistent.
    LumBookFile cut;
    EXPECT_EQ(Open(cut, path_), LumBookOpenResult::NotBook);
    // Three bytes are too short to hold a header at all.
    Store({1, 2, 3});
    LumBookFile book;
    EXPECT_EQ(Open(book, path_), LumBookOpenResult::NotBook);
    // A missing file is reported as NotBook, not as an exception.
    EXPECT_EQ(Open(book, dir_.File("absent.book")), LumBookOpenResult::NotBook);
    EXPECT_EQ(LumBookOpenMessageKey(LumBookOpenResult::NotBook), "Err00");
    EXPECT_EQ(LumBookOpenMessageKey(LumBookOpenResult::Corrupted), "Err01");
}

TEST_P(BookFileTest, TextDamageIsCorrupted)
{
    auto bytes = Bytes();
    // Byte 45 lies inside the text, which starts at 40, so only the text digest fails.
    bytes[45] ^= 0x20;
    Store(bytes);
    LumBookFile book;
    EXPECT_EQ(Open(book, path_), LumBookOpenResult::Corrupted);
    EXPECT_FALSE(book.IsOpen());
}

TEST_P(BookFileTest, DamagedTextIsNeverWrittenTo)
{
    struct Case {
        const char* what;
        bool withoutHeadings;  // an open that would store the headings it finds
        bool journal;          // an open that would finish an interrupted rewrite
        bool saveFirst;        // the state saved before the verdict is asked for
    };
    const Case cases[] = {
        {"plain", false, false, false},
        {"headings to find", true, false, false},
        {"journal to finish", false, true, false},
        {"state saved first", false, false, true},
    };
    // The path where an interrupted record rewrite leaves its journal.
    const std::u16string journal = RecordJournalPath(path_);
    for (const Case& c : cases) {
        // Each case starts from a freshly written book and removes any journal file left behind by
        // the case before it.
        ASSERT_EQ(WriteTextBook(kNovel, path_, false, u"novel.txt"), LumWriteResult::Written);
        std::filesystem::remove(dir_.Path() / "novel.book.records");
        {
            LumBookFile book;
            ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened) << c.what;
            if (c.withoutHeadings) {
                // Without a headings record, a read-write open would find the headings and store
                // them.
                delete book.Options()->FindChild(RecHeadings);
                RewriteRecords(book.File(), *book.Options());
            }
            if (c.journal) {
                // Journals a changed position without applying it, so the next open finds an
                // unfinished rewrite.
                book.Options()->SetChildNumber(RecPosition, 99);
                WriteRecordJournal(book.File(), path_, *book.Options());
            }
            book.Close();
        }
        auto bytes = Bytes();
        // The field at 20 is the paragraph table offset, where the text ends; the byte three
        // before it is text, so the text digest no longer matches.
        bytes[U32At(bytes, 20) - 3] ^= 0x20;
        Store(bytes);

        LumBookFile book;
        // The raw Open is used here, not the helper, so that a deferred verdict can be observed
        // before AwaitText.
        LumBookOpenResult result = book.Open(path_, nullptr, LumBookAccess::ReadWrite, GetParam());
        if (result == LumBookOpenResult::Opened) {
            // Only an open that writes nothing leaves the verdict for later.
            EXPECT_EQ(GetParam(), LumTextCheck::Beside) << c.what;
            EXPECT_FALSE(c.withoutHeadings || c.journal) << c.what;
            EXPECT_TRUE(book.TextPending()) << c.what;
            // In the saveFirst case, state is saved while the verdict is still pending; the byte
            // check below shows it never reaches the file.
            if (c.saveFirst)
                book.SaveState(99, 0, 2, false);
            result = book.AwaitText();
        }
        EXPECT_EQ(result, LumBookOpenResult::Corrupted) << c.what;
        // Asking again repeats Corrupted instead of changing the result.
        EXPECT_EQ(book.AwaitText(), LumBookOpenResult::Corrupted) << c.what;
        EXPECT_FALSE(book.IsOpen()) << c.what;
        EXPECT_FALSE(book.TextPending()) << c.what;
        // The file is byte for byte what was stored, whatever the open or SaveState would have
        // written.
        EXPECT_EQ(Bytes(), bytes) << c.what;
        // The journal is neither finished nor deleted, so it still exists only in the journal
        // case.
        EXPECT_EQ(WideFileExists(journal), c.journal) << c.what;
    }
}

TEST_P(BookFileTest, ForgedTablesWithValidDigestsAreNotABook)
{
    const auto original = Bytes();
    const uint32_t paragAt = U32At(original, 20);
    const uint32_t lineAt = U32At(original, 28);
    // The text ends where the paragraph table begins, so textEnd reads the same header field as
    // paragAt.
    const uint32_t textEnd = U32At(original, 20);
    struct Case {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    // The paragraph entries break the rules of lying inside the text and never decreasing; the
    // line entries break the rules of staying within the text and never decreasing.
    const std::vector<Case> cases = {
        {"paragraph entry past the text", paragAt + 4, textEnd + 1},
        {"paragraph entry before the text", paragAt, 39},
        {"decreasing paragraph table", paragAt + 8, 41},
        {"line entry past the text", lineAt + 4, 0xFFFFFFF0},
        {"decreasing line table", lineAt + 12, 40},
    };
    for (const auto& c : cases) {
        auto bytes = original;
        for (int i = 0; i < 4; ++i)
            bytes[c.at + i] = uint8_t(c.value >> (8 * i));
        Store(bytes);
        LumBookFile damaged;
        // Unsealed, the forgery is damage to the digested area first of all.
        EXPECT_EQ(Open(damaged, path_), LumBookOpenResult::Corrupted) << c.what;
        // Reseal signs the forged bytes stored above, so both digests match again.
        Reseal();
        LumBookFile book;
        // With the digests passing, the table checks reject the file as not a book.
        EXPECT_EQ(Open(book, path_), LumBookOpenResult::NotBook) << c.what;
    }
}

TEST_P(BookFileTest, DamagedRecordsAreReplacedWhenTheTextIsIntact)
{
    {
        LumBookFile book;
        ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
        // A bookmark and non-default state are saved, so their loss is visible once the records
        // are replaced.
        book.Bookmarks().AddBookmark(100, u"mark");
        book.SaveState(100, 0, 2, false);
        book.Close();
    }
    const auto saved = Bytes();
    const uint32_t recordOffset = U32At(saved, 36);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto flipped = saved;
    // Flips one bit a few bytes into the record area.
    flipped[recordOffset + 3] ^= 1;
    auto appended = saved;
    appended.push_back(0);
    // The record area is cut nine bytes in, or removed entirely, or flipped, or followed by one
    // extra byte, which moves the digest away from the last bytes of the file.
    const std::vector<Case> cases = {
        {"record area cut short", std::vector<uint8_t>(saved.begin(), saved.begin() + recordOffset + 9)},
        {"record area missing", std::vector<uint8_t>(saved.begin(), saved.begin() + recordOffset)},
        {"record byte changed", flipped},
        {"bytes appended", appended},
    };
    for (const auto& c : cases) {
        Store(c.bytes);
        // A tool that only looks reports the damage and writes nothing.
        LumBookFile look;
        // A read-only open leaves the damaged records in place, and the byte check shows nothing
        // was written.
        EXPECT_EQ(Open(look, path_, nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Corrupted) << c.what;
        EXPECT_EQ(Bytes(), c.bytes) << c.what;

        LumBookFile book;
        // A read-write open accepts the intact text and writes fresh records in place of the
        // damaged ones.
        ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened) << c.what;
        EXPECT_TRUE(book.RecordsRecovered()) << c.what;
        // The fresh records hold the defaults of a newly written book: the saved position and
        // bookmark are gone, and the headings are found again from the text.
        EXPECT_EQ(book.StoredPosition(), 40) << c.what;
        EXPECT_EQ(book.StoredPositionY(), 16384) << c.what;
        EXPECT_TRUE(book.Bookmarks().Empty()) << c.what;
        EXPECT_EQ(book.Headings().size(), 2u) << c.what;
        book.Close();
        // The fresh records were written: the next open is a plain one.
        ASSERT_EQ(Open(book, path_, nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Opened) << c.what;
        // RecordsRecovered is false because the repair from the read-write open above is already
        // on disk.
        EXPECT_FALSE(book.RecordsRecovered()) << c.what;
    }
}

TEST_P(BookFileTest, MissingHeadingsAreDetectedAtTheFirstOpen)
{
    {
        LumBookFile book;
        ASSERT_EQ(Open(book, path_), LumBookOpenResult::Opened);
        // Removes the headings record, so only the text can supply the headings.
        delete book.Options()->FindChild(RecHeadings);
        RewriteRecords(book.File(), *book.Options());
        book.Close();
    }
    const size_t sizeWithout = Bytes().size();
    {
        // Read-only: found in memory, nothing written.
        LumBookFile book;
        ASSERT_EQ(Open(book, path_, nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Opened);
        EXPECT_EQ(book.Headings().size(), 2u);
        book.Close();
        // The read-only open finds the headings in memory, and the file size stays as it was.
        EXPECT_EQ(Bytes().size(), sizeWithout);
    }
    RecordingProgress sink;
    LumBookFile book;
    // A read-write open with a progress sink finds the headings, reports its progress and stores
    // the record, so the file grows.
    ASSERT_EQ(Open(book, path_, &sink), LumBookOpenResult::Opened);
    EXPECT_EQ(book.Headings().size(), 2u);
    const int64_t textLength = int64_t(book.TextEnd()) - 40;
    const auto paragraphs = int64_t(book.ParagraphCount());
    book.Close();
    EXPECT_GT(Bytes().size(), sizeWithout);
    // One position per paragraph: i * text length / paragraphs.
    EXPECT_EQ(sink.captions, std::vector<std::string>{"TextConvert"});
    // The events are one start event, one position per paragraph, and one end event.
    ASSERT_EQ(sink.events.size(), size_t(paragraphs) + 2);
    EXPECT_EQ(sink.events.front().what, 'S');
    // The start event carries the total, which is the text length in bytes from offset 40 to
    // TextEnd.
    EXPECT_EQ(sink.events.front().value, textLength);
    // The first position is for paragraph i = 0, and the last, at index paragraphs, is for
    // paragraph i = paragraphs - 1.
    EXPECT_EQ(sink.events[1].value, 0);
    EXPECT_EQ(sink.events[size_t(paragraphs)].value, (paragraphs - 1) * textLength / paragraphs);
    EXPECT_EQ(sink.events.back().what, 'H');
}

// Every test runs twice, once checking the text before Open returns and once beside it, with the
// mode as the instance name.
INSTANTIATE_TEST_SUITE_P(TextCheck, BookFileTest, ::testing::Values(LumTextCheck::Before, LumTextCheck::Beside),
    [](const ::testing::TestParamInfo<LumTextCheck>& info) {
        return info.param == LumTextCheck::Before ? std::string("Before") : std::string("Beside");
    });

} // namespace
