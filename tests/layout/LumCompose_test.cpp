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
        inputs.surface = LumSurfaceSize{400, 200};
        inputs.alignment = LumAlignment::Left;
        auto b = Build();
        for (int i = 0; i < 12; ++i)
            b.Paragraph().Line(u"Lorem ipsum dolor sit amet");
        b.Finish();
        frame.Resize(inputs.surface.width, inputs.surface.height);
    }
    void Draw(bool crop = false) { view.DrawRows(frame, 0, crop, 0, 0, 0, Height()); }
    // Hands over a change that only alters how finished lines are shown.
    void Repaint() { ASSERT_EQ(Apply(), LumLayoutChange::Repaint); }
};

TEST(LumCompose, WordsAreBlendedInTheirColours)
{
    ComposeFixture fx;
    fx.Layout(0, 0);
    fx.Draw();
    const LumRenderLineObject* l = fx.Cache().ScreenLines().front().Line;
    // The box font inks rows 2..17 of the cell, drawn 2 rows below the top.
    const int inkRow = l->Y + l->ExtraTop + 10;
    EXPECT_GT(CountColour(fx.frame, inkRow, Fx::kText), 50);
    EXPECT_GT(CountColour(fx.frame, inkRow, Fx::kFirst), 0);
    // Above the first line there is only background.
    EXPECT_EQ(CountColour(fx.frame, 0, Fx::kBack), fx.Width());
}

TEST(LumCompose, SelectionBandSpansTheSelectedWords)
{
    ComposeFixture fx;
    fx.Layout(0, 0);
    const LumRenderLineObject* l = fx.Cache().ScreenLines().front().Line;
    fx.view.Select(&l->Words[2], &l->Words[3]);
    fx.Draw();
    const uint32_t selection = fx.inputs.colours.selection;
    const int row = l->Y + l->ExtraTop;  // glyph box top: no ink there
    const int left = l->Words[2].X;
    const int right = l->Words[3].X + l->Words[3].W;
    for (int x = 0; x < fx.Width(); ++x) {
        const bool inside = x >= left && x < right;
        EXPECT_EQ(Pixel(fx.frame, x, row) == selection, inside) << x;
    }
    // Rows outside the line's glyph box carry no band.
    EXPECT_EQ(CountColour(fx.frame, l->Y + l->BoxBottom, selection), 0);
}

TEST(LumCompose, CropHidesPartlyVisibleLines)
{
    ComposeFixture fx;
    fx.inputs.crop = true;
    fx.Layout(0, -12);  // the first line sticks out over the top
    LumRenderLineObject* first = fx.FirstUnit().FirstLine();
    ASSERT_FALSE(first->WhollyOn(fx.Height()));
    const int row = first->Y + first->ExtraTop + 16;
    ASSERT_GE(row, 0);
    fx.Draw(true);
    EXPECT_EQ(CountColour(fx.frame, row, Fx::kBack), fx.Width());
    fx.Draw(false);
    EXPECT_LT(CountColour(fx.frame, row, Fx::kBack), fx.Width());
    // While the text scrolls by itself, cropping is off.
    fx.inputs.autoScrollRunning = true;
    fx.Repaint();
    fx.Draw(true);
    EXPECT_LT(CountColour(fx.frame, row, Fx::kBack), fx.Width());
}

TEST(LumCompose, TeleprompterMirrorsTextButNotTheEndMarker)
{
    ComposeFixture fx;
    fx.inputs.colours.selection = 0x00FF00;
    fx.Layout(0, 0);
    const LumRenderLineObject* l = fx.Cache().ScreenLines().front().Line;
    fx.view.Select(&l->Words[1], &l->Words[1]);
    fx.Draw();
    LumBitmap24 plain = fx.frame;
    fx.inputs.teleprompter = true;
    fx.Repaint();
    fx.Draw();
    for (int y = 0; y < fx.Height(); ++y)
        for (int x = 0; x < fx.Width(); ++x)
            ASSERT_EQ(Pixel(fx.frame, x, y), Pixel(plain, fx.Width() - 1 - x, y)) << x << "," << y;

    // Move the end of the book up: "THE END" half a surface below the last
    // line, drawn the same way round in both modes.
    fx.view.GoTo(UINT32_MAX, 0);
    LumRenderLineObject* last = fx.LastUnit().LastLine();
    fx.view.Anchor(last, -last->Pitch - 40);
    ASSERT_TRUE(fx.LastUnit().IsLast);
    const int center = fx.LastUnit().LastLine()->Y + fx.LastUnit().LastLine()->Pitch + fx.Height() / 2;
    fx.Draw();
    LumBitmap24 mirrored = fx.frame;
    fx.inputs.teleprompter = false;
    fx.Repaint();
    fx.Draw();
    EXPECT_GT(CountColour(fx.frame, center, Fx::kText), 20);
    for (int x = 0; x < fx.Width(); ++x)
        EXPECT_EQ(Pixel(fx.frame, x, center), Pixel(mirrored, x, center));
    // Nothing of it above its 64-pixel box.
    EXPECT_EQ(CountColour(fx.frame, center - 40, Fx::kText), 0);
}

TEST(LumCompose, ClipsWordsAtTheSurfaceEdges)
{
    Fx fx;
    fx.inputs.surface.width = 100;
    fx.inputs.margin = 0;
    fx.inputs.alignment = LumAlignment::Left;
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
        inputs.surface = LumSurfaceSize{300, 600};
        inputs.autoMode = LumAutoMode::Wave;
        auto b = Build();
        for (int i = 0; i < 120; ++i)
            b.Paragraph().Line(u"Wave text line");
        b.Finish();
        Layout();
    }
    void Tick(int d) { view.Shift(d, LumShiftFrom::LastLine); }
    int Pos() const { return view.Wave().Pos(); }
};

TEST(LumWave, TicksMoveTheWaveAndWrapTakesUpTheGap)
{
    WaveFixture fx;
    const LumUnitCache& c = fx.Cache();
    EXPECT_EQ(fx.Pos(), 0);
    for (int i = 0; i < 598; ++i)
        fx.Tick(-1);
    EXPECT_EQ(fx.Pos(), 598);
    fx.Tick(-1);
    EXPECT_EQ(fx.Pos(), 599);
    const int gap = fx.view.Wave().Gap();
    EXPECT_GT(gap, 0);
    LumRenderLineObject* probe = c.ScreenLines().back().Line;
    const int yBefore = probe->Y;
    fx.Tick(-1);
    EXPECT_EQ(fx.Pos(), 0);
    EXPECT_EQ(probe->Y, yBefore - 1 + gap);
}

TEST(LumWave, LargeMovesResetTheWave)
{
    WaveFixture fx;
    for (int i = 0; i < 50; ++i)
        fx.Tick(-1);
    EXPECT_EQ(fx.Pos(), 50);
    fx.Tick(-400);
    EXPECT_EQ(fx.Pos(), 0);
    // The text is shown at its layout positions.
    for (auto it = fx.Cache().WaveLines().begin(); it != fx.Cache().WaveCursor(); ++it) {
        if (it->WaveRow != LumRenderScreenLineWave::kUnplaced) {
            EXPECT_EQ(it->WaveRow, it->Line->Y);
        }
    }
    for (int i = 0; i < 50; ++i)
        fx.Tick(-1);
    fx.Tick(301);
    EXPECT_EQ(fx.Pos(), 0);
    fx.Tick(-20);
    fx.Tick(5);
    EXPECT_EQ(fx.Pos(), 15);
}

TEST(LumWave, LinesReadEarlierKeepTheirRows)
{
    WaveFixture fx;
    const LumUnitCache& c = fx.Cache();
    for (int i = 0; i < 100; ++i)
        fx.Tick(-1);
    // Every placed line below the wave is shown at its layout Y plus the
    // wave's distance; lines are never split across the ring.
    for (auto it = c.WaveLines().begin(); it != c.WaveCursor(); ++it) {
        if (it->WaveRow == LumRenderScreenLineWave::kUnplaced)
            continue;
        EXPECT_EQ(it->WaveRow, it->Line->Y + fx.Pos());
        EXPECT_LE(it->WaveRow + it->Line->BoxBottom, fx.Height());
    }
    ASSERT_TRUE(c.WaveCursor() != c.WaveLines().end());
    for (auto it = c.WaveCursor(); it != c.WaveLines().end(); ++it) {
        if (it->WaveRow != LumRenderScreenLineWave::kUnplaced) {
            EXPECT_LE(it->WaveRow, fx.Pos());
            EXPECT_GE(it->WaveRow + it->Line->ExtraTop, 0);
        }
    }
}

TEST(LumWave, BarStraddlesTheWrap)
{
    WaveFixture fx;
    fx.Tick(-1);
    ASSERT_EQ(fx.Pos(), 1);
    LumBitmap24 frame(fx.Width(), fx.Height());
    fx.view.DrawWaveRows(frame, 0, 0, 0, fx.Height());
    EXPECT_EQ(CountColour(frame, fx.Height() - 1, Fx::kText), fx.Width());
    EXPECT_EQ(CountColour(frame, 0, Fx::kText), fx.Width());
    EXPECT_LT(CountColour(frame, 1, Fx::kText), fx.Width());
    EXPECT_LT(CountColour(frame, fx.Height() - 2, Fx::kText), fx.Width());
}

TEST(LumWave, AboveTheWaveShowsTheFollowingText)
{
    WaveFixture fx;
    for (int i = 0; i < 300; ++i)
        fx.Tick(-1);
    LumBitmap24 frame(fx.Width(), fx.Height());
    fx.view.DrawWaveRows(frame, 0, 0, 0, fx.Height());
    // Text both above and below the bar.
    int inkAbove = 0;
    int inkBelow = 0;
    for (int y = 0; y < fx.Height(); ++y) {
        const int n = CountColour(frame, y, Fx::kText);
        if (y < fx.Pos() - fx.view.Metrics().waveBarRows)
            inkAbove += n;
        else if (y >= fx.Pos())
            inkBelow += n;
    }
    EXPECT_GT(inkAbove, 100);
    EXPECT_GT(inkBelow, 100);
    EXPECT_EQ(CountColour(frame, fx.Pos() - 1, Fx::kText), fx.Width());
}

}  // namespace
