/*
 * Tests LumBookmark as a list kept sorted by offset with at most one bookmark per offset, together
 * with its strict neighbour lookups for stepping from one bookmark to the next.
 */
#include "books/LumBookmark.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Collects the offsets in list order, which is what the ordering checks compare.
std::vector<int32_t> Offsets(const LumBookmark& list)
{
    std::vector<int32_t> out;
    for (const auto& b : list.Items())
        out.push_back(b.offset);
    return out;
}

TEST(LumBookmark, KeepsOffsetsAscendingAndUnique)
{
    LumBookmark list;
    EXPECT_TRUE(list.AddBookmark(500, u"middle"));
    EXPECT_TRUE(list.AddBookmark(40, u"start"));
    EXPECT_TRUE(list.AddBookmark(900, u"end"));
    // A negative offset is accepted and sorts first.
    EXPECT_TRUE(list.AddBookmark(-5, u"before"));
    // The second bookmark at one offset changes nothing, not even the name.
    EXPECT_FALSE(list.AddBookmark(500, u"other"));
    EXPECT_EQ(Offsets(list), (std::vector<int32_t>{-5, 40, 500, 900}));
    EXPECT_EQ(list.Find(500)->name, u"middle");
    EXPECT_EQ(list.Find(501), nullptr);

    // RemoveBookmark reports whether anything was removed, so a second removal at 40 returns
    // false.
    EXPECT_TRUE(list.RemoveBookmark(40));
    EXPECT_FALSE(list.RemoveBookmark(40));
    EXPECT_EQ(Offsets(list), (std::vector<int32_t>{-5, 500, 900}));
    list.ClearBookmarks();
    EXPECT_TRUE(list.Empty());
}

TEST(LumBookmark, FindsNeighboursForStepping)
{
    LumBookmark list;
    list.AddBookmark(100, u"a");
    list.AddBookmark(200, u"b");
    // FirstAfter excludes its own offset: from 100 it finds 200, and past the last bookmark it
    // returns null.
    EXPECT_EQ(list.FirstAfter(99)->offset, 100);
    EXPECT_EQ(list.FirstAfter(100)->offset, 200);
    EXPECT_EQ(list.FirstAfter(200), nullptr);
    // LastBefore also excludes its offset: from 200 it finds 100, and from 100 it returns null.
    EXPECT_EQ(list.LastBefore(201)->offset, 200);
    EXPECT_EQ(list.LastBefore(200)->offset, 100);
    EXPECT_EQ(list.LastBefore(100), nullptr);
}

} // namespace
