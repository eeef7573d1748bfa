// The search: word trimming and splitting, a table of phrases against a
// small book (case, punctuation at word edges, one-character words, a
// phrase of punctuation only, overlapping matches, the wrap to the start of
// the text and the stop where the search began), the end of a search when
// another book is searched, Cyrillic, Greek and accented Latin in other
// letter case (also from a cp1251 source), the progress it shows, and the
// block reader agreeing with the layout's run reader on damaged books.
#include "books/BookTestSupport.h"
#include "books/LumBookFile.h"
#include "books/LumBookWriter.h"
#include "books/LumPlainDecoder.h"
#include "layout/LayoutFixture.h"
#include "layout/LumBookFileText.h"
#include "layout/LumFindText.h"
#include "layout/LumMemoryBookText.h"
#include "layout/LumRunReader.h"
#include "layout/LumRunScanner.h"
#include "platform/PlatformFile.h"
#include "storage/LumFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStart = LumMemoryBookText::kTextStart;

// The start of every text run, read straight from the bytes: an oracle
// that shares no code with the reader under test.
std::vector<uint32_t> RunStarts(LumMemoryBookText& book)
{
    std::vector<uint32_t> starts;
    const std::vector<uint8_t>& b = book.Bytes();
    size_t at = kStart;
    while (at + 1 < b.size()) {
        if (b[at] == 0) {
            at += 2;
            continue;
        }
        starts.push_back(uint32_t(at));
        at += 1 + 2 * size_t(b[at]);
    }
    return starts;
}

// One paragraph per line.
void Fill(LumMemoryBookText& book, std::initializer_list<std::u16string_view> lines)
{
    LumMemoryBookText::Builder b(book);
    for (std::u16string_view line : lines)
        b.Paragraph().Line(line);
    b.Finish();
}

std::string Narrow(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

TEST(LumFindText, TrimWordKeepsWordCharactersOnly)
{
    struct Case {
        std::u16string_view in;
        std::u16string_view out;
    } const cases[] = {
        {u"Apple,", u"Apple"},
        {u"(x)", u"x"},
        {u"A", u"A"},
        {u"0", u"0"},
        {u"9.", u"9"},
        {u"--", u""},
        {u"", u""},
        {u"\tHello", u"Hello"},
        {u"don't", u"don't"},
        {u"...well...", u"well"},
        {u"[note]_", u"note"},
        {u"\u00ABПривет\u00BB", u"Привет"},
        {u"\u201Cquoted\u201D", u"quoted"},
        {u"word\u2014", u"word"},
        {u"\u2026", u""},
        {u"caf\u00E9!", u"caf\u00E9"},
        // A letter outside the basic plane survives whole at either end.
        {u"\U0001D400x\U0001D400", u"\U0001D400x\U0001D400"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LumFindText::TrimWord(c.in), c.out) << Narrow(c.in);
}

TEST(LumFindText, TrimBlanksStripsCodesUpTo32)
{
    EXPECT_EQ(LumFindText::TrimBlanks(u" \t x y \r\n"), u"x y");
    EXPECT_EQ(LumFindText::TrimBlanks(u"a"), u"a");
    EXPECT_EQ(LumFindText::TrimBlanks(u" \x01 "), u"");
    EXPECT_EQ(LumFindText::TrimBlanks(u"--"), u"--");
}

TEST(LumFindText, PhraseSplitsAtBlanksIntoTrimmedWords)
{
    struct Case {
        std::u16string_view phrase;
        std::vector<std::u16string> words;
    } const cases[] = {
        {u"x y", {u"x", u"y"}},
        {u"  Hello,\tworld!  ", {u"Hello", u"world"}},
        {u"-- a --", {u"a"}},
        {u"--", {}},
        {u"", {}},
        {u"A 0", {u"A", u"0"}},
    };
    for (const Case& c : cases) {
        LumFindText find;
        find.SetSearchText(c.phrase);
        EXPECT_EQ(find.Words(), c.words) << Narrow(c.phrase);
        EXPECT_FALSE(find.Active());
    }
}

class FindInSmallBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fill(book_,
            {
                u"The first line of the book",     // words 0..5
                u"Apple, pie and the apple tree",  // words 6..11
                u"A 0 b",                          // words 12..14
                u"x y x y",                        // words 15..18
                u"the end",                        // words 19..20
            });
        runs_ = RunStarts(book_);
        ASSERT_EQ(runs_.size(), 21u);
    }

    uint32_t Word(int i) const { return runs_.at(size_t(i)); }
    uint32_t End() const { return book_.ParagIndex().back(); }

    // Starts a search for `phrase` at the line of word `from` and returns
    // the word index of each match found by `steps` calls of FindNext (-1
    // for none).
    std::vector<int> Run(std::u16string_view phrase, int from, int steps)
    {
        find_.SetSearchText(phrase);
        EXPECT_TRUE(find_.StartSearch(Word(from), kStart, End()));
        std::vector<int> found;
        for (int i = 0; i < steps; ++i) {
            const std::optional<uint32_t> at = find_.FindNext(book_, nullptr);
            int index = -1;
            for (size_t w = 0; at && w < runs_.size(); ++w)
                if (runs_[w] == *at)
                    index = int(w);
            if (at && index < 0)
                index = -2;  // a place that is no run start
            found.push_back(index);
        }
        return found;
    }

    LumMemoryBookText book_;
    std::vector<uint32_t> runs_;
    LumFindText find_;
};

TEST_F(FindInSmallBook, PhrasesFromAStartingPlace)
{
    struct Case {
        const char* what;
        std::u16string_view phrase;
        int from;
        std::vector<int> found;
    } const cases[] = {
        {"a match on the first line counts", u"the", 0, {0, 4, 9}},
        {"from the middle, the next one", u"the", 12, {19}},
        {"after the last one, the scan wraps to the start", u"book", 19, {5}},
        {"case and a trailing comma are ignored", u"apple", 0, {6, 10}},
        {"a phrase in other case", u"APPLE TREE", 0, {10}},
        {"a single letter is a word", u"a", 0, {12}},
        {"a single digit is a word", u"0", 6, {13}},
        {"punctuation in the phrase is trimmed", u"\"pie,\"", 0, {7}},
        {"a word is never matched by a part of one", u"app", 0, {-1}},
        {"a phrase that does not occur", u"pear", 12, {-1}},
        {"overlapping matches are all found", u"x y", 0, {15, 17, -1}},
        {"a phrase does not run from the end of the text into its start", u"end the", 12, {-1}},
        // From word 12 on: 19 in the first part, then 0, 4 and 9 after the
        // wrap; the scan ends where it began, so 19 is not found again.
        {"the wrapped scan stops at the start", u"the", 12, {19, 0, 4, 9, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.phrase, c.from, int(c.found.size())), c.found) << c.what;
}

TEST_F(FindInSmallBook, APhraseWithoutWordsShowsTheStartOnceAndEnds)
{
    for (std::u16string_view phrase : {u"--", u"", u"  ...  "}) {
        EXPECT_EQ(Run(phrase, 12, 2), (std::vector<int>{12, -1})) << Narrow(phrase);
        EXPECT_FALSE(find_.Active());
    }
}

TEST_F(FindInSmallBook, StartOutsideTheTextIsRefused)
{
    find_.SetSearchText(u"the");
    EXPECT_FALSE(find_.StartSearch(End(), kStart, End()));
    EXPECT_FALSE(find_.StartSearch(kStart - 1, kStart, End()));
    EXPECT_FALSE(find_.FindNext(book_, nullptr).has_value());
}

TEST_F(FindInSmallBook, AnotherBookEndsTheSearch)
{
    find_.SetSearchText(u"the");
    ASSERT_TRUE(find_.StartSearch(Word(12), kStart, End()));
    LumMemoryBookText other;
    Fill(other, {u"the the the"});
    ASSERT_NE(other.ParagIndex().back(), End());
    EXPECT_FALSE(find_.FindNext(other, nullptr).has_value());
    EXPECT_FALSE(find_.Active());
    // Coming back to the first book does not revive it.
    EXPECT_FALSE(find_.FindNext(book_, nullptr).has_value());
}

TEST_F(FindInSmallBook, ProgressCoversTheWholeScanAndCloses)
{
    find_.SetSearchText(u"pear");
    ASSERT_TRUE(find_.StartSearch(Word(12), kStart, End()));
    RecordingProgress progress;
    EXPECT_FALSE(find_.FindNext(book_, &progress).has_value());
    ASSERT_GE(progress.events.size(), 2u);
    EXPECT_EQ(progress.captions, std::vector<std::string>{"FindText"});
    EXPECT_EQ(progress.events.front().what, 'S');
    EXPECT_EQ(progress.events.front().value, int64_t(End() - kStart));
    EXPECT_EQ(progress.events.back().what, 'H');
    int64_t last = 0;
    for (const ProgressEvent& e : progress.events) {
        if (e.what != 'P')
            continue;
        EXPECT_GE(e.value, last);
        EXPECT_LE(e.value, int64_t(End() - kStart));
        last = e.value;
    }
    EXPECT_GT(last, 0);
}

TEST(LumFindText, LettersOfOtherScriptsInOtherCase)
{
    LumMemoryBookText book;
    Fill(book, {u"Он сказал: \u00ABПривет, мир!\u00BB", u"\u0395\u039B\u039B\u0391\u03A3 ΣΟΦΙΑ", u"Un été à Noël"});
    const std::vector<uint32_t> runs = RunStarts(book);
    struct Case {
        std::u16string_view phrase;
        size_t word;
    } const cases[] = {
        {u"ПРИВЕТ МИР", 2},
        {u"привет", 2},
        {u"σοφια", 5},
        {u"ελλας", 4},
        {u"ÉTÉ À NOËL", 7},
    };
    for (const Case& c : cases) {
        LumFindText find;
        find.SetSearchText(c.phrase);
        ASSERT_TRUE(find.StartSearch(kStart, kStart, book.ParagIndex().back()));
        EXPECT_EQ(find.FindNext(book, nullptr), std::optional<uint32_t>(runs.at(c.word))) << Narrow(c.phrase);
    }
    // Accents are letters of their own: "ete" is not "été".
    LumFindText find;
    find.SetSearchText(u"ete");
    ASSERT_TRUE(find.StartSearch(kStart, kStart, book.ParagIndex().back()));
    EXPECT_FALSE(find.FindNext(book, nullptr).has_value());
}

TEST(LumFindText, CyrillicPhraseInACp1251Book)
{
    TempDir dir;
    // "ГЛАВА 1", an empty line, then a paragraph with the phrase in quotes
    // and capitals, all in cp1251.
    const std::string source = "\xC3\xCB\xC0\xC2\xC0 1\r\n\r\n    \xCE\xED \xF1\xEA\xE0\xE7\xE0\xEB: "
                               "\xAB\xC4\xCE\xC1\xD0\xCE\xC5 \xD3\xD2\xD0\xCE!\xBB\r\n";
    const auto sourcePath = dir.Path() / "a.txt";
    WriteAllBytes(sourcePath, std::vector<uint8_t>(source.begin(), source.end()));
    LumFile sourceFile;
    sourceFile.Attach(PlatformOpenFile(dir.File("a.txt"), false), 16, 2);
    LumPlainDecoder decoder;
    decoder.Attach(&sourceFile);
    decoder.SetCodePage(1251);
    LumWriteRequest request;
    request.bookPath = dir.File("a.book");
    request.sourceSize = int64_t(source.size());
    request.sourceName = u"a.txt";
    ASSERT_EQ(LumBookWriter::WriteBook(decoder, request, nullptr), LumWriteResult::Written);

    LumBookFile book;
    ASSERT_EQ(book.Open(dir.File("a.book"), nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Opened);
    LumBookFileText text(book);
    LumFindText find;
    // "доброе утро" in small letters.
    find.SetSearchText(u"\u0434\u043E\u0431\u0440\u043E\u0435 \u0443\u0442\u0440\u043E");
    ASSERT_TRUE(find.StartSearch(book.TextStart(), book.TextStart(), book.TextEnd()));
    const std::optional<uint32_t> at = find.FindNext(text, nullptr);
    ASSERT_TRUE(at.has_value());
    // The match is the quoted word's run, in the second paragraph.
    const std::vector<uint32_t>& parags = book.ParagIndex();
    ASSERT_GE(parags.size(), 3u);
    EXPECT_GT(*at, parags[1]);
    EXPECT_LT(*at, parags.back());
    uint8_t head[3] = {};
    text.Read(head, 3, *at);
    EXPECT_EQ(char16_t(head[1] | head[2] << 8), u'\u00AB');
}

// The block reader must hand out exactly what the layout's run reader does,
// also for damaged text (runs running past the limit or the text end,
// stray zero bytes) and limits anywhere.
TEST(LumRunScanner, AgreesWithTheLayoutsRunReader)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        LayoutFixture fx;
        std::vector<uint8_t>& bytes = fx.book.Bytes();
        bytes.assign(kStart, 0);
        const size_t size = 1 + rng() % 2000;
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(rng() % 4 == 0 ? 0 : uint8_t(rng()));
        const auto end = uint32_t(bytes.size() + rng() % 64);
        fx.book.MutableParag() = {kStart, end};
        fx.book.MutableLines() = {kStart, end};
        fx.view.AttachText(&fx.book);
        LumRunScanner scanner(fx.book);
        const uint32_t limit = kStart + uint32_t(rng() % (end - kStart + 40));
        uint32_t a = kStart + uint32_t(rng() % 8);
        uint32_t b = a;
        for (int step = 0; step < 3000 && (a < limit || b < limit); ++step) {
            int breaks = 0;
            const std::u16string expected = LumRunReader::ReadNextRun(fx.book, a, limit, breaks);
            LumScannedRun run;
            const bool got = scanner.Next(b, limit, run);
            ASSERT_EQ(std::u16string(run.units.data(), got ? run.units.size() : 0), expected) << round;
            ASSERT_EQ(b, a) << round;
        }
    }
}

}  // namespace
