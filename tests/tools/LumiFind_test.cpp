// The companion's search and contents commands end to end on a cp1251 book
// made with its own import: every place of a phrase (word by word, letter
// case and edge punctuation ignored) as "offset percent excerpt", exit 1
// when there is none, the headings as "percent text", and a book named by
// its file name in the data folder.
#include "books/LumBookFile.h"
#include "layout/LumBookFileText.h"
#include "platform/Utf.h"
#include "support/LumiRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two chapters; "apple" stands three times in the text, in three forms.
const std::string kSource = "CHAPTER 1\r\n\r\n    The apple tree, said the man.\r\n    An Apple, a day.\r\n\r\n"
                            "CHAPTER 2\r\n\r\n    \xAB\xC4\xCE\xC1\xD0\xCE\xC5 \xD3\xD2\xD0\xCE!\xBB (apple)\r\n";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Found {
    uint32_t offset = 0;
    std::string percent;
    std::string excerpt;
};

// "50%", "0.1%", "12.5%": digits, at most one decimal, a percent sign.
bool IsPercent(const std::string& s)
{
    const size_t point = s.find('.');
    const size_t digits = point == std::string::npos ? s.size() - 1 : point;
    if (s.size() < 2 || s.back() != '%' || digits == 0)
        return false;
    for (size_t i = 0; i < digits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return point == std::string::npos
        || (point + 3 == s.size() && std::isdigit(static_cast<unsigned char>(s[point + 1])));
}

std::vector<Found> Parse(const std::string& out)
{
    std::vector<Found> found;
    for (const std::string& line : Lines(out)) {
        const size_t a = line.find(' ');
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        const bool ok = b != std::string::npos && a > 0 && line.find_first_not_of("0123456789") == a
            && IsPercent(line.substr(a + 1, b - a - 1));
        EXPECT_TRUE(ok) << line;
        if (ok)
            found.push_back(
                {uint32_t(std::stoul(line.substr(0, a))), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return found;
}

class LumiFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (LumiProgram().empty())
            GTEST_SKIP() << "the lumi program is not built beside the tests";
        home_ = dir_.Path() / "home";
        const auto source = dir_.Path() / "a.txt";
        std::ofstream(source, std::ios::binary) << kSource;
        const LumiRun import = Lumi({"import", "--home", home_.string(), "--codepage", "1251", source.string()});
        ASSERT_EQ(import.exitCode, 0) << import.err;
        book_ = (home_ / "Books" / "a_txt.book").string();
    }

    LumiRun Lumi(const std::vector<std::string>& args) { return RunLumi(dir_.Path(), args); }

    // The text run at `offset` of the book, as UTF-8.
    std::string RunAt(uint32_t offset)
    {
        LumBookFile book;
        EXPECT_EQ(book.Open(FromUtf8(book_), nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Opened);
        LumBookFileText text(book);
        uint8_t n = 0;
        text.Read(&n, 1, offset);
        std::vector<uint8_t> raw(2 * size_t(n));
        text.Read(raw.data(), uint32_t(raw.size()), offset + 1);
        std::u16string run;
        for (size_t i = 0; i < n; ++i)
            run += char16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        return ToUtf8(run);
    }

    TempDir dir_;
    std::filesystem::path home_;
    std::string book_;
};

TEST_F(LumiFindTest, EveryPlaceOfAPhrase)
{
    struct Case {
        const char* phrase;
        std::vector<std::string> runs;
    } const cases[] = {
        {"apple", {"apple", "Apple,", "(apple)"}}, {"APPLE TREE", {"apple"}},
        // A paragraph's first run carries its TAB.
        {"An apple", {"\tAn"}},
        {"\xD0\xB4\xD0\xBE\xD0\xB1\xD1\x80\xD0\xBE\xD0\xB5 \xD1\x83\xD1\x82\xD1\x80\xD0\xBE",  // доброе утро
            {"\t\xC2\xAB\xD0\x94\xD0\x9E\xD0\x91\xD0\xA0\xD0\x9E\xD0\x95"}},                   // «ДОБРОЕ
    };
    for (const Case& c : cases) {
        const LumiRun find = Lumi({"find", book_, c.phrase});
        EXPECT_EQ(find.exitCode, 0) << c.phrase << "\n" << find.err;
        const std::vector<Found> found = Parse(find.out);
        ASSERT_EQ(found.size(), c.runs.size()) << c.phrase << "\n" << find.out;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(RunAt(found[i].offset), c.runs[i]) << c.phrase;
            // The excerpt starts with the match, without the paragraph's tab.
            std::string first = c.runs[i];
            if (!first.empty() && first[0] == '\t')
                first.erase(0, 1);
            EXPECT_EQ(found[i].excerpt.substr(0, first.size()), first) << c.phrase;
            if (i > 0) {
                EXPECT_GT(found[i].offset, found[i - 1].offset);
            }
        }
    }
}

TEST_F(LumiFindTest, NothingFoundAndBadPhrases)
{
    const LumiRun none = Lumi({"find", book_, "pear"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");
    // Words of the book that are not side by side are no phrase.
    EXPECT_EQ(Lumi({"find", book_, "tree man"}).exitCode, 1);
    const LumiRun punctuation = Lumi({"find", book_, "-- ..."});
    EXPECT_EQ(punctuation.exitCode, 1);
    EXPECT_NE(punctuation.err.find("no word"), std::string::npos) << punctuation.err;
    EXPECT_EQ(Lumi({"find", book_}).exitCode, 1);
    const LumiRun notBook = Lumi({"find", (dir_.Path() / "a.txt").string(), "apple"});
    EXPECT_EQ(notBook.exitCode, 1);
    EXPECT_NE(notBook.err.find("not a book file"), std::string::npos) << notBook.err;
}

TEST_F(LumiFindTest, ContentsAndBooksByName)
{
    const LumiRun contents = Lumi({"contents", book_});
    EXPECT_EQ(contents.exitCode, 0) << contents.err;
    const std::vector<std::string> lines = Lines(contents.out);
    ASSERT_GE(lines.size(), 2u) << contents.out;
    EXPECT_EQ(lines[0], "0% CHAPTER 1");
    const size_t blank = lines[1].find(' ');
    ASSERT_NE(blank, std::string::npos);
    EXPECT_TRUE(IsPercent(lines[1].substr(0, blank))) << lines[1];
    EXPECT_EQ(lines[1].substr(blank), " CHAPTER 2");

    // With --home, a bare name is a book of the data folder.
    const LumiRun byName = Lumi({"--home", home_.string(), "contents", "a_txt.book"});
    EXPECT_EQ(byName.out, contents.out);
    EXPECT_EQ(Lumi({"find", "--home", home_.string(), "a_txt.book", "apple"}).out, Lumi({"find", book_, "apple"}).out);
}

}  // namespace
