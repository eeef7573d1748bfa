// Runs the companion end to end: import, text and dump on small files made
// here, and its answers to bad input.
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

class LumiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (LumiProgram().empty())
            GTEST_SKIP() << "the lumi program is not built beside the tests";
        home_ = dir_.Path() / "home";
    }

    // Hands the test's temporary folder and `environment` to RunLumi. The home test uses the
    // environment to name the data folder.
    LumiRun Lumi(const std::vector<std::string>& args, const std::string& environment = "")
    {
        return RunLumi(dir_.Path(), args, environment);
    }

    // Writes `bytes` unchanged into a file in the temporary folder and returns its path for the
    // command line. Binary mode keeps CRLF as written.
    std::string Source(const std::string& name, const std::string& bytes)
    {
        const auto path = dir_.Path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Returns the file names in the home's Books folder, sorted so that comparisons do not depend
    // on directory order. With the error_code overload, a missing folder gives an empty list
    // instead of throwing.
    std::vector<std::string> Books() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(home_ / "Books", ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    std::filesystem::path home_;
};

TEST_F(LumiTest, ImportTextAndDumpABook)
{
    // A heading, a blank line and an indented paragraph, all with CRLF endings. The four high
    // bytes are cp1251 and must come back from text as the UTF-8 shown below.
    const std::string bytes = "CHAPTER 1\r\n\r\n    Hello, \xE4\xF0\xF3\xE3! How are you?\r\n";
    const std::string source = Source("a.txt", bytes);
    const LumiRun import = Lumi({"import", "--home", home_.string(), "--codepage", "1251", source});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    const std::string book = (home_ / "Books" / "a_txt.book").string();
    // Import prints each book's path on a line of its own on standard output.
    EXPECT_EQ(import.out, book + "\n");
    // Progress goes to a terminal only.
    EXPECT_EQ(import.err, "");

    const LumiRun text = Lumi({"text", book});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "# CHAPTER 1\nHello, друг! How are you?\n");

    const LumiRun dump = Lumi({"dump", book});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    // sourceSize is the byte count of the source file as written, CRLFs included.
    const std::string size = "\"sourceSize\": " + std::to_string(bytes.size());
    for (const std::string& fragment : {std::string("\"sourceName\": \"a.txt\""), size, std::string("\"text\": true"),
             std::string("\"records\": true"), std::string("\"paragraphs\": 2"), std::string("\"lines\": 3"),
             std::string("[0, 2]"), std::string("\"bookmarks\": []")})
        EXPECT_NE(dump.out.find(fragment), std::string::npos) << fragment << "\n" << dump.out;
}

TEST_F(LumiTest, HomeFromTheEnvironmentAndNumberedNames)
{
    const std::string source = Source("a.txt", "text");
    // The home comes from LUMISCRIPTORIUM_HOME instead of --home, and ShellQuote keeps the path
    // one word.
    const std::string env = "LUMISCRIPTORIUM_HOME=" + ShellQuote(home_.string());
    EXPECT_EQ(Lumi({"import", source, source}, env).exitCode, 0);
    // The second import of the same source gets a numbered name instead of replacing the first
    // book.
    EXPECT_EQ(Books(), (std::vector<std::string>{"a_txt - 01.book", "a_txt.book"}));
}

TEST_F(LumiTest, BadFilesFailAloneWithOneLine)
{
    const std::string good = Source("good.txt", "fine");
    const std::string rtf = Source("broken.rtf", "this is not rich text");
    const std::string missing = (dir_.Path() / "missing.txt").string();
    // A missing file, a .rtf file with no RTF header and a good file. Each bad one prints one
    // error line and is skipped, the good one is still imported, and the exit code is 1 because
    // something failed.
    const LumiRun import = Lumi({"import", "--home", home_.string(), missing, rtf, good});
    EXPECT_EQ(import.exitCode, 1);
    EXPECT_EQ(import.out, (home_ / "Books" / "good_txt.book").string() + "\n");
    EXPECT_EQ(import.err,
        "lumi: " + missing + ": no such file\nlumi: " + rtf + ": not rich text: the document does not begin with {\\rtf\n");
    // Neither a partial book nor the intermediate text stays behind.
    EXPECT_EQ(Books(), std::vector<std::string>{"good_txt.book"});
    EXPECT_TRUE(std::filesystem::is_empty(home_ / "Tmp"));

    // Reading a plain text file as a book is refused, with nothing on standard output.
    const LumiRun notBook = Lumi({"text", good});
    EXPECT_EQ(notBook.exitCode, 1);
    EXPECT_EQ(notBook.out, "");
    EXPECT_EQ(notBook.err, "lumi: " + good + ": not a book file, or it cannot be read\n");
    EXPECT_EQ(Lumi({"dump", good}).exitCode, 1);
}

TEST_F(LumiTest, DamagedBookIsReportedNotRepaired)
{
    const std::string source = Source("d.txt", "Some words to damage");
    ASSERT_EQ(Lumi({"import", "--home", home_.string(), source}).exitCode, 0);
    const auto book = home_ / "Books" / "d_txt.book";
    std::string bytes = ReadTextFile(book);
    // Flips the lowest bit of one stored byte, which is enough for the book's digest check to
    // fail.
    bytes[44] ^= 0x01;
    std::ofstream(book, std::ios::binary) << bytes;

    const LumiRun text = Lumi({"text", book.string()});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.err, "lumi: " + book.string() + ": the book is damaged (its digest does not match)\n");
    const LumiRun dump = Lumi({"dump", book.string()});
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_NE(dump.out.find("\"text\": false"), std::string::npos) << dump.out;
    EXPECT_NE(dump.err.find("fails its checks"), std::string::npos);
    // Neither command wrote the book back, so its bytes are still the damaged ones.
    EXPECT_EQ(ReadTextFile(book), bytes);
}

TEST_F(LumiTest, RtfAndHtmlImports)
{
    // The RTF declares code page 1251 itself. The expected text shows its escaped bytes read in
    // that code page even though --codepage says 1252.
    const std::string rtf = Source("r.rtf", "{\\rtf1\\ansi\\ansicpg1251 First\\par \\'c4\\'e0 second line.\\par}");
    const std::string html = Source("p.htm", "<html><title>T</title><p>One &amp; two<p>Three</html>");
    const LumiRun import = Lumi({"import", "--home", home_.string(), "--codepage", "1252", rtf, html});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    EXPECT_EQ(Lumi({"text", (home_ / "Books" / "r_rtf.book").string()}).out, "First\nДа second line.\n");
    const LumiRun text = Lumi({"text", (home_ / "Books" / "p_htm.book").string()});
    EXPECT_NE(text.out.find("One & two\nThree\n"), std::string::npos) << text.out;
    EXPECT_TRUE(std::filesystem::is_empty(home_ / "Tmp"));
}

TEST_F(LumiTest, UsageErrors)
{
    // Each command exits 1 when called without its required arguments, with a bad code page, or
    // with too many books.
    EXPECT_EQ(Lumi({"import"}).exitCode, 1);
    EXPECT_EQ(Lumi({"import", "--codepage", "x", "a"}).exitCode, 1);
    EXPECT_EQ(Lumi({"text"}).exitCode, 1);
    EXPECT_EQ(Lumi({"dump", "a", "b"}).exitCode, 1);
}

} // namespace
