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

} // namespace
