// The "Cache, pages" list and the hand-over of the options to the layout.
#include "layout/LumCacheSizes.h"
#include "layout/LumLayoutOptions.h"
#include "layout/LumRenderParag.h"
#include "settings/LumOptions.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(LumCacheSizes::EstimateMegabytes(1920, 1080, 256), 4050);
    EXPECT_EQ(LumCacheSizes::EstimateMegabytes(10, 10, 1), 1);
    EXPECT_EQ(LumCacheSizes::EntryText(0, 1920, 1080), u"  1 -   16 MB");
    EXPECT_EQ(LumCacheSizes::EntryText(15, 1920, 1080), u"256 - 4050 MB");
}

TEST(LumLayoutOptions, CopiesTheCurrentFontKind)
{
    EXPECT_EQ(LumLayoutOptions::PointsToPixels(26), 35);
    EXPECT_EQ(LumLayoutOptions::PointsToPixels(12), 16);
    EXPECT_EQ(LumLayoutOptions::PointsToPixels(26 * 4), 139);
    LumOptions options;
    options.SetAntialiasing(Antialiasing::X3);
    LumRenderParag view;
    LumLayoutOptions::Copy(options, view);
    EXPECT_EQ(view.A, 3);
    EXPECT_EQ(view.FontRequest.name, u"Comic Sans MS");
    EXPECT_EQ(view.FontRequest.pixelHeight, LumLayoutOptions::PointsToPixels(26 * 3));
    EXPECT_FALSE(view.FontRequest.fixedPitch);
    EXPECT_EQ(view.Margin, 5);
    EXPECT_EQ(view.LineIntervalAdj, -8);
    EXPECT_EQ(view.ParagInterval, 8);
    EXPECT_EQ(view.BackgroundColour, 0xA4BBB8u);
    EXPECT_TRUE(view.Dehyphenate);
    options.SetProportional(false);
    options.SetPriorityQuality(false);  // Speed: no antialiasing, one page
    LumLayoutOptions::Copy(options, view);
    EXPECT_EQ(view.A, 1);
    EXPECT_EQ(view.FontRequest.name, u"Lucida Console");
    EXPECT_TRUE(view.FontRequest.fixedPitch);
    EXPECT_EQ(view.Margin, 15);
    EXPECT_EQ(view.LineIntervalAdj, 4 - 8);
    EXPECT_EQ(view.FontColour, 0x4A3800u);
    EXPECT_EQ(view.CachePages, 1);
}

}  // namespace
