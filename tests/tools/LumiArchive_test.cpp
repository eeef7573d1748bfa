// The companion with archives and word-processor documents: `lumi archive`
// lists and extracts ZIP and RAR archives, `lumi import` imports every
// member of an archive (encrypted ZIP members with --password) and DOC
// documents through antiword.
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

// Splits on newlines. A final newline adds no empty line, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

fs::path Fixture(const std::string& relative)
{
    // Archive fixtures live under <fixtures>/archives. FixturesDir may be empty, but SetUp skips
    // the test before this is reached.
    return FixturesDir() / "archives" / relative;
}

class LumiArchiveTest : public ::testing::Test {
protected:
    // Each test skips when either the program or the shared fixtures are missing. home_ is only
    // named here, and this code does not create it.
    void SetUp() override
    {
        if (LumiProgram().empty())
            GTEST_SKIP() << "the lumi program is not built beside the tests";
        if (FixturesDir().empty())
            GTEST_SKIP() << "shared fixtures not found";
        home_ = dir_.Path() / "home";
    }

    LumiRun Lumi(const std::vector<std::string>& args)
    {
        // Every run writes its captured output to the same files in dir_, so each call overwrites
        // the one before.
        return RunLumi(dir_.Path(), args);
    }

    std::vector<std::string> Books() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        // A missing Books folder sets ec and gives an empty list instead of throwing. The names
        // are sorted, so results do not depend on the order the directory gives.
        for (const auto& e : fs::directory_iterator(home_ / "Books", ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    fs::path home_;
};

TEST_F(LumiArchiveTest, ListsZipAndRarArchives)
{
    const LumiRun zip = Lumi({"archive", "list", Fixture("zip/folders-with-entries.zip").string()});
    EXPECT_EQ(zip.exitCode, 0) << zip.err;
    // In the listing, folder entries have size 0 and a trailing backslash, and backslashes
    // separate the parts of each path.
    EXPECT_EQ(Lines(zip.out), (std::vector<std::string>{"         0  docs\\", "     36616  docs\\readme.txt",
                                  "         0  docs\\ru\\", "     28860  docs\\ru\\anekdoty-2001-06.txt",
                                  "      7284  docs\\ru\\shutki-2002-03.txt"}));
    const LumiRun rar = Lumi({"archive", "list", Fixture("rar/rar3-folders-stored.rar").string()});
    EXPECT_EQ(rar.exitCode, 0) << rar.err;
    EXPECT_EQ(Lines(rar.out),
        (std::vector<std::string>{"        20  test.txt", "         0  testlink", "        20  testdir\\test.txt"}));
    // A Word document is not an archive, so listing it must fail with exit code 1.
    const LumiRun bad = Lumi({"archive", "list", (FixturesDir() / "docs" / "doc" / "en.doc").string()});
    EXPECT_EQ(bad.exitCode, 1);
}

TEST_F(LumiArchiveTest, ExtractsZipWithItsPasswordAndRarVolumeSets)
{
    const fs::path to = dir_.Path() / "to";
    const LumiRun zip = Lumi({"archive", "extract", Fixture("zip/password-traditional.zip").string(), "--to",
        to.string(), "--password", "fixture-pass"});
    EXPECT_EQ(zip.exitCode, 0) << zip.err;
    EXPECT_EQ(ReadTextFile(to / "anekdoty-2001-06.txt"), ReadTextFile(Fixture("originals/anekdoty-2001-06.txt")));

    // Without --password the encrypted member fails, and its name must appear on standard error.
    const LumiRun locked = Lumi({"archive", "extract", Fixture("zip/password-traditional.zip").string(), "--to",
        (dir_.Path() / "locked").string()});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_NE(locked.err.find("anekdoty-2001-06.txt"), std::string::npos);

    // Only the first volume is named; the later parts of the set must be found from it to rebuild
    // the file.
    const LumiRun rar = Lumi({"archive", "extract", Fixture("rar/rar3-multivolume.part1.rar").string(), "--to",
        to.string()});
    EXPECT_EQ(rar.exitCode, 0) << rar.err;
    EXPECT_EQ(ReadTextFile(to / "LibarchiveAddingTest.html"),
        ReadTextFile(Fixture("originals/rar/rar3-multivolume/LibarchiveAddingTest.html")));

    // In this RAR some members are encrypted. The encrypted b.txt fails with a CRC error, yet the
    // readable c.txt is still written, and the whole run exits with 1.
    const LumiRun encrypted = Lumi({"archive", "extract", Fixture("rar/rar3-encrypted-mixed.rar").string(), "--to",
        (dir_.Path() / "mixed").string()});
    EXPECT_EQ(encrypted.exitCode, 1);
    EXPECT_NE(encrypted.err.find("b.txt: File CRC error"), std::string::npos) << encrypted.err;
    EXPECT_TRUE(fs::exists(dir_.Path() / "mixed" / "c.txt"));
}

TEST_F(LumiArchiveTest, ImportsEveryMemberOfAnArchive)
{
    const LumiRun withPassword = Lumi({"import", "--home", home_.string(), "--password", "fixture-pass",
        Fixture("zip/password-traditional.zip").string(), Fixture("rar/rar5-multivolume-solid.part01.rar").string()});
    EXPECT_EQ(withPassword.exitCode, 0) << withPassword.err;
    // The two archives hold 11 members in all, each giving one output line and one book.
    EXPECT_EQ(Lines(withPassword.out).size(), 11u);
    EXPECT_EQ(Books().size(), 11u);
    // Tmp may be absent or empty, but it must hold no leftovers after the import.
    EXPECT_TRUE(!fs::exists(home_ / "Tmp") || fs::is_empty(home_ / "Tmp"));

    // Without the password the encrypted member is passed over, with a word.
    const LumiRun without = Lumi({"import", "--home", (dir_.Path() / "other").string(),
        Fixture("zip/password-traditional.zip").string()});
    EXPECT_EQ(without.exitCode, 0) << without.err;
    // Only the one unencrypted member is imported, and the run still exits with 0.
    EXPECT_EQ(Lines(without.out).size(), 1u);
    EXPECT_NE(without.err.find("needs a password"), std::string::npos) << without.err;
}

TEST_F(LumiArchiveTest, ImportsWordDocuments)
{
    if (!fs::exists("/usr/bin/antiword"))
        GTEST_SKIP() << "antiword is not installed";
    const LumiRun run = Lumi({"import", "--home", home_.string(), (FixturesDir() / "docs" / "doc" / "en.doc").string(),
        (FixturesDir() / "docs" / "doc" / "damaged-truncated.doc").string()});
    // One good and one truncated document: the damaged one makes the whole run exit with 1 and is
    // named on stderr, while the good one still becomes a book.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.out).size(), 1u);
    EXPECT_NE(run.err.find("damaged-truncated.doc"), std::string::npos) << run.err;
    EXPECT_EQ(Books().size(), 1u);
}

}  // namespace
