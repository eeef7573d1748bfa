#include "books/LumLineScanner.h"
#include "books/LumParagraphAnalyzer.h"
#include "books/LumProgress.h"
#include "platform/Utf.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<LumSourceLine> Scan(const std::u16string& text, bool preformatted = false)
{
    Utf16Source source(text);
    LumLineScan scan = LumLineScanner::Scan(source, preformatted, nullptr);
    LumParagraphAnalyzer::Analyze(scan.lines);
    return scan.lines;
}

// One character per line: 'P' marked, '.' not.
std::string Marks(const std::vector<LumSourceLine>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line.paragraphMark ? 'P' : '.';
    return out;
}

TEST(LumLineScanner, SplitsLinesAtLineFeedsAndLoneCarriageReturns)
{
    const auto lines = Scan(u"one\r\ntwo\n\nthree");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].start, 0);
    EXPECT_EQ(lines[0].end, 5);
    EXPECT_EQ(lines[1].end, 9);
    EXPECT_FALSE(lines[2].hasText);
    EXPECT_EQ(lines[3].end, 15);
    EXPECT_TRUE(Scan(u"").empty());

    struct Case {
        std::u16string text;
        // The end of every line, and which lines hold text.
        std::vector<int64_t> ends;
        std::string withText;
    };
    const std::vector<Case> cases = {
        // Classic Mac OS line ends.
        {u"a\rb\rc\r", {2, 4, 6}, "TTT"},
        {u"CHAPTER 7\r\rAnd he", {10, 11, 17}, "T.T"},
        // A carriage return before a line feed is part of that line end.
        {u"a\r\nb", {3, 4}, "TT"},
        {u"a\r\r\nb", {2, 4, 5}, "T.T"},
        // A lone carriage return in the leading white space ends the line
        // there; the next line measures its own indentation.
        {u"  \r  y", {3, 6}, ".T"},
        {u"\r", {1}, "."},
        {u"x\n\r\n\ry", {2, 4, 5, 6}, "T..T"},
    };
    for (const Case& c : cases) {
        const auto scanned = Scan(c.text);
        std::vector<int64_t> ends;
        std::string withText;
        for (const auto& line : scanned) {
            ends.push_back(line.end);
            withText += line.hasText ? 'T' : '.';
        }
        EXPECT_EQ(ends, c.ends) << ToUtf8(c.text);
        EXPECT_EQ(withText, c.withText) << ToUtf8(c.text);
    }
    EXPECT_EQ(Scan(u"  \r  y")[1].indentation, 2);
}

TEST(LumLineScanner, MeasuresIndentation)
{
    struct Case {
        std::u16string line;
        int32_t indentation;
        bool hasText;
    };
    const std::vector<Case> cases = {
        {u"x", 0, true},
        {u"   x", 3, true},
        {u"\tx", 8, true},
        {u"  \tx", 8, true},
        {u" \t \tx", 16, true},
        {u"  \r\n", 2, false},
        {u"    ", 4, false},
        // A control character ends the leading white space.
        {u"\x0c  x", 0, true},
        {u" \x02 x", 2, true},
    };
    for (const auto& c : cases) {
        const auto lines = Scan(c.line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].indentation, c.indentation) << std::string(c.line.begin(), c.line.end());
        EXPECT_EQ(lines[0].hasText, c.hasText) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(LumLineScanner, TracksPreformattedMarks)
{
    // The state in force at a line's start is what counts for that line.
    const auto lines = Scan(u"a\x02\nb\nc\x01\nd\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FALSE(lines[0].preformatted);
    EXPECT_TRUE(lines[1].preformatted);
    EXPECT_TRUE(lines[2].preformatted);
    EXPECT_FALSE(lines[3].preformatted);
    EXPECT_EQ(Marks(lines), ".PP.");
}

TEST(LumParagraphAnalyzer, GroupsLinesIntoParagraphs)
{
    struct Case {
        std::u16string text;
        std::string marks;
    };
    const std::vector<Case> cases = {
        // An empty line separates paragraphs; equal indentation continues.
        {u"first\n\nsecond\n", "..P"},
        {u"first\nsecond\n", ".."},
        // Indented first lines over a confirmed flush-left block.
        {u"    One para\nline two\nline three\nline four\n    Two\nline\n", "....P."},
        // A line deeper than the most common indentation starts a
        // paragraph even without an empty line.
        {u"a\nb\nc\n  d\n", "...P"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Marks(Scan(c.text)), c.marks) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(Marks(Scan(u"a\nb\n\nc\n", true)), "PPPP");
}

TEST(LumParagraphAnalyzer, BlocksTakeTheirSmallestConfirmedIndentation)
{
    // Block one confirms 2 then 4; block two (after the empty line) has no
    // three equal lines and stays unconfirmed.
    auto lines = Scan(u"  a\n  b\n  c\n    d\n    e\n    f\n\n x\n  y\n");
    ASSERT_EQ(lines.size(), 9u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(lines[i].baseIndentation, 2) << i;
    EXPECT_EQ(lines[7].baseIndentation, -1);
    EXPECT_EQ(lines[8].baseIndentation, -1);
    // Mode 2: the deeper lines of the first block start paragraphs.
    EXPECT_EQ(LumParagraphAnalyzer::Mode(lines), 2);
    EXPECT_EQ(Marks(lines), "...PPP.P.");
}

TEST(LumParagraphAnalyzer, ModePrefersTheLowestOnTies)
{
    std::vector<LumSourceLine> lines(4);
    lines[0].baseIndentation = 5;
    lines[1].baseIndentation = 3;
    lines[2].baseIndentation = 5;
    lines[3].baseIndentation = 3;
    EXPECT_EQ(LumParagraphAnalyzer::Mode(lines), 3);
    lines[3].baseIndentation = 64;  // beyond the counted range
    EXPECT_EQ(LumParagraphAnalyzer::Mode(lines), 5);
    EXPECT_EQ(LumParagraphAnalyzer::Mode({}), 0);
}

TEST(LumLineScanner, ReportsTheSourcePositionAfterEachLine)
{
    RecordingProgress sink;
    {
        TwoByteSource source(u"ab\ncd\nef");
        LumProgress progress(&sink, 4 * source.Size(), kCaptionTextConvert);
        LumLineScanner::Scan(source, false, &progress);
    }
    ASSERT_EQ(sink.events.size(), 5u);
    EXPECT_EQ(sink.events[0].what, 'S');
    EXPECT_EQ(sink.events[0].value, 64);
    EXPECT_EQ(sink.events[1].value, 6);
    EXPECT_EQ(sink.events[2].value, 12);
    EXPECT_EQ(sink.events[3].value, 16);
    EXPECT_EQ(sink.events[4].what, 'H');
}

} // namespace
