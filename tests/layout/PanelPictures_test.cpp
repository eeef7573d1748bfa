// The pixel work behind the options panel's painted buttons: the unused
// edge colour, the reduction of the supersampled font sample, where the
// sample's letters stand and which colour each takes, and the placing of
// the sample on its button.
#include "layout/DownsampleBitmap.h"
#include "layout/FindUnusedColor.h"
#include "layout/LumFontSample.h"

#include <gtest/gtest.h>

#include <set>

namespace {

LumBitmap24 Filled(int width, int height, Colour colour)
{
    LumBitmap24 bitmap(width, height);
    FillPixels(bitmap, LumPixelRect{0, 0, width, height}, colour);
    return bitmap;
}

TEST(FindUnusedColor, GivesTheSmallestColourTheRectangleLacks)
{
    LumBitmap24 bitmap = Filled(4, 2, 0x123456);
    EXPECT_EQ(FindUnusedColor(bitmap, {0, 0, 4, 2}), Colour(0));

    // Black, 1 and 2 taken: 3 is the first free one.
    SetPixelColour(bitmap, 0, 0, 0);
    SetPixelColour(bitmap, 1, 0, 1);
    SetPixelColour(bitmap, 2, 1, 2);
    EXPECT_EQ(FindUnusedColor(bitmap, {0, 0, 4, 2}), Colour(3));
    // Only what lies inside the rectangle counts: without column 0 black is
    // free again.
    EXPECT_EQ(FindUnusedColor(bitmap, {1, 0, 4, 2}), Colour(0));
    // A rectangle reaching past the bitmap is cut to it.
    EXPECT_EQ(FindUnusedColor(bitmap, {-5, -5, 100, 100}), Colour(3));
    // An empty rectangle uses no colour.
    EXPECT_EQ(FindUnusedColor(bitmap, {2, 0, 2, 2}), Colour(0));
}

TEST(FindUnusedColor, NothingWhenEveryColourOccurs)
{
    // 4096 x 4096 pixels hold each of the 2^24 colours once.
    constexpr int kSide = 4096;
    LumBitmap24 bitmap(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < kSide; ++x) {
            const Colour c = Colour(y) * kSide + Colour(x);
            row[x * 3] = uint8_t(c >> 16);
            row[x * 3 + 1] = uint8_t(c >> 8);
            row[x * 3 + 2] = uint8_t(c);
        }
    }
    EXPECT_FALSE(FindUnusedColor(bitmap, {0, 0, kSide, kSide}).has_value());
    // The last colour missing is found although it is the largest.
    SetPixelColour(bitmap, kSide - 1, kSide - 1, 0);
    EXPECT_EQ(FindUnusedColor(bitmap, {0, 0, kSide, kSide}), Colour(0xFFFFFF));
}

TEST(FindUnusedColor, EdgeColumnsTakeAColourUnusedBetweenThem)
{
    // A swatch of black with a caption pixel of colour 1: the edges become
    // 2, which the bottom-left pixel then makes transparent alone.
    LumBitmap24 swatch = LumFontSample::SwatchBackground(0x000000, 97, 13);
    SetPixelColour(swatch, 5, 5, 1);
    ASSERT_TRUE(MarkEdgeColumns(swatch));
    for (int y = 0; y < 13; ++y) {
        EXPECT_EQ(PixelColour(swatch, 0, y), Colour(2));
        EXPECT_EQ(PixelColour(swatch, 96, y), Colour(2));
    }
    int edgeColoured = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 1; x < 96; ++x)
            edgeColoured += PixelColour(swatch, x, y) == 2 ? 1 : 0;
    EXPECT_EQ(edgeColoured, 0);
    EXPECT_EQ(PixelColour(swatch, 1, 0), Colour(0));
    EXPECT_EQ(PixelColour(swatch, 95, 12), Colour(0));
}

TEST(DownsampleBitmap, AveragesEachBlockPerChannel)
{
    struct Case {
        int factor;
        int width;
        int height;
    };
    // The sample's height is a multiple of the factor, its width the
    // button's; a 9-row picture at factor 4 also tests a partial last block
    // that is not part of the result.
    const Case cases[] = {{2, 8, 6}, {3, 9, 9}, {4, 8, 8}, {4, 12, 9}};
    for (const Case& c : cases) {
        LumBitmap24 source(c.width, c.height);
        // Distinct values per pixel and channel.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                SetPixelColour(source, x, y,
                    Colour((x * 7 + y * 3) & 0xFF) | (Colour((x + y * 11) & 0xFF) << 8)
                        | (Colour((255 - x * y) & 0xFF) << 16));
        const LumBitmap24 reduced = DownsampleBitmap(source, c.factor);
        ASSERT_EQ(reduced.width, c.width / c.factor) << c.factor;
        ASSERT_EQ(reduced.height, c.height / c.factor) << c.factor;
        for (int ry = 0; ry < reduced.height; ++ry)
            for (int rx = 0; rx < reduced.width; ++rx)
                for (int channel = 0; channel < 3; ++channel) {
                    int sum = 0;
                    for (int dy = 0; dy < c.factor; ++dy)
                        for (int dx = 0; dx < c.factor; ++dx)
                            sum += source.Row(ry * c.factor + dy)[(rx * c.factor + dx) * 3 + channel];
                    EXPECT_EQ(reduced.Row(ry)[rx * 3 + channel], sum / (c.factor * c.factor))
                        << "factor " << c.factor << " at " << rx << "," << ry << " channel " << channel;
                }
    }
}

TEST(DownsampleBitmap, TruncatesAndLeavesFactorOneAlone)
{
    // One white sample among four black ones: 255 / 4 = 63.75 reads 63.
    LumBitmap24 source(2, 2);
    SetPixelColour(source, 1, 1, 0xFFFFFF);
    const LumBitmap24 reduced = DownsampleBitmap(source, 2);
    EXPECT_EQ(PixelColour(reduced, 0, 0), Colour(0x3F3F3F));
    const LumBitmap24 same = DownsampleBitmap(source, 1);
    EXPECT_EQ(same.pixels, source.pixels);
}

TEST(LumFontSample, LettersAdvanceByWidthAndKerningAtLeastOne)
{
    const auto width10 = [](char16_t) { return 10; };
    struct Case {
        int kerning;
        int step;
    };
    // -1000 is the fixed-width family's lowest kerning: still one pixel on.
    const Case cases[] = {{0, 10}, {3, 13}, {-9, 1}, {-10, 1}, {-1000, 1}};
    for (const Case& c : cases) {
        const auto letters = LumFontSample::PlanLetters(1000, c.kerning, width10);
        ASSERT_EQ(letters.size(), LumFontSample::kText.size());
        for (size_t i = 0; i < letters.size(); ++i) {
            EXPECT_EQ(letters[i].c, LumFontSample::kText[i]);
            EXPECT_EQ(letters[i].x, int(i) * c.step) << "kerning " << c.kerning << " letter " << i;
        }
    }
    // The proportional family asks each letter's own width.
    const auto narrowLower = [](char16_t c) { return c >= u'a' ? 4 : 9; };
    const auto letters = LumFontSample::PlanLetters(1000, 0, narrowLower);
    EXPECT_EQ(letters[1].x, 9);
    EXPECT_EQ(letters[2].x, 13);
    EXPECT_EQ(letters[3].x, 22);
}

TEST(LumFontSample, FirstLetterThenHeadingUntilTwoFifthsThenText)
{
    using LumFontSample::LetterRole;
    // Width 100: the heading colour lasts while x <= 40. Letters stand at 0,
    // 10, 20 ...: letters at 0..40 (five) are first letter and heading, the
    // one at 50 is text.
    const auto letters = LumFontSample::PlanLetters(100, 0, [](char16_t) { return 10; });
    EXPECT_EQ(letters[0].role, LetterRole::FirstLetter);
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(letters[i].role, LetterRole::Heading) << i;
    for (size_t i = 5; i < letters.size(); ++i)
        EXPECT_EQ(letters[i].role, LetterRole::Text) << i;

    // A wide first letter passes the mark at once: letter 2 keeps the
    // heading colour all the same, letter 3 takes the text colour.
    const auto wide = LumFontSample::PlanLetters(100, 0, [](char16_t c) { return c == u'A' ? 80 : 5; });
    EXPECT_EQ(wide[0].role, LetterRole::FirstLetter);
    EXPECT_EQ(wide[1].role, LetterRole::Heading);
    EXPECT_EQ(wide[2].role, LetterRole::Text);
    // Once text, always text, even if kerning were to bring x back (it
    // cannot: every step is at least one pixel).
    for (size_t i = 2; i < wide.size(); ++i)
        EXPECT_EQ(wide[i].role, LetterRole::Text);
}

TEST(LumFontSample, WorkHeightIsAMultipleOfTheFactor)
{
    struct Case {
        int text;
        int factor;
        int height;
    };
    const Case cases[] = {{33, 1, 33}, {33, 2, 34}, {33, 3, 33}, {33, 4, 36}, {0, 4, 0}, {1, 4, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(LumFontSample::WorkHeight(c.text, c.factor), c.height) << c.text << " " << c.factor;
}

TEST(LumFontSample, SampleIsCentredOnTheButtonAndCut)
{
    constexpr int kWidth = 97;
    constexpr int kHeight = 57;
    constexpr Colour kBackground = 0x00A0B0;
    struct Case {
        int sampleHeight;
        int top;  // 57 div 2 - h div 2
    };
    // Small, exactly fitting and too tall samples: a 101-row sample starts
    // at row -22, so its rows 22..78 show.
    const Case cases[] = {{11, 23}, {20, 18}, {57, 0}, {101, -22}};
    for (const Case& c : cases) {
        LumBitmap24 sample(kWidth - 2, c.sampleHeight);
        // Each sample row remembers its number in red, its column in green.
        for (int y = 0; y < c.sampleHeight; ++y)
            for (int x = 0; x < kWidth - 2; ++x)
                SetPixelColour(sample, x, y, Colour(y + 1) | (Colour(x) << 8) | 0x800000);
        const LumBitmap24 button = LumFontSample::PlaceOnButton(sample, kBackground, kWidth, kHeight);
        ASSERT_EQ(button.width, kWidth);
        ASSERT_EQ(button.height, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            const int row = y - c.top;
            for (int x = 1; x < kWidth - 1; ++x) {
                const Colour want = row >= 0 && row < c.sampleHeight ? Colour(row + 1) | (Colour(x - 1) << 8) | 0x800000
                                                                     : kBackground;
                ASSERT_EQ(PixelColour(button, x, y), want) << "height " << c.sampleHeight << " at " << x << "," << y;
            }
        }
        // The edges take a colour found nowhere between them.
        std::set<Colour> inside;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 1; x < kWidth - 1; ++x)
                inside.insert(PixelColour(button, x, y));
        const Colour edge = PixelColour(button, 0, kHeight - 1);
        EXPECT_EQ(inside.count(edge), 0u);
        EXPECT_EQ(PixelColour(button, kWidth - 1, 0), edge);
    }
}

}  // namespace
