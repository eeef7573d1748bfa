// lumi render end to end: a book imported by the companion, drawn at a few
// settings into PNG files, and its answers to bad input.
#include "support/LumiRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

uint32_t BigEndian(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8
        | uint32_t(uint8_t(b[at + 3]));
}

class LumiRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (LumiProgram().empty())
            GTEST_SKIP() << "the lumi program is not built beside the tests";
    }

    int Lumi(const std::vector<std::string>& args, std::string* err = nullptr)
    {
        const LumiRun run = RunLumi(dir_.Path(), args, "QT_QPA_PLATFORM=offscreen");
        if (err != nullptr)
            *err = run.err;
        return run.exitCode;
    }

    std::string Book()
    {
        const auto source = dir_.Path() / "tale.txt";
        std::ofstream(source, std::ios::binary) << "A TALE\r\n\r\n    Once there was a reader who read every "
                                                   "evening, line after line, until the lamp went out.\r\n";
        const auto home = dir_.Path() / "home";
        EXPECT_EQ(Lumi({"import", "--home", home.string(), "--codepage", "1252", source.string()}), 0);
        return (home / "Books" / "tale_txt.book").string();
    }

    TempDir dir_;
};

TEST_F(LumiRenderTest, WritesFramesOfTheRequestedSize)
{
    const std::string book = Book();
    const auto a = dir_.Path() / "a.png";
    const auto b = dir_.Path() / "b.png";
    const auto c = dir_.Path() / "c.png";
    std::string err;
    ASSERT_EQ(Lumi({"render", book, "-o", a.string(), "--size", "320x200"}, &err), 0) << err;
    ASSERT_EQ(Lumi({"render", book, "-o", b.string(), "--size", "320x200"}), 0);
    ASSERT_EQ(Lumi({"render", book, "-o", c.string(), "--size", "320x200", "--aa", "4", "--align", "center",
                  "--formatting", "original", "--fixed", "--teleprompter"}),
        0);
    const std::string png = ReadTextFile(a);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(png, 16), 320u);
    EXPECT_EQ(BigEndian(png, 20), 200u);
    // The same settings draw the same frame; others draw another.
    EXPECT_EQ(png, ReadTextFile(b));
    EXPECT_NE(png, ReadTextFile(c));
}

TEST_F(LumiRenderTest, RefusesBadInput)
{
    std::string err;
    EXPECT_EQ(Lumi({"render", "-o", (dir_.Path() / "x.png").string()}, &err), 1);
    EXPECT_NE(err.find("usage"), std::string::npos) << err;
    EXPECT_EQ(Lumi({"render", "book", "-o", "x.png", "--aa", "5"}, &err), 1);
    EXPECT_NE(err.find("--aa"), std::string::npos) << err;
    const auto notBook = dir_.Path() / "not.book";
    std::ofstream(notBook) << "nothing";
    EXPECT_EQ(Lumi({"render", notBook.string(), "-o", (dir_.Path() / "x.png").string()}, &err), 1);
    EXPECT_NE(err.find("not a book"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "x.png"));
}

}  // namespace
