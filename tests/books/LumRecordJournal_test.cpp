// Saving a book's records through their journal: an interrupted rewrite is
// finished at the next open (and by the library's scan), journals that do
// not belong to the book are dropped, and a child process killed at random
// moments while it saves never leaves a book without its text or with
// records other than the old or the new ones.
#include "books/LumBookFile.h"
#include "books/LumBookRecords.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumRecordJournal.h"
#include "books/ScanBookFile.h"
#include "storage/LumOpt.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two reading states that differ in every record a save writes.
struct State {
    int32_t position;
    int32_t positionY;
    int32_t formatting;
    bool proportional;
    std::vector<std::pair<int32_t, std::u16string>> bookmarks;
};

const State kOld = {40, 16384, 1, true, {{40, u"first"}}};
const State kNew = {200, 30000, 2, false, {{60, u"second"}, {120, std::u16string(300, u'n')}}};

std::u16string BookText()
{
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += u"Line " + std::u16string(1, char16_t(u'a' + i % 26)) + u" of the book that must survive.\n\n";
    return text;
}

void Save(LumBookFile& book, const State& state)
{
    book.Bookmarks().ClearBookmarks();
    for (const auto& [offset, name] : state.bookmarks)
        book.Bookmarks().AddBookmark(offset, name);
    book.SaveState(state.position, state.positionY, state.formatting, state.proportional);
}

bool Holds(LumBookFile& book, const State& state)
{
    std::vector<std::pair<int32_t, std::u16string>> bookmarks;
    for (const auto& bookmark : book.Bookmarks().Items())
        bookmarks.emplace_back(bookmark.offset, bookmark.name);
    return book.StoredPosition() == state.position && book.StoredPositionY() == state.positionY
        && book.StoredFormatting() == state.formatting && book.StoredProportional() == state.proportional
        && bookmarks == state.bookmarks;
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(WriteTextBook(BookText(), path_), LumWriteResult::Written);
        LumBookFile book;
        ASSERT_EQ(book.Open(path_), LumBookOpenResult::Opened);
        Save(book, kOld);
        paragraphs_ = book.ParagraphCount();
    }

    // Writes the journal of `state` as a rewrite that stops right after it
    // would; the book keeps what it had.
    void JournalOf(const State& state)
    {
        LumBookFile book;
        ASSERT_EQ(book.Open(path_), LumBookOpenResult::Opened);
        LumOpt& node = *book.Options();
        node.SetChildNumber(RecPosition, state.position);
        node.SetChildNumber(RecPositionY, state.positionY);
        node.SetChildNumber(RecFormatting, state.formatting);
        const uint8_t width = state.proportional ? 1 : 0;
        node.FindOrAddChild(RecProportional)->SetPayload(&width, 1);
        delete node.FindChild(RecBookmarks);
        LumOpt* stored = node.AddChild(RecBookmarks);
        uint32_t type = 0;
        for (const auto& [offset, name] : state.bookmarks) {
            std::vector<uint8_t> payload(4 + 2 * name.size());
            for (size_t i = 0; i < 4; ++i)
                payload[i] = uint8_t(uint32_t(offset) >> (8 * i));
            for (size_t i = 0; i < name.size(); ++i) {
                payload[4 + 2 * i] = uint8_t(name[i]);
                payload[5 + 2 * i] = uint8_t(name[i] >> 8);
            }
            stored->AddChild(type++)->SetPayload(payload.data(), uint32_t(payload.size()));
        }
        WriteRecordJournal(book.File(), path_, node);
    }

    // Cuts the book's record area in the middle, as a rewrite killed while
    // it wrote would leave it.
    void CutRecords()
    {
        std::vector<uint8_t> bytes = ReadAllBytes(dir_.Path() / "b.book");
        const uint32_t recordOffset = U32At(bytes, 36);
        bytes.resize(recordOffset + (bytes.size() - recordOffset) / 2);
        WriteAllBytes(dir_.Path() / "b.book", bytes);
    }

    bool JournalExists() const { return WideFileExists(RecordJournalPath(path_)); }

    TempDir dir_;
    std::u16string path_ = dir_.File("b.book");
    uint32_t paragraphs_ = 0;
};

TEST_F(JournalTest, SavingLeavesNoJournalAndReopensWithTheNewState)
{
    {
        LumBookFile book;
        ASSERT_EQ(book.Open(path_), LumBookOpenResult::Opened);
        EXPECT_TRUE(Holds(book, kOld));
        Save(book, kNew);
        EXPECT_FALSE(JournalExists());
    }
    LumBookFile book;
    ASSERT_EQ(book.Open(path_), LumBookOpenResult::Opened);
    EXPECT_TRUE(Holds(book, kNew));
    EXPECT_FALSE(book.RecordsRecovered());
}

TEST_F(JournalTest, InterruptedRewriteIsFinishedAtTheNextOpen)
{
    // Killed before the book was touched, and killed half way through it:
    // either way the journal's state is the one the book ends with.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "records cut" : "records untouched");
        JournalOf(kNew);
        ASSERT_TRUE(JournalExists());
        if (cut)
            CutRecords();
        {
            LumBookFile book;
            ASSERT_EQ(book.Open(path_), LumBookOpenResult::Opened);
            EXPECT_TRUE(Holds(book, kNew));
            EXPECT_FALSE(book.RecordsRecovered());
            EXPECT_EQ(book.ParagraphCount(), paragraphs_);
            EXPECT_FALSE(JournalExists());
            Save(book, kOld);
        }
    }
}

TEST_F(JournalTest, ReadOnlyOpenLeavesTheJournalForTheNextWriter)
{
    JournalOf(kNew);
    {
        LumBookFile book;
        ASSERT_EQ(book.Open(path_, nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Opened);
        EXPECT_TRUE(Holds(book, kOld));
    }
    EXPECT_TRUE(JournalExists());
}

TEST_F(JournalTest, LibraryScanFinishesTheRewriteBeforeReadingTheRecords)
{
    JournalOf(kNew);
    CutRecords();
    const std::unique_ptr<LumBrowseFileObject> entry = ScanBookFile(path_, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sourceName, u"a.txt");
    EXPECT_FALSE(JournalExists());
    LumBookFile book;
    ASSERT_EQ(book.Open(path_), LumBookOpenResult::Opened);
    EXPECT_TRUE(Holds(book, kNew));
}

TEST_F(JournalTest, JournalsThatDoNotBelongAreDropped)
{
    // A journal of another book under the same name (the book was deleted
    // and a new one took its name), a damaged one and a stranger's file.
    TempDir other;
    const std::u16string otherPath = other.File("b.book");
    ASSERT_EQ(WriteTextBook(u"Another book altogether.\n", otherPath), LumWriteResult::Written);
    {
        LumBookFile book;
        ASSERT_EQ(book.Open(otherPath), LumBookOpenResult::Opened);
        WriteRecordJournal(book.File(), otherPath, *book.Options());
    }
    const std::vector<uint8_t> foreign = ReadAllBytes(other.Path() / "b.book.records");
    std::vector<uint8_t> damaged = foreign;
    damaged[damaged.size() / 2] ^= 0x40;

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"another book's journal", foreign},
        {"a damaged journal", damaged},
        {"not a journal", std::vector<uint8_t>(100, 'x')},
        {"an empty file", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAllBytes(dir_.Path() / "b.book.records", c.bytes);
        LumBookFile book;
        ASSERT_EQ(book.Open(path_), LumBookOpenResult::Opened);
        EXPECT_TRUE(Holds(book, kOld));
        EXPECT_FALSE(JournalExists());
    }
}

// A child rewrites the records again and again, switching between the two
// states, and is killed at a random moment of that work; the book must open
// with its text and one of the two states, every time. A kill needs no
// disk to be lost, so the book lives in memory where the system has a
// memory folder: that keeps a thousand rounds short.
TEST_F(JournalTest, KilledWhileSavingTheBookKeepsItsTextAndOldOrNewRecords)
{
    constexpr int kKills = 1000;
    // Small clusters: the reader's megabyte clusters would make each of the
    // two thousand opens cost more than the rest of the round.
    constexpr int kClusterBits = 12;
    constexpr int kClusterCount = 4;
    using Clock = std::chrono::steady_clock;
    TempDir memory(MemoryFolderBase());
    const std::u16string path = memory.File("b.book");
    WriteAllBytes(memory.Path() / "b.book", ReadAllBytes(dir_.Path() / "b.book"));

    // The kills are spread over the first few rewrites after the child is
    // ready, whatever one rewrite costs on this machine.
    int64_t rewriteMicroseconds = 0;
    {
        LumBookFile book(kClusterBits, kClusterCount);
        ASSERT_EQ(book.Open(path), LumBookOpenResult::Opened);
        const auto start = Clock::now();
        for (int i = 0; i < 8; ++i)
            Save(book, i % 2 == 0 ? kNew : kOld);
        rewriteMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() / 8;
    }
    std::mt19937 random(20240518);
    std::uniform_int_distribution<int64_t> delay(0, 3 * std::max<int64_t>(rewriteMicroseconds, 50));

    int interrupted = 0;
    int sawNew = 0;
    const auto start = Clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LumBookFile book(kClusterBits, kClusterCount);
            if (book.Open(path) != LumBookOpenResult::Opened)
                ::_exit(2);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(3);
            for (int i = 0; i < 100000; ++i)
                Save(book, i % 2 == 0 ? kNew : kOld);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started)
            ::usleep(useconds_t(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the child could not open the book";
        interrupted += WideFileExists(RecordJournalPath(path)) ? 1 : 0;

        LumBookFile book(kClusterBits, kClusterCount);
        ASSERT_EQ(book.Open(path), LumBookOpenResult::Opened) << "kill " << kill;
        ASSERT_EQ(book.ParagraphCount(), paragraphs_) << "kill " << kill;
        ASSERT_FALSE(book.RecordsRecovered()) << "kill " << kill;
        const bool isNew = Holds(book, kNew);
        ASSERT_TRUE(isNew || Holds(book, kOld)) << "kill " << kill;
        sawNew += isNew ? 1 : 0;
        ASSERT_FALSE(WideFileExists(RecordJournalPath(path)));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The kills must have landed inside rewrites, and the child must have
    // got far enough to write the other state: otherwise nothing was tried.
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("%d kills (one rewrite %lld us): %d inside a rewrite, %d left the new state, %.1f s\n", kKills,
        static_cast<long long>(rewriteMicroseconds), interrupted, sawNew, seconds);
}

}  // namespace
