// RTF to plain text: groups, destinations, code pages, Unicode escapes and
// the text file the import reads.
#include "books/LumRtfConverter.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string Convert(std::string_view rtf)
{
    LumRtfConverter converter;
    return converter.Convert(rtf);
}

struct RtfCase {
    const char* rtf;
    const char16_t* text;
};

TEST(LumRtfConverter, TextGroupsAndDestinations)
{
    const RtfCase cases[] = {
        {R"({\rtf1 Hello {\b bold {\i both}} world.\par Second\line line\tab x\par})",
            u"Hello bold both world.\nSecond\nline\tx\n"},
        {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}})"
         R"({\info{\title T}{\author A}}{\*\generator G;}{\*\unknown U}Body\par})",
            u"Body\n"},
        {R"({\rtf1 a{\header H}{\footer F}{\*\fldinst HYPERLINK "x"}{\fldrslt link}b\par})", u"alinkb\n"},
        {R"({\rtf1 a{\field{\fldinst PAGE}{\fldrslt 7}}b})", u"a7b\n"},
        {R"({\rtf1 \{x\} a\\b c\~d e\-f g\_h\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
            u"{x} a\\b c\u00A0d e\u00ADf g\u2011h\u2014\u2013\u2018\u2019\u201C\u201D\u2022\n"},
        {"{\\rtf1 one\\\r\ntwo\r\nthree\\par}", u"one\ntwothree\n"},
        {R"({\rtf1 visible{\v hidden}\v more\v0 shown})", u"visibleshown\n"},
        // Rows and page breaks end a line only when it has text.
        {R"({\rtf1 a\cell b\cell\row\pard\page c\par\page\sect d})", u"a\tb\t\nc\nd\n"},
        // A footnote is not read in the middle of a sentence; it follows the text.
        {R"({\rtf1 Word{\super\chftn}{\footnote\pard {\super\chftn} Note text.} goes on.\par})",
            u"Word goes on.\n Note text.\n"},
        {"", u""},
        {"plain text", u"plain text\n"},
    };
    for (const RtfCase& c : cases)
        EXPECT_EQ(Convert(c.rtf), c.text) << c.rtf;
}

TEST(LumRtfConverter, CodePagesAndUnicode)
{
    const RtfCase cases[] = {
        {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", u"Привет\n"},
        {R"({\rtf1\ansi \'e9\'e8})", u"éè\n"},
        // The font's character set decides over the document's code page.
        {R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fcharset204 A;}{\f1\fcharset0 B;}{\f2\fcharset2 Symbol;}})"
         R"(\'e9{\f1 \'e9}{\f2 a\'b3}\plain\'e9})",
            u"й\u00E9\uF061\uF0B3й\n"},
        {R"({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset0 A;}{\f1\cpg1253 G;}}{\f1 \'e1}})", u"α\n"},
        // Double-byte characters written as two escapes, or as an escape
        // and a literal trail byte.
        {R"({\rtf1\ansi\ansicpg932 \'82\'a0\'83A!})", u"あア!\n"},
        {R"({\rtf1\uc1 \u8212? \u1025?lka \uc2\u8364 EU euro \u-255? \uc0\u8470  n})",
            u"\u2014 Ёlka € euro ！№ n\n"},
        // The fallback ends with its group; escapes and control words count
        // as one character each.
        {R"({\rtf1 {\uc3\u1071 ab}c \u1072\'3fd \u1073\lquote e})", u"Яc аd бe\n"},
        {R"({\rtf1 \u70000?x})", u"\uFFFDx\n"},
    };
    for (const RtfCase& c : cases)
        EXPECT_EQ(Convert(c.rtf), c.text) << c.rtf;
}

TEST(LumRtfConverter, BinaryDataAndDamagedInput)
{
    // The five bytes of binary data look like group ends and an escape.
    const std::string binary = "{\\rtf1 a{\\pict\\bin5 }{}\\}}b\\par}";
    EXPECT_EQ(Convert(binary), u"ab\n");
    // Binary data outside a picture is skipped as well, and a count past the
    // end of the input stops there.
    EXPECT_EQ(Convert("{\\rtf1 x\\bin3 abcy}"), u"xy\n");
    EXPECT_EQ(Convert("{\\rtf1 x\\bin999999999 abc"), u"x\n");
    EXPECT_EQ(Convert("{\\rtf1 x\\bin-5 y}"), u"xy\n");
    // Unbalanced groups, truncated escapes and overlong words.
    EXPECT_EQ(Convert("}}}{\\rtf1 a}}}b{{{c"), u"abc\n");
    EXPECT_EQ(Convert("{\\rtf1 a\\'"), u"a\n");
    EXPECT_EQ(Convert("{\\rtf1 a\\'4"), u"a\x04\n");
    EXPECT_EQ(Convert("{\\rtf1 a\\"), u"a\n");
    EXPECT_EQ(Convert("{\\rtf1 \\" + std::string(100, 'q') + " \\par" + std::string(100, '9') + " z}"), u"\nz\n");
    // Groups nested far deeper than any document still close correctly.
    const std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "\\v b" + std::string(100000, '}') + "c}";
    EXPECT_EQ(Convert(deep), u"ac\n");
}

std::string ReadText(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(LumRtfConverter, FixtureDocumentsGiveTheirText)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    const std::filesystem::path dir = fixtures / "docs" / "rtf";
    for (const char* name : {"en", "ru", "ru-styled", "hand.cp1251"}) {
        const std::string rtf = ReadText(dir / (std::string(name) + ".rtf"));
        EXPECT_EQ(ToUtf8(Convert(rtf)), ReadText(dir / (std::string(name) + ".expected.txt"))) << name;
    }
}

TEST(LumRtfConverter, WritesUtf16TextFile)
{
    TempDir dir;
    WriteAllBytes(dir.Path() / "in.rtf", {'{', '\\', 'r', 't', 'f', '1', ' ', 'a', '\\', 'p', 'a', 'r', ' ', 'b', '}'});
    ASSERT_TRUE(LumRtfConverter::ConvertFile(dir.File("in.rtf"), dir.File("out.txt")));
    const std::vector<uint8_t> expected = {0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, '\n', 0};
    EXPECT_EQ(ReadAllBytes(dir.Path() / "out.txt"), expected);

    // Failures: a missing file, a file that is not rich text, an unwritable
    // target; each says what it is.
    WriteAllBytes(dir.Path() / "plain.rtf", {'h', 'i'});
    struct Case {
        const char* what;
        LumStatus status;
        FailureKind kind;
    };
    const Case cases[] = {
        {"missing", LumRtfConverter::ConvertFile(dir.File("missing.rtf"), dir.File("x.txt")), FailureKind::Io},
        {"not rich text", LumRtfConverter::ConvertFile(dir.File("plain.rtf"), dir.File("y.txt")), FailureKind::Damaged},
        {"unwritable", LumRtfConverter::ConvertFile(dir.File("in.rtf"), dir.File("no/such/folder/z.txt")),
            FailureKind::Io},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.status) << c.what;
        EXPECT_EQ(c.status.Kind(), c.kind) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "y.txt"));
}

} // namespace
