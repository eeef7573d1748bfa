#include "books/DetectHeadings.h"
#include "books/LumBookFile.h"
#include "books/LumBookRecords.h"
#include "storage/LumOpt.h"
#include "support/TestSupport.h"

#include "BookTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct HeadingCase {
    std::u16string paragraph;
    int32_t words;  // 0: not a heading
};

// Writes every case as a paragraph of its own (separated by empty lines)
// and returns the detected word count per case.
std::vector<int32_t> Detect(const std::vector<HeadingCase>& cases, bool everyLineParagraph = false)
{
    std::u16string text;
    for (const auto& c : cases)
        text += c.paragraph + u"\r\n\r\n";
    TempDir dir;
    EXPECT_EQ(WriteTextBook(text, dir.File("h.book"), everyLineParagraph), LumWriteResult::Written);
    LumBookFile book;
    EXPECT_EQ(book.Open(dir.File("h.book")), LumBookOpenResult::Opened);
    std::map<uint32_t, int32_t> found;
    for (const auto& h : book.Headings())
        found[h.paragraph] = h.words;
    std::vector<int32_t> words;
    // Without "every line" each case is one paragraph; with it, each case
    // and its empty line are two, after the empty paragraph 0.
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto paragraph = uint32_t(everyLineParagraph ? 1 + 2 * i : i);
        words.push_back(found.count(paragraph) ? found[paragraph] : 0);
    }
    return words;
}

TEST(DetectHeadings, TitleLikeParagraphs)
{
    const std::vector<HeadingCase> cases = {
        {u"CHAPTER 12", 2},
        {u"Chapter one.", 0},
        {u"Prologue", 0},
        {u"12", 1},
        {u"1.", 1},
        {u"IV", 0},
        {u"PART II", 2},
        {u"THE BOOK OF EXODUS", 4},
        {u"one two three four five", 5},
        {u"one two three four five six", 0},
        {u"What now?", 0},
        {u"Wait for me:", 0},
        // Only later words can end a sentence; a first word with a stop
        // does not.
        {u"Note: later", 2},
        {u"- Hello there", 0},
        {u"- 12 chairs", 2},
        {u"-", 0},
        {u"- 7", 1},
        {u"Intermission -", 2},
        // Only the first source line of a paragraph is read.
        {u"Part 3\r\nwhere the text goes on, and on, and on", 2},
        {u"    Indented title", 2},
    };
    const auto words = Detect(cases);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(words[i], cases[i].words) << std::string(cases[i].paragraph.begin(), cases[i].paragraph.end());
}

TEST(DetectHeadings, WorksWhenEveryLineIsAParagraph)
{
    const std::vector<HeadingCase> cases = {{u"CHAPTER 3", 2}, {u"A plain sentence here.", 0}, {u"7", 1}};
    const auto words = Detect(cases, true);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(words[i], cases[i].words) << i;
}

TEST(DetectHeadings, ParagraphStartingWithALineBreakIsNotAHeading)
{
    // Preformatted text makes the empty line its own paragraph, whose first
    // item is a line break; the next paragraph is a heading.
    TempDir dir;
    ASSERT_EQ(WriteTextBook(u"\r\nCHAPTER 9\r\n", dir.File("b.book"), true), LumWriteResult::Written);
    LumBookFile book;
    ASSERT_EQ(book.Open(dir.File("b.book")), LumBookOpenResult::Opened);
    ASSERT_EQ(book.ParagraphCount(), 3u);  // empty, the empty line, CHAPTER 9
    const auto headings = book.Headings();
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].paragraph, 2u);
    EXPECT_EQ(HeadingWords(book.File(), book.ParagIndex()[1], book.ParagIndex()[2]), 0);
}

TEST(DetectHeadings, WhileWritingAndFromTheFileAgree)
{
    // The writer finds headings as its items leave the encoder; an open
    // finds them in the file. Texts past the encoder's buffer (64 KiB) make
    // paragraphs straddle the pieces it hands over.
    std::u16string big;
    for (int i = 0; i < 3000; ++i) {
        big += u"CHAPTER " + std::u16string(1, char16_t(u'0' + i % 10)) + u"\r\n\r\n";
        big += u"    Some words of a paragraph that goes on. And on\r\n";
        big += (i % 3 == 0 ? u"- 12 chairs\r\n" : u"- a reply\r\n");
        big += (i % 7 == 0 ? std::u16string(300, u'x') + u"\r\n\r\n" : u"\r\n");
    }
    const std::vector<std::pair<std::u16string, bool>> texts = {
        {big, false}, {big, true}, {u"\r\n\r\nA B\r\n", true}, {u"- 1\n2\n\n\n", false}};
    for (const auto& [text, everyLine] : texts) {
        TempDir dir;
        ASSERT_EQ(WriteTextBook(text, dir.File("s.book"), everyLine), LumWriteResult::Written);
        LumBookFile book;
        ASSERT_EQ(book.Open(dir.File("s.book")), LumBookOpenResult::Opened);
        std::vector<std::pair<uint32_t, int32_t>> written;
        for (const auto& h : book.Headings())
            written.emplace_back(h.paragraph, h.words);
        FindHeadings(book.File(), *book.Options(), book.ParagIndex(), 0, 1, nullptr);
        std::vector<std::pair<uint32_t, int32_t>> found;
        for (const auto& h : book.Headings())
            found.emplace_back(h.paragraph, h.words);
        EXPECT_EQ(written, found) << text.size() << " " << everyLine;
        EXPECT_FALSE(written.empty());
    }
}

} // namespace
