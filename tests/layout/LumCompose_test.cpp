// Frame composition: background, words, selection band, crop, the
// teleprompter mirror, the end marker, and the wave presentation.
#include "LayoutFixture.h"

#include "layout/LumBitmap24.h"

#include <gtest/gtest.h>

namespace {

using Fx = LayoutFixture;

uint32_t Pixel(const LumBitmap24& b, int x, int y)
{
    const uint8_t* p = b.Row(y) + 3 * x;
    return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
}

int CountColour(const LumBitmap24& b, int y, uint32_t colour)
{
    int n = 0;
    for (int x = 0; x < b.width; ++x)
        n += Pixel(b, x, y) == colour;
    return n;
}

struct ComposeFixture : Fx {
    LumBitmap24 frame;
    ComposeFixture()
    {
        view.Width = 400;
        view.Height = 200;
        view.Alignment = LumAlignment::Left;
        auto b = Build();
        for (int i = 0; i < 12; ++i)
            b.Paragraph().Line(u"Lorem ipsum dolor sit amet");
        b.Finish();
        frame.Resize(view.Width, view.Height);
    }
    void Draw(bool crop = false) { view.DrawRows(frame, 0, crop, 0, 0, 0, view.Height); }
};

TEST(LumCompose, WordsAreBlendedInTheirColours)
{
    ComposeFixture fx;
    fx.Layout(0, 0);
    fx.Draw();
    const LumRenderLineObject* l = fx.view.ScreenLines.front().Line;
    // The box font inks rows 2..17 of the cell, drawn 2 rows below the top.
    const int inkRow = l->Y + l->ExtraTop + 10;
    EXPECT_GT(CountColour(fx.frame, inkRow, Fx::kText), 50);
    EXPECT_GT(CountColour(fx.frame, inkRow, Fx::kFirst), 0);
    // Above the first line there is only background.
    EXPECT_EQ(CountColour(fx.frame, 0, Fx::kBack), fx.view.Width);
}

TEST(LumCompose, SelectionBandSpansTheSelectedWords)
{
    ComposeFixture fx;
    fx.Layout(0, 0);
    LumRenderLineObject* l = fx.view.ScreenLines.front().Line;
    fx.view.SelFirst = &l->Words[2];
    fx.view.SelLast = &l->Words[3];
    fx.Draw();
    const int row = l->Y + l->ExtraTop;  // glyph box top: no ink there
    const int left = l->Words[2].X;
    const int right = l->Words[3].X + l->Words[3].W;
    for (int x = 0; x < fx.view.Width; ++x) {
        const bool inside = x >= left && x < right;
        EXPECT_EQ(Pixel(fx.frame, x, row) == fx.view.SelectionColour, inside) << x;
    }
    // Rows outside the line's glyph box carry no band.
    EXPECT_EQ(CountColour(fx.frame, l->Y + l->BoxBottom, fx.view.SelectionColour), 0);
}

TEST(LumCompose, CropHidesPartlyVisibleLines)
{
    ComposeFixture fx;
    fx.view.Crop = true;
    fx.Layout(0, -12);  // the first line sticks out over the top
    LumRenderLineObject* first = fx.view.Units.front().FirstLine();
    ASSERT_FALSE(first->WhollyOn(fx.view.Height));
    const int row = first->Y + first->ExtraTop + 16;
    ASSERT_GE(row, 0);
    fx.Draw(true);
    EXPECT_EQ(CountColour(fx.frame, row, Fx::kBack), fx.view.Width);
    fx.Draw(false);
    EXPECT_LT(CountColour(fx.frame, row, Fx::kBack), fx.view.Width);
    // While the text scrolls by itself, cropping is off.
    fx.view.AutoScrollRunning = true;
    fx.Draw(true);
    EXPECT_LT(CountColour(fx.frame, row, Fx::kBack), fx.view.Width);
}

TEST(LumCompose, TeleprompterMirrorsTextButNotTheEndMarker)
{
    ComposeFixture fx;
    fx.view.SelectionColour = 0x00FF00;
    fx.Layout(0, 0);
    LumRenderLineObject* l = fx.view.ScreenLines.front().Line;
    fx.view.SelFirst = fx.view.SelLast = &l->Words[1];
    fx.Draw();
    LumBitmap24 plain = fx.frame;
    fx.view.Teleprompter = true;
    fx.Draw();
    for (int y = 0; y < fx.view.Height; ++y)
        for (int x = 0; x < fx.view.Width; ++x)
            ASSERT_EQ(Pixel(fx.frame, x, y), Pixel(plain, fx.view.Width - 1 - x, y)) << x << "," << y;

    // Move the end of the book up: "THE END" half a surface below the last
    // line, drawn the same way round in both modes.
    fx.view.GoTo(UINT32_MAX, 0);
    LumRenderLineObject* last = fx.view.Units.back().LastLine();
    fx.view.Anchor(last, -last->Pitch - 40);
    ASSERT_TRUE(fx.view.Units.back().IsLast);
    const int center = fx.view.Units.back().LastLine()->Y + fx.view.Units.back().LastLine()->Pitch
        + fx.view.Height / 2;
    fx.Draw();
    LumBitmap24 mirrored = fx.frame;
    fx.view.Teleprompter = false;
    fx.Draw();
    EXPECT_GT(CountColour(fx.frame, center, Fx::kText), 20);
    for (int x = 0; x < fx.view.Width; ++x)
        EXPECT_EQ(Pixel(fx.frame, x, center), Pixel(mirrored, x, center));
    // Nothing of it above its 64-pixel box.
    EXPECT_EQ(CountColour(fx.frame, center - 40, Fx::kText), 0);
}

TEST(LumCompose, ClipsWordsAtTheSurfaceEdges)
{
    Fx fx;
    fx.view.Width = 100;
    fx.view.Margin = 0;
    fx.view.Alignment = LumAlignment::Left;
    fx.Build().Run(Fx::Repeat(u'x', 9)).Spaces(1).Run(Fx::Repeat(u'y', 9)).Break().Finish();
    fx.Layout();
    LumBitmap24 frame(100, 50);
    fx.view.DrawRows(frame, 0, false, 0, 0, 0, 50);
    // An offset target: the part that falls outside is not written.
    LumBitmap24 small(60, 50);
    fx.view.DrawRows(small, -40, false, 0, 0, 0, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(Pixel(small, x, y), Pixel(frame, x + 40, y));
}

struct WaveFixture : Fx {
    WaveFixture()
    {
        view.Width = 300;
        view.Height = 600;
        view.AutoMode = LumAutoMode::Wave;
        auto b = Build();
        for (int i = 0; i < 120; ++i)
            b.Paragraph().Line(u"Wave text line");
        b.Finish();
        Layout();
    }
    void Tick(int d)
    {
        LumRenderLineObject* l = view.Units.back().LastLine();
        view.Anchor(l, l->Y + d);
    }
};

TEST(LumWave, TicksMoveTheWaveAndWrapTakesUpTheGap)
{
    WaveFixture fx;
    auto& v = fx.view;
    EXPECT_EQ(v.WavePos, 0);
    for (int i = 0; i < 598; ++i)
        fx.Tick(-1);
    EXPECT_EQ(v.WavePos, 598);
    fx.Tick(-1);
    EXPECT_EQ(v.WavePos, 599);
    const int gap = v.WaveGap;
    EXPECT_GT(gap, 0);
    LumRenderLineObject* probe = v.ScreenLines.back().Line;
    const int yBefore = probe->Y;
    fx.Tick(-1);
    EXPECT_EQ(v.WavePos, 0);
    EXPECT_EQ(probe->Y, yBefore - 1 + gap);
}

TEST(LumWave, LargeMovesResetTheWave)
{
    WaveFixture fx;
    for (int i = 0; i < 50; ++i)
        fx.Tick(-1);
    EXPECT_EQ(fx.view.WavePos, 50);
    fx.Tick(-400);
    EXPECT_EQ(fx.view.WavePos, 0);
    // The text is shown at its layout positions.
    for (auto it = fx.view.WaveLines.begin(); it != fx.view.WaveCursor; ++it) {
        if (it->WaveRow != LumRenderScreenLineWave::kUnplaced) {
            EXPECT_EQ(it->WaveRow, it->Line->Y);
        }
    }
    for (int i = 0; i < 50; ++i)
        fx.Tick(-1);
    fx.Tick(301);
    EXPECT_EQ(fx.view.WavePos, 0);
    fx.Tick(-20);
    fx.Tick(5);
    EXPECT_EQ(fx.view.WavePos, 15);
}

TEST(LumWave, LinesReadEarlierKeepTheirRows)
{
    WaveFixture fx;
    auto& v = fx.view;
    for (int i = 0; i < 100; ++i)
        fx.Tick(-1);
    // Every placed line below the wave is shown at its layout Y plus the
    // wave's distance; lines are never split across the ring.
    for (auto it = v.WaveLines.begin(); it != v.WaveCursor; ++it) {
        if (it->WaveRow == LumRenderScreenLineWave::kUnplaced)
            continue;
        EXPECT_EQ(it->WaveRow, it->Line->Y + v.WavePos);
        EXPECT_LE(it->WaveRow + it->Line->BoxBottom, v.Height);
    }
    ASSERT_TRUE(v.WaveCursor != v.WaveLines.end());
    for (auto it = v.WaveCursor; it != v.WaveLines.end(); ++it) {
        if (it->WaveRow != LumRenderScreenLineWave::kUnplaced) {
            EXPECT_LE(it->WaveRow, v.WavePos);
            EXPECT_GE(it->WaveRow + it->Line->ExtraTop, 0);
        }
    }
}

TEST(LumWave, BarStraddlesTheWrap)
{
    WaveFixture fx;
    fx.Tick(-1);
    ASSERT_EQ(fx.view.WavePos, 1);
    LumBitmap24 frame(fx.view.Width, fx.view.Height);
    fx.view.DrawWaveRows(frame, 0, 0, 0, fx.view.Height);
    EXPECT_EQ(CountColour(frame, fx.view.Height - 1, Fx::kText), fx.view.Width);
    EXPECT_EQ(CountColour(frame, 0, Fx::kText), fx.view.Width);
    EXPECT_LT(CountColour(frame, 1, Fx::kText), fx.view.Width);
    EXPECT_LT(CountColour(frame, fx.view.Height - 2, Fx::kText), fx.view.Width);
}

TEST(LumWave, AboveTheWaveShowsTheFollowingText)
{
    WaveFixture fx;
    for (int i = 0; i < 300; ++i)
        fx.Tick(-1);
    LumBitmap24 frame(fx.view.Width, fx.view.Height);
    fx.view.DrawWaveRows(frame, 0, 0, 0, fx.view.Height);
    // Text both above and below the bar.
    int inkAbove = 0;
    int inkBelow = 0;
    for (int y = 0; y < fx.view.Height; ++y) {
        const int n = CountColour(frame, y, Fx::kText);
        if (y < fx.view.WavePos - fx.view.WaveStep)
            inkAbove += n;
        else if (y >= fx.view.WavePos)
            inkBelow += n;
    }
    EXPECT_GT(inkAbove, 100);
    EXPECT_GT(inkBelow, 100);
    EXPECT_EQ(CountColour(frame, fx.view.WavePos - 1, Fx::kText), fx.view.Width);
}

}  // namespace
