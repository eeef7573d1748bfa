// Headings a decoder marks in the text (kHeadingMark at the start of a
// line): the line analysis keeps them apart, the writer records them with
// the word count of the whole paragraph, and a text with marks gets no
// headings by the rule. A raw control character never passes for a mark.
#include "books/LumBookFile.h"
#include "books/LumCharSource.h"
#include "books/LumLineScanner.h"
#include "books/LumParagraphAnalyzer.h"
#include "books/LumPlainDecoder.h"
#include "books/ParagraphText.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/LumFile.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kMark = LumCharSource::kHeadingMark;

struct WrittenBook {
    std::vector<std::u16string> paragraphs;
    // (paragraph text, word count) of every heading, in order.
    std::vector<std::pair<std::u16string, int32_t>> headings;
};

WrittenBook Write(const std::u16string& text, bool everyLine)
{
    TempDir dir;
    WrittenBook result;
    EXPECT_EQ(WriteTextBook(text, dir.File("m.book"), everyLine), LumWriteResult::Written);
    LumBookFile book;
    EXPECT_EQ(book.Open(dir.File("m.book")), LumBookOpenResult::Opened);
    const auto& index = book.ParagIndex();
    for (size_t i = 0; i + 1 < index.size(); ++i)
        result.paragraphs.push_back(ParagraphText(book.File(), index[i], index[i + 1]).text);
    for (const LumHeading& heading : book.Headings())
        result.headings.emplace_back(result.paragraphs.at(heading.paragraph), heading.words);
    return result;
}

using Headings = std::vector<std::pair<std::u16string, int32_t>>;

TEST(HeadingMarks, MarkedParagraphsAreHeadingsWithAllTheirWords)
{
    struct Case {
        const char* what;
        std::u16string text;
        bool everyLine;
        Headings headings;
    };
    const std::vector<Case> cases = {
        {"a marked line between plain lines stands alone, the rule would reject it",
            u"Some text here.\n" + std::u16string(1, kMark) + u"The long title of the book, at last.\nMore text.\n",
            false, {{u"The long title of the book, at last.", 8}}},
        {"the mark may follow the indentation",
            u"text\n  " + std::u16string(1, kMark) + u"Part One\nbody text goes on.\n", false, {{u"Part One", 2}}},
        {"every line a paragraph, two heading lines in a row",
            std::u16string(1, kMark) + u"Chapter the first\n" + kMark + u"In which we begin.\nBody.\n", true,
            {{u"Chapter the first", 3}, {u"In which we begin.", 4}}},
        {"the first line of the text is paragraph 0", std::u16string(1, kMark) + u"Opening words here\nbody\n", false,
            {{u"Opening words here", 3}}},
        {"a mark on a line without text makes no heading", u"one\n" + std::u16string(1, kMark) + u"   \ntwo\n", true,
            {}},
        {"a source that marks headings is trusted alone: CHAPTER 12 stays text",
            std::u16string(1, kMark) + u"Prologue\n\nCHAPTER 12\n\nPlain text goes on here.\n", false,
            {{u"Prologue", 1}}},
        {"without any mark the rule finds CHAPTER 12", u"Prologue\n\nCHAPTER 12\n\nPlain text goes on here.\n", false,
            {{u"CHAPTER 12", 2}}},
        {"a word longer than a run counts once", std::u16string(1, kMark) + std::u16string(600, u'x') + u" end\n", true,
            {{std::u16string(600, u'x') + u" end", 2}}},
    };
    for (const Case& c : cases) {
        const WrittenBook book = Write(c.text, c.everyLine);
        EXPECT_EQ(book.headings, c.headings) << c.what;
        // The mark itself never reaches the book's text.
        for (const std::u16string& paragraph : book.paragraphs)
            EXPECT_EQ(paragraph.find(kMark), std::u16string::npos) << c.what;
    }
}

TEST(HeadingMarks, LineAnalysisStartsAParagraphAtAndAfterAMarkedLine)
{
    // Three lines of equal indentation would be one paragraph; the marked
    // middle line splits them into three.
    Utf16Source source(u"first line\n" + std::u16string(1, kMark) + u"Title\nthird line\nfourth line\n");
    LumLineScan scan = LumLineScanner::Scan(source, false, nullptr);
    LumParagraphAnalyzer::Analyze(scan.lines);
    ASSERT_EQ(scan.lines.size(), 4u);
    std::vector<bool> heading;
    std::vector<bool> marks;
    for (const LumSourceLine& line : scan.lines) {
        heading.push_back(line.heading);
        marks.push_back(line.paragraphMark);
    }
    EXPECT_EQ(heading, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(marks, (std::vector<bool>{false, true, true, false}));
}

TEST(HeadingMarks, RawControlCharacterIsNoMark)
{
    // A byte 3 in a plain text is dropped by the decoder, like the
    // preformatted marks, so the line is no heading.
    TempDir dir;
    const std::string bytes = "text\n\x03Heading words here\nmore\n";
    WriteAllBytes(dir.Path() / "raw.txt", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (const int codePage : {1252, 65001}) {
        LumFile file;
        file.Attach(PlatformOpenFile(dir.File("raw.txt"), false), 16, 2);
        LumPlainDecoder decoder;
        decoder.Attach(&file);
        decoder.SetCodePage(codePage);
        std::u16string text;
        for (int64_t position = 0; position < decoder.Size();)
            text.push_back(decoder.DecodePlain(position));
        EXPECT_EQ(text, u"text\nHeading words here\nmore\n") << codePage;
        const LumLineScan scan = LumLineScanner::Scan(decoder, false, nullptr);
        for (const LumSourceLine& line : scan.lines)
            EXPECT_FALSE(line.heading) << codePage;
    }
}

}  // namespace
