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

// Reads four bytes at `at` as one unsigned number, most significant byte first, which is how PNG
// stores its sizes: bytes 00 00 01 40 give 320. The caller makes sure at + 3 lies inside the
// string.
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

    // Runs lumi with Qt's platform set to offscreen, so drawing needs no display. Standard error
    // is handed back only when `err` is given, and the exit code is the result.
    int Lumi(const std::vector<std::string>& args, std::string* err = nullptr)
    {
        const LumiRun run = RunLumi(dir_.Path(), args, "QT_QPA_PLATFORM=offscreen");
        if (err != nullptr)
            *err = run.err;
        return run.exitCode;
    }

    // Imports a one-paragraph cp1252 text with CRLF endings into a fresh home and returns the path
    // of the book, named from the source file name.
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
    // A PNG begins with an eight-byte signature whose bytes 1 to 3 read PNG. Its IHDR chunk then
    // holds the width at byte 16 and the height at byte 20, so at least 24 bytes are needed.
    const std::string png = ReadTextFile(a);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(png, 16), 320u);
    EXPECT_EQ(BigEndian(png, 20), 200u);
    // The same settings draw the same frame; others draw another.
    EXPECT_EQ(png, ReadTextFile(b));
    EXPECT_NE(png, ReadTextFile(c));
}

TEST_F(LumiRenderTest, ScaleDrawsTheFrameAsADenserScreenShowsIt)
{
    const std::string book = Book();
    // Each expected device size is the logical 320x200 times the scale: 1.5 gives 480x300 and 1.25
    // gives 400x250.
    struct Case {
        const char* scale;
        uint32_t width;
        uint32_t height;
    };
    // The size stays logical; the PNG has the device pixels.
    const Case cases[] = {{"1", 320, 200}, {"1.5", 480, 300}, {"2", 640, 400}, {"1.25", 400, 250}};
    std::vector<std::string> frames;
    for (const Case& c : cases) {
        const auto out = dir_.Path() / (std::string("s") + c.scale + ".png");
        std::string err;
        ASSERT_EQ(Lumi({"render", book, "-o", out.string(), "--size", "320x200", "--scale", c.scale}, &err), 0) << err;
        const std::string png = ReadTextFile(out);
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(BigEndian(png, 16), c.width) << c.scale;
        EXPECT_EQ(BigEndian(png, 20), c.height) << c.scale;
        frames.push_back(png);
    }
    // Ratio 1 is the frame drawn without the option.
    const auto plain = dir_.Path() / "plain.png";
    ASSERT_EQ(Lumi({"render", book, "-o", plain.string(), "--size", "320x200"}), 0);
    EXPECT_EQ(frames[0], ReadTextFile(plain));
    // Each of 0, 0.5, 5, a word, a number with a trailing letter and an empty value fails with
    // exit 1 and a message that names --scale.
    for (const char* bad : {"0", "0.5", "5", "two", "2x", ""}) {
        std::string err;
        EXPECT_EQ(Lumi({"render", book, "-o", (dir_.Path() / "bad.png").string(), "--scale", bad}, &err), 1) << bad;
        EXPECT_NE(err.find("--scale"), std::string::npos) << err;
    }
    // None of the refused runs leaves a file at the output path.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "bad.png"));
}

TEST_F(LumiRenderTest, RefusesBadInput)
{
    std::string err;
    // A render with no book argument fails and prints the usage text.
    EXPECT_EQ(Lumi({"render", "-o", (dir_.Path() / "x.png").string()}, &err), 1);
    EXPECT_NE(err.find("usage"), std::string::npos) << err;
    EXPECT_EQ(Lumi({"render", "book", "-o", "x.png", "--aa", "5"}, &err), 1);
    EXPECT_NE(err.find("--aa"), std::string::npos) << err;
    const auto notBook = dir_.Path() / "not.book";
    // A file with the .book suffix but no book inside is refused for its content, and no frame is
    // written for it.
    std::ofstream(notBook) << "nothing";
    EXPECT_EQ(Lumi({"render", notBook.string(), "-o", (dir_.Path() / "x.png").string()}, &err), 1);
    EXPECT_NE(err.find("not a book"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "x.png"));
}

}  // namespace
