// Places in a book as percentages: the rounding to tenths and the shortest
// written form with the user's decimal separator.
#include "books/LumPercentText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

TEST(LumPercentText, TenthsOfTheTextArea)
{
    // A text area from 40 to 1040: every offset is a tenth of a percent.
    struct Case {
        int64_t offset;
        const char* point;
        const char* comma;
    } const cases[] = {
        {540, "50%", "50%"},
        {41, "0.1%", "0,1%"},
        {40, "0%", "0%"},
        {43, "0.3%", "0,3%"},
        {165, "12.5%", "12,5%"},
        {1039, "99.9%", "99,9%"},
        {1040, "100%", "100%"},
        // A stored offset before the text start (a damaged record) stays
        // readable.
        {39, "-0.1%", "-0,1%"},
    };
    for (const Case& c : cases) {
        const int64_t tenths = LumPercentText::Tenths(c.offset, 40, 1040);
        EXPECT_EQ(Narrow(LumPercentText::Text(tenths, u'.')), c.point) << c.offset;
        EXPECT_EQ(Narrow(LumPercentText::Text(tenths, u',')), c.comma) << c.offset;
    }
}

TEST(LumPercentText, RoundsHalfUpAndSurvivesAnEmptyText)
{
    // 1 of 3000 is 0.0333...% (0.3 tenths) and 2 of 3000 is 0.0666...%.
    EXPECT_EQ(LumPercentText::Tenths(1, 0, 3000), 0);
    EXPECT_EQ(LumPercentText::Tenths(2, 0, 3000), 1);
    // Half a tenth goes up.
    EXPECT_EQ(LumPercentText::Tenths(1, 0, 2000), 1);
    EXPECT_EQ(LumPercentText::Tenths(40, 40, 40), 0);
    EXPECT_EQ(LumPercentText::Tenths(50, 40, 30), 0);
    // Offsets near the 32-bit limit do not overflow.
    EXPECT_EQ(Narrow(LumPercentText::Text(LumPercentText::Tenths(0x7FFFFFFF, 40, 0x7FFFFFFF), u'.')), "100%");
}

}  // namespace
