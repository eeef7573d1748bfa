// The companion with e-books: EPUB, FB2, compressed FB2 and PDF imports,
// one line on stderr and a failing exit for a book that cannot be read,
// the password of a protected PDF, and "--codepage auto".
#include "support/LumiRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LumiEbooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (LumiProgram().empty())
            GTEST_SKIP() << "the lumi program is not built beside the tests";
        // home_ is a path inside dir_ that this code only names. Unlike the archive tests, these
        // use samples from TestDataDir and need no shared fixtures.
        home_ = dir_.Path() / "home";
    }

    LumiRun Lumi(const std::vector<std::string>& args) { return RunLumi(dir_.Path(), args); }

    static std::string Sample(const std::string& folder, const std::string& name)
    {
        return (TestDataDir() / folder / name).string();
    }

    size_t BookCount() const
    {
        std::error_code ec;
        size_t count = 0;
        // Counts the entries by hand. A missing Books folder sets ec, and the count stays 0.
        for (auto it = fs::directory_iterator(home_ / "Books", ec); !ec && it != fs::directory_iterator(); ++it)
            ++count;
        return count;
    }

    // The text of the one book the last import printed.
    std::string BookText(const LumiRun& import)
    {
        // The first line of the import's output goes as is to `lumi text`. With no newline, find
        // gives npos and substr takes the whole output.
        const std::string book = import.out.substr(0, import.out.find('\n'));
        return Lumi({"text", book}).out;
    }

    TempDir dir_;
    fs::path home_;
};

TEST_F(LumiEbooksTest, EbooksBecomeBooksWithHeadings)
{
    struct Case {
        std::string file;
        std::vector<std::string> fragments;
    };
    // Each fragment must appear somewhere in the book's text. Headings show as lines that start
    // with "# ".
    const std::vector<Case> cases = {
        {Sample("formats/ebooks", "structure.epub"),
            {"# Chapter One\n", "A document with a spaced name.\n", "# Chapter Two\n"}},
        {Sample("formats/ebooks", "features.fb2"), {"# Глава первая\n", "Второй абзац & знаки <тега>.\n"}},
        {Sample("formats/ebooks", "features.fb2.zip"), {"# Примечания\n"}},
        {Sample("formats/ebooks", "layout.pdf"), {"# Part 1\n", "Beta line one of the second paragraph beta line two"}},
    };
    for (const Case& c : cases) {
        const LumiRun import = Lumi({"import", "--home", home_.string(), c.file});
        // ASSERT stops at the first failed import, because the checks after it rely on a book that
        // import made.
        ASSERT_EQ(import.exitCode, 0) << c.file << ": " << import.err;
        EXPECT_EQ(import.err, "") << c.file;
        const std::string text = BookText(import);
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(text.find(fragment), std::string::npos) << c.file << ": " << fragment << "\n" << text;
    }
    // After all four imports have succeeded, the Tmp folder must be empty.
    EXPECT_TRUE(fs::is_empty(home_ / "Tmp"));

    // The password of a protected PDF comes with --password.
    const LumiRun open = Lumi(
        {"import", "--home", home_.string(), "--password", "user-secret", Sample("formats/ebooks", "protected.pdf")});
    ASSERT_EQ(open.exitCode, 0) << open.err;
    EXPECT_NE(BookText(open).find("Gamma starts with an indent"), std::string::npos);
}

TEST_F(LumiEbooksTest, UnreadableBooksFailWithOneLineEach)
{
    struct Case {
        std::vector<std::string> options;
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, Sample("formats/ebooks", "drm.epub"), "the book is protected by DRM (OEBPS/ch1.xhtml is encrypted)"},
        {{}, Sample("formats/ebooks", "drm.mobi"), "the book is protected by DRM"},
        {{}, Sample("formats/ebooks", "pictures.pdf"), "the PDF holds no text (its pages are pictures)"},
        {{}, Sample("formats/ebooks", "protected.pdf"), "the PDF needs a password"},
        {{"--password", "wrong"}, Sample("formats/ebooks", "protected.pdf"),
            "the password given does not open the PDF"},
    };
    for (const Case& c : cases) {
        // Options go between --home and the file, so the file is always the last argument.
        std::vector<std::string> args = {"import", "--home", home_.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.file);
        const LumiRun import = Lumi(args);
        EXPECT_EQ(import.exitCode, 1) << c.file;
        EXPECT_EQ(import.out, "") << c.file;
        // Standard error must be exactly one line: the "lumi: " prefix, the file path as given,
        // and the message.
        EXPECT_EQ(import.err, "lumi: " + c.file + ": " + c.message + "\n");
    }
    // None of the failed imports may leave a book or a temporary file behind.
    EXPECT_EQ(BookCount(), 0u);
    EXPECT_TRUE(fs::is_empty(home_ / "Tmp"));
}

TEST_F(LumiEbooksTest, AutomaticCodePageSaysWhatItChose)
{
    // With --codepage auto, the program chooses the code page itself and reports its choice on
    // stderr.
    const LumiRun cyrillic = Lumi(
        {"import", "--home", home_.string(), "--codepage", "auto", Sample("books/hint", "ru.cp866.txt")});
    ASSERT_EQ(cyrillic.exitCode, 0) << cyrillic.err;
    // rfind starting at position 0 can match only at the very start, so this checks that stderr
    // begins with this text. The confidence value after it is not checked.
    EXPECT_EQ(cyrillic.err.rfind("ru.cp866.txt: code page 866 (OEM - Russian), detected (confidence ", 0), 0u)
        << cyrillic.err;
    EXPECT_NE(BookText(cyrillic).find("Старый дом стоял на краю деревни"), std::string::npos);

    const LumiRun ascii = Lumi(
        {"import", "--home", home_.string(), "--codepage", "auto", Sample("books/hint", "en.ascii.txt")});
    ASSERT_EQ(ascii.exitCode, 0) << ascii.err;
    // Plain ASCII text gives a code page line that ends in ", nothing detected" instead of a
    // confidence.
    EXPECT_NE(ascii.err.find("en.ascii.txt: code page "), std::string::npos) << ascii.err;
    EXPECT_NE(ascii.err.find(", nothing detected\n"), std::string::npos) << ascii.err;
}

}  // namespace
