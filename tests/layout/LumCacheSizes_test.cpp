// The "Cache, pages" list and the hand-over of the options to the layout.
#include "layout/LumCacheSizes.h"
#include "layout/LumLayoutInputs.h"
#include "layout/LumLayoutOptions.h"
#include "settings/LumOptions.h"

#include <gtest/gtest.h>

namespace {

// Index 0 gives 1 page, 4 gives 6 and 15 gives 256. An index outside the list (16, -1) falls back
// to 1 page, and with the second argument false any index gives 1.
TEST(LumCacheSizes, PagesAndEstimates)
{
    EXPECT_EQ(LumCacheSizes::PagesForIndex(0, true), 1);
    EXPECT_EQ(LumCacheSizes::PagesForIndex(4, true), 6);
    EXPECT_EQ(LumCacheSizes::PagesForIndex(15, true), 256);
    EXPECT_EQ(LumCacheSizes::PagesForIndex(16, true), 1);
    EXPECT_EQ(LumCacheSizes::PagesForIndex(-1, true), 1);
    EXPECT_EQ(LumCacheSizes::PagesForIndex(15, false), 1);  // Speed uses the first entry
    // 8 bytes per pixel and page, rounded to megabytes, at least 1.
    EXPECT_EQ(LumCacheSizes::EstimateMegabytes(1920, 1080, 1), 16);
    // 1920 × 1080 × 8 bytes is 16,588,800, about 15.8 MB, so 16. Times 256 it is 4,246,732,800,
    // exactly 4050 MB. 10 × 10 × 8 is 800 bytes, which rounds to 0 and is raised to 1.
    EXPECT_EQ(LumCacheSizes::EstimateMegabytes(1920, 1080, 256), 4050);
    EXPECT_EQ(LumCacheSizes::EstimateMegabytes(10, 10, 1), 1);
    // Pages are padded to three characters and megabytes to four, so both entries line up in the
    // list.
    EXPECT_EQ(LumCacheSizes::EntryText(0, 1920, 1080), u"  1 -   16 MB");
    EXPECT_EQ(LumCacheSizes::EntryText(15, 1920, 1080), u"256 - 4050 MB");
}

TEST(LumLayoutOptions, CopiesTheCurrentFontKind)
{
    // The figures agree with points × 4/3 rounded: 26 gives 34.67 → 35, 12 gives 16, 104 gives
    // 138.67 → 139.
    EXPECT_EQ(LumLayoutOptions::PointsToPixels(26), 35);
    EXPECT_EQ(LumLayoutOptions::PointsToPixels(12), 16);
    EXPECT_EQ(LumLayoutOptions::PointsToPixels(26 * 4), 139);
    LumOptions options;
    options.SetAntialiasing(Antialiasing::X3);
    LumLayoutInputs in;
    in.surface = LumSurfaceSize{640, 480};
    in.directXActive = true;
    // With X3 antialiasing the font height is taken from 26 points scaled by the supersampling
    // factor 3.
    LumLayoutOptions::Copy(options, in);
    EXPECT_EQ(in.supersampling.Factor(), 3);
    EXPECT_EQ(in.font.name, u"Comic Sans MS");
    EXPECT_EQ(in.font.pixelHeight, LumLayoutOptions::PointsToPixels(26 * 3));
    EXPECT_FALSE(in.font.fixedPitch);
    EXPECT_EQ(in.margin, 5);
    EXPECT_EQ(in.lineIntervalAdj, -8);
    EXPECT_EQ(in.paragInterval, 8);
    EXPECT_EQ(in.colours.background, 0xA4BBB8u);
    EXPECT_EQ(in.formatting, LumFormatting::FullHyphen);
    EXPECT_TRUE(in.Dehyphenate());
    options.SetProportional(false);
    options.SetPriorityQuality(false);  // Speed: no antialiasing, one page
    // The second Copy overwrites the font, margin, line interval, text colour and cache pages
    // after both switches.
    LumLayoutOptions::Copy(options, in);
    EXPECT_EQ(in.supersampling.Factor(), 1);
    EXPECT_EQ(in.font.name, u"Lucida Console");
    EXPECT_TRUE(in.font.fixedPitch);
    EXPECT_EQ(in.margin, 15);
    EXPECT_EQ(in.lineIntervalAdj, 4 - 8);
    EXPECT_EQ(in.colours.text, 0x4A3800u);
    EXPECT_EQ(in.cachePages, 1);
    // What belongs to the window is left alone.
    EXPECT_EQ(in.surface, (LumSurfaceSize{640, 480}));
    EXPECT_TRUE(in.directXActive);
}

}  // namespace
