// Excerpts as bookmarks and the contents list read them (where they stop,
// the tab of a paragraph start, words split over runs), and the contents
// rows made from heading records, including records that do not fit the
// book.
#include "layout/LumBookmarkExcerpt.h"
#include "layout/LumContents.h"
#include "layout/LumMemoryBookText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kStart = LumMemoryBookText::kTextStart;

std::string Narrow(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

class ExcerptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LumMemoryBookText::Builder b(book_);
        b.Paragraph().Line(u"Chapter One");
        b.Paragraph().Line(u"It was a  dark").Line(u"and stormy night.");
        b.Finish();
    }
    uint32_t End() { return book_.ParagIndex().back(); }
    LumMemoryBookText book_;
};

TEST_F(ExcerptTest, ReadsRunsAcrossSpacesAndLines)
{
    const std::vector<uint32_t>& p = book_.ParagIndex();
    struct Case {
        const char* what;
        uint32_t from;
        uint32_t end;
        size_t length;
        const char* excerpt;
    } const cases[] = {
        {"the paragraph's tab is dropped", p[0], End(), 256, "Chapter One It was a dark and stormy night."},
        {"to the paragraph's end", p[1], p[2], 256, "It was a dark and stormy night."},
        {"whole runs until the length is reached", p[1], End(), 5, "It was"},
        {"at the end of the text nothing is left", End(), End(), 256, ""},
        {"a space run before the first word", p[1] + 7, End(), 256, "was a dark and stormy night."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(LumBookmarkExcerpt::Read(book_, c.from, c.end, c.length)), c.excerpt) << c.what;
}

TEST_F(ExcerptTest, NearTheEndTheExcerptIsShort)
{
    // The last run ("night.", a length byte and six units) ends at the
    // final line break.
    const uint32_t last = End() - 2 - 13;
    EXPECT_EQ(Narrow(LumBookmarkExcerpt::Read(book_, last, End())), "night.");
    // From the last line break only: empty.
    EXPECT_EQ(LumBookmarkExcerpt::Read(book_, End() - 2, End()), u"");
}

TEST(LumContents, RowsFromHeadingRecords)
{
    LumMemoryBookText book;
    LumMemoryBookText::Builder b(book);
    b.Paragraph().Line(u"CHAPTER 1");
    b.Paragraph().Line(u"Text of the first chapter.");
    b.Paragraph().Line(u"CHAPTER 2");
    b.Paragraph().Line(u"Text of the second chapter.");
    b.Finish();
    const std::vector<uint32_t>& p = book.ParagIndex();
    // Out of order, one twice, and one past the paragraph table.
    const std::vector<LumHeading> headings = {{2, 2}, {0, 2}, {2, 2}, {4, 1}, {400, 1}};
    const std::vector<LumContentsRow> rows = LumContents::Build(book, headings);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].paragraph, 0u);
    EXPECT_EQ(rows[0].offset, p[0]);
    EXPECT_EQ(Narrow(rows[0].text), "CHAPTER 1");
    EXPECT_EQ(rows[1].paragraph, 2u);
    EXPECT_EQ(rows[1].offset, p[2]);
    EXPECT_EQ(Narrow(rows[1].text), "CHAPTER 2");

    struct Case {
        uint32_t position;
        int row;
    } const cases[] = {
        {p[0], 0},
        {p[1], 0},
        {p[2] - 1, 0},
        {p[2], 1},
        {p[4] - 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LumContents::RowAtOrBefore(rows, c.position), c.row) << c.position;
    EXPECT_EQ(LumContents::RowAtOrBefore(rows, kStart - 1), -1);
    EXPECT_EQ(LumContents::RowAtOrBefore({}, p[2]), -1);
}

TEST(LumContents, LongHeadingsAreCutAfterWholeRuns)
{
    LumMemoryBookText book;
    LumMemoryBookText::Builder b(book);
    std::u16string line;
    for (int i = 0; i < 60; ++i)
        line += u"word ";
    b.Paragraph().Line(line);
    b.Finish();
    const std::vector<LumContentsRow> rows = LumContents::Build(book, {{0, 60}});
    ASSERT_EQ(rows.size(), 1u);
    // 24 words and their spaces make 119 characters; the 25th ends the row.
    EXPECT_EQ(rows[0].text.size(), 124u);
    EXPECT_EQ(rows[0].text.substr(0, 10), u"word word ");
}

}  // namespace
