// The companion's library commands end to end: books imported through the
// dispatcher get their authors and titles as in the library window (shared
// first lines, a LIT book's package, a Palm DOC book), and "list" shows the
// library by author, as text and as JSON.
#include "support/LumiRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LumiListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (LumiProgram().empty())
            GTEST_SKIP() << "the lumi program is not built beside the tests";
        home_ = dir_.Path() / "home";
    }

    LumiRun Lumi(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--home", home_.string()});
        return RunLumi(dir_.Path(), args);
    }

    std::string Source(const std::string& name, const std::string& text)
    {
        const fs::path path = dir_.Path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::vector<std::string> Books() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home_ / "Books"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Prose(const std::string& first, const std::string& second)
    {
        std::string text = first + "\n" + second + "\n\n";
        for (int i = 0; i < 40; ++i)
            text += "The quick brown fox jumps over the lazy dog, line " + std::to_string(i) + ".\n";
        return text;
    }

    TempDir dir_;
    fs::path home_;
};

TEST_F(LumiListTest, ImportedBooksAreDetectedRenamedAndListed)
{
    const std::string a = Source("a.txt", Prose("Ivanov Petr", "The First Book"));
    const std::string b = Source("b.txt", Prose("Ivanov Petr", "The Second Book"));
    const std::string n = Source("short.nfo", "Only a few words\n");
    const LumiRun import = Lumi({"import", a, b, n});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    // The second import finds the name both books share and names both.
    EXPECT_NE(import.out.find("/Books/Ivanov Petr - The Second Book.book\n"), std::string::npos) << import.out;
    EXPECT_EQ(Books(), (std::vector<std::string>{"Ivanov Petr - The First Book.book",
                           "Ivanov Petr - The Second Book.book", "short_nfo.book"}));

    const LumiRun list = Lumi({"list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out,
        "Author: Ivanov Petr\n"
        "  Ivanov Petr - The First Book.book  (a.txt, " + std::to_string(fs::file_size(a)) + " bytes)  The First Book\n"
        "  Ivanov Petr - The Second Book.book  (b.txt, " + std::to_string(fs::file_size(b)) + " bytes)  The Second Book\n"
        "Not Text Files\n"
        "  short_nfo.book  (short.nfo, 17 bytes)\n");

    const LumiRun json = Lumi({"list", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    for (const std::string fragment : {"\"file\": \"short_nfo.book\"", "\"sourceName\": \"short.nfo\"",
             "\"sourceSize\": 17", "\"special\": true", "\"author\": \"Ivanov Petr\"",
             "\"title\": \"The Second Book\""})
        EXPECT_NE(json.out.find(fragment), std::string::npos) << fragment << "\n" << json.out;
    EXPECT_EQ(Lumi({"list", "--bogus"}).exitCode, 1);
}

TEST_F(LumiListTest, PalmDocAndLitBooksFromTheTerminal)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "the shared fixtures are not available";
    const LumiRun import = Lumi({"import", "--codepage", "65001", (fixtures / "docs/lit/small-en.lit").string(),
        (fixtures / "docs/palm/en.txt2pdbdoc.pdb").string()});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    EXPECT_EQ(Books(), (std::vector<std::string>{"King James Version - The Passover.book", "en_txt2pdbdoc_pdb.book"}));
    EXPECT_TRUE(fs::is_empty(home_ / "Tmp"));
    const LumiRun list = Lumi({"list"});
    EXPECT_NE(list.out.find("Author: King James Version\n  King James Version - The Passover.book  (small-en.lit, "),
        std::string::npos)
        << list.out;
    const LumiRun text = Lumi({"text", (home_ / "Books" / "en_txt2pdbdoc_pdb.book").string()});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("CHAPTER 6"), std::string::npos);
}

// One detection after the run gives the library the detection after every
// book gives: the same files, authors and titles, for books of every kind
// the detection decides on (an author line shared with a book imported
// earlier or later, a name standing alone further down, two books alike
// that are told apart, prose no step decides).
TEST_F(LumiListTest, OneDetectionPerRunGivesWhatEveryBooksDetectionGives)
{
    std::vector<std::string> sources;
    // Enough lines of prose that no book looks special.
    const auto prose = [](int lines, int seed) {
        std::string text;
        for (int i = 0; i < lines + 40; ++i)
            text += "Plain words of the story, part " + std::to_string(seed) + " line " + std::to_string(i) + ".\n";
        return text;
    };
    sources.push_back(Source("p1.txt", Prose("Sidorov Ivan", "Winter Tales")));
    sources.push_back(Source("plain1.txt", prose(30, 1)));
    sources.push_back(Source("p2.txt", Prose("Sidorov Ivan", "Summer Tales")));
    sources.push_back(Source("alone1.txt", "Foreword\n\nPetrova Anna\n\nThe Garden\n\n" + prose(20, 2)));
    sources.push_back(Source("alone2.txt", "Preface\n\nPetrova Anna\n\nThe River\n\n" + prose(20, 3)));
    sources.push_back(Source("same1.txt", "Kozlov Oleg\nCollected\n\nVolume one\n" + prose(10, 4)));
    sources.push_back(Source("same2.txt", "Kozlov Oleg\nCollected\n\nVolume two\n" + prose(10, 5)));
    sources.push_back(Source("same3.txt", "Kozlov Oleg\nStories\n\n" + prose(10, 10)));
    sources.push_back(Source("late.txt", prose(3, 6) + "\nSidorov Ivan\nAutumn Tales\n\n" + prose(10, 7)));
    sources.push_back(Source("page.html", "<html><head><title>Lebedev Gleb. Letters</title></head><body><p>"
                                              + prose(10, 8) + "</p></body></html>"));
    sources.push_back(Source("plain2.txt", prose(25, 9)));

    const auto importInto = [&](const fs::path& home, bool everyBook) {
        std::vector<std::string> args{"--home", home.string(), "import"};
        if (everyBook)
            args.push_back("--detect-every-book");
        args.insert(args.end(), sources.begin(), sources.end());
        const LumiRun run = RunLumi(dir_.Path(), args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    };
    const auto listOf = [&](const fs::path& home) {
        return RunLumi(dir_.Path(), {"--home", home.string(), "list", "--json"}).out;
    };
    const fs::path each = dir_.Path() / "each";
    const fs::path once = dir_.Path() / "once";
    importInto(each, true);
    const std::string oncePrinted = importInto(once, false);
    // The books as the imports left them, named after what was detected
    // (the listing detects again, so it alone would not tell).
    const auto filesOf = [](const fs::path& home) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home / "Books"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(filesOf(once), filesOf(each));
    const std::string eachList = listOf(each);
    EXPECT_EQ(listOf(once), eachList);
    // Printed after the detection, the paths are the books' final ones
    // (after every book, an earlier book may be renamed after it was
    // printed).
    std::istringstream printed(oncePrinted);
    size_t books = 0;
    for (std::string line; std::getline(printed, line); ++books)
        EXPECT_TRUE(fs::exists(line)) << line;
    EXPECT_EQ(books, sources.size());
    // The set is one the detection has work in.
    for (const std::string fragment : {"\"author\": \"Sidorov Ivan\"", "\"title\": \"Autumn Tales\"",
             "\"author\": \"Petrova Anna\"", "\"author\": \"Kozlov Oleg\"", "\"author\": \"\""})
        EXPECT_NE(eachList.find(fragment), std::string::npos) << fragment << "\n" << eachList;
}

} // namespace
