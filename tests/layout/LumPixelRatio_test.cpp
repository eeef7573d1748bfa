// The reading surface on screens of another pixel ratio: the lengths the
// options give become device pixels once each, the book breaks into the
// same lines and shows the same text after the same moves, and the glyphs
// grow with the ratio.
#include "LayoutFixture.h"

#include "layout/LumLayoutOptions.h"
#include "layout/LumScreenScale.h"
#include "settings/LumOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- The conversion ----------------------------------------------------------------

TEST(LumScreenScale, LengthsRoundOnceHalfAwayFromZero)
{
    struct Case {
        double ratio;
        int logical;
        int device;
    };
    const Case cases[] = {
        {1.0, 7, 7},
        {1.0, -3, -3},
        {2.0, 7, 14},
        {1.5, 3, 5},     // 4.5 rounds up
        {1.5, -3, -5},   // a tighter line interval shrinks as much
        {1.25, 5, 6},    // 6.25
        {1.75, 2, 4},    // 3.5
        {1.75, 64, 112},
    };
    for (const Case& c : cases) {
        const LumScreenScale s(c.ratio, 96);
        EXPECT_EQ(s.ToDevice(c.logical), c.device) << c.ratio << " x " << c.logical;
        EXPECT_EQ(s.ToDevice64(c.logical), c.device) << c.ratio << " x " << c.logical;
    }
}

TEST(LumScreenScale, DeviceWidthsGiveLogicalWidthsThatFit)
{
    struct Case {
        double ratio;
        int64_t device;
        int64_t logical;
    };
    const Case cases[] = {{1.0, 1010, 1010}, {2.0, 2020, 1010}, {1.5, 3, 2}, {1.5, 1515, 1010}, {1.5, 1516, 1010},
        {1.25, 1263, 1010}, {1.75, 7, 4}};
    for (const Case& c : cases) {
        const LumScreenScale s(c.ratio, 96);
        EXPECT_EQ(s.ToLogicalFloor(c.device), c.logical) << c.ratio << " / " << c.device;
        EXPECT_LE(s.ToDevice64(s.ToLogicalFloor(c.device)), c.device) << c.ratio;
    }
}

TEST(LumScreenScale, FontHeightsComeFromPointsInOneRounding)
{
    struct Case {
        double ratio;
        int dpi;
        int points;
        int logical;
        int device;
    };
    const Case cases[] = {
        {1.0, 96, 12, 16, 16},
        {2.0, 96, 12, 16, 32},
        {1.5, 96, 12, 16, 24},
        // 11 pt is 14.67 logical pixels: 22 device pixels at 1.5, not the
        // 23 that rounding to 15 first would give.
        {1.5, 96, 11, 15, 22},
        {1.25, 96, 26, 35, 43},
        {1.0, 120, 12, 20, 20},
        {2.0, 72, 10, 10, 20},
    };
    for (const Case& c : cases) {
        const LumScreenScale s(c.ratio, c.dpi);
        EXPECT_EQ(s.LogicalFontPixels(c.points), c.logical) << c.ratio << " " << c.points << "pt";
        EXPECT_EQ(s.DeviceFontPixels(c.points), c.device) << c.ratio << " " << c.points << "pt";
    }
}

TEST(LumScreenScale, UnreasonableScreensFallBackToTheClassicOne)
{
    const double ratios[] = {0.0, -2.0, std::nan(""), INFINITY, 100.0};
    for (double r : ratios) {
        const LumScreenScale s(r, 0);
        EXPECT_EQ(s.Ratio(), 1.0) << r;
        EXPECT_EQ(s.LogicalDpi(), LumScreenScale::kDefaultDpi) << r;
        EXPECT_TRUE(s.Unit());
    }
    EXPECT_EQ(LumScreenScale(1.5, 100000).LogicalDpi(), LumScreenScale::kDefaultDpi);
}

// ---- The layout at several ratios ---------------------------------------------------

// A box font whose widths do not scale in whole units (7 at height 20 is
// 10.5 at 30): measuring with the drawing face would break some lines
// elsewhere on a denser screen.
struct RatioFixture : LayoutFixture {
    explicit RatioFixture(double ratio, int a = 1) : LayoutFixture(a)
    {
        LumBoxFontShape shape;
        shape.height = 20;
        shape.ascent = 16;
        shape.defaultWidth = 9;
        shape.widths[u' '] = 7;
        shape.widths[u'i'] = 3;
        shape.widths[u'm'] = 13;
        shape.widths[u'w'] = 11;
        shape.widths[u'e'] = 7;
        fonts = std::make_unique<LumBoxFontFactory>(shape, 20);
        view.SetFontFactory(fonts.get());
        const LumScreenScale scale(ratio, 96);
        inputs.screen = scale;
        // 15 pt at 96 dpi is 20 logical pixels, the fixture's font.
        inputs.fontPoints = 15;
        inputs.surface = LumSurfaceSize{scale.ToDevice(kWidth), scale.ToDevice(kHeight)};
        inputs.margin = 6;
        // Whole device rows at 1.5 as at 2, so the rows each line takes
        // are exactly the ratio times its logical rows.
        inputs.lineIntervalAdj = 2;
        inputs.paragInterval = 4;
    }

    // Whole device pixels at every ratio tried, so that the text width too
    // is exactly the ratio times the logical one.
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
};

void VariedBook(LayoutFixture& fx)
{
    const std::u16string words[] = {u"mime", u"wiwi", u"e", u"mmmmw", u"iii", u"wemiw", u"eeeeeeee", u"im",
        u"wwwwwwwwwww", u"me", u"iwi", u"emmew"};
    auto b = fx.Build();
    for (int p = 0; p < 60; ++p) {
        b.Paragraph();
        std::u16string line;
        const int count = 8 + (p * 7) % 23;
        for (int i = 0; i < count; ++i) {
            if (!line.empty())
                line += u' ';
            line += words[size_t((p * 5 + i * 3) % 12)];
        }
        b.Line(line);
    }
    b.Finish();
}

// Each cached line as its text span and words: what "the same line
// breaks" means.
struct LineShape {
    uint32_t start;
    uint32_t end;
    std::vector<std::u16string> words;
    bool operator==(const LineShape&) const = default;
};

std::vector<LineShape> Shapes(const LayoutFixture& fx, int firstUnit, int lastUnit)
{
    std::vector<LineShape> out;
    for (auto& u : fx.Cache().Units()) {
        if (u.Index < firstUnit || u.Index > lastUnit)
            continue;
        for (auto& l : u.Lines) {
            LineShape s{l->TextStart, l->TextEnd, {}};
            for (auto& w : l->Words)
                s.words.push_back(w.Text);
            out.push_back(std::move(s));
        }
    }
    return out;
}

// The unit and the line inside it that are first on the screen.
std::pair<int, int> TopLine(const LayoutFixture& fx)
{
    const auto& screen = fx.Cache().ScreenLines();
    if (screen.empty())
        return {-1, -1};
    const LumRenderLineObject* l = screen.front().Line;
    return {l->Parag->Index, l->Index};
}

struct RatioCase {
    double ratio;
    int a;
};

const RatioCase kRatios[] = {{1.5, 1}, {2.0, 1}, {1.5, 2}, {2.0, 2}, {1.25, 2}, {1.75, 3}};

TEST(LumPixelRatio, TheSameBookBreaksIntoTheSameLines)
{
    for (const RatioCase& c : kRatios) {
        for (LumFormatting formatting : {LumFormatting::Full, LumFormatting::Original}) {
            for (LumAlignment alignment : {LumAlignment::Full, LumAlignment::Center}) {
                RatioFixture base(1.0, c.a);
                RatioFixture dense(c.ratio, c.a);
                for (RatioFixture* fx : {&base, &dense}) {
                    fx->inputs.formatting = formatting;
                    fx->inputs.alignment = alignment;
                    VariedBook(*fx);
                    fx->Layout();
                }
                const int last = std::min(base.LastUnit().Index, dense.LastUnit().Index);
                ASSERT_GE(last, 3) << "too little of the book is laid out to compare";
                EXPECT_EQ(Shapes(base, 0, last), Shapes(dense, 0, last))
                    << "ratio " << c.ratio << " factor " << c.a << " formatting " << int(formatting);
            }
        }
    }
}

TEST(LumPixelRatio, WordsSitAtTheRatioTimesTheirPlaceAndStayInsideTheMargins)
{
    for (const RatioCase& c : kRatios) {
        RatioFixture base(1.0, c.a);
        RatioFixture dense(c.ratio, c.a);
        for (RatioFixture* fx : {&base, &dense}) {
            VariedBook(*fx);
            fx->Layout();
        }
        const LumScreenScale& s = dense.view.Inputs().screen;
        // The right margin's edge in layout units; a word's edge is rounded
        // to the nearest unit, so it may reach half a unit past it.
        const double rightEdge = dense.Width() * c.a - 6.0 * c.a * c.ratio + 0.5;
        const auto& u0 = base.Unit(2);
        const auto& u1 = dense.Unit(2);
        ASSERT_EQ(u0.Lines.size(), u1.Lines.size());
        for (size_t i = 0; i < u0.Lines.size(); ++i) {
            const auto& w0 = u0.Lines[i]->Words;
            const auto& w1 = u1.Lines[i]->Words;
            ASSERT_EQ(w0.size(), w1.size());
            for (size_t k = 0; k < w0.size(); ++k) {
                // Both edges are the logical ones times the ratio, rounded once.
                EXPECT_EQ(w1[k].X, s.ToDevice(w0[k].X)) << c.ratio << " line " << i << " word " << k;
                EXPECT_EQ(w1[k].X + w1[k].W, s.ToDevice(w0[k].X + w0[k].W)) << c.ratio;
                EXPECT_LE(w1[k].X + w1[k].W, rightEdge) << c.ratio << " line " << i;
            }
        }
        // The margin is converted, not kept in device pixels.
        EXPECT_EQ(u1.Lines[0]->Words[0].X, s.ToDevice(6 * c.a)) << c.ratio;
    }
}

TEST(LumPixelRatio, LinesAndIntervalsTakeTheRatioTimesTheirRows)
{
    for (const RatioCase& c : kRatios) {
        RatioFixture base(1.0, c.a);
        RatioFixture dense(c.ratio, c.a);
        for (RatioFixture* fx : {&base, &dense}) {
            VariedBook(*fx);
            fx->Layout();
        }
        const LumLayoutMetrics& m0 = base.view.Metrics();
        const LumLayoutMetrics& m1 = dense.view.Metrics();
        // The glyph box grows with the drawing font, give or take the
        // rounding of the font's own height.
        EXPECT_NEAR(m1.lineBox, m0.lineBox * c.ratio, 1.0) << c.ratio << " factor " << c.a;
        EXPECT_EQ(m1.paragInterval, dense.view.Inputs().screen.ToDevice(4));
        EXPECT_EQ(m1.lineIntervalAdj, dense.view.Inputs().screen.ToDevice(2));
        EXPECT_EQ(m1.waveBarRows, dense.view.Inputs().screen.ToDevice(2));
        EXPECT_EQ(m1.endMarkerHeight, dense.view.Inputs().screen.ToDevice(64));
        const auto& first = dense.Unit(1).Lines;
        EXPECT_EQ(first.front()->ExtraTop, m1.paragInterval);
        EXPECT_EQ(first.front()->Pitch, std::max(1, m1.lineBox + m1.lineIntervalAdj) + m1.paragInterval
                + (first.size() == 1 ? m1.paragInterval : 0));
    }
}

TEST(LumPixelRatio, TheSameMovesShowTheSameLineOnTop)
{
    // Rows in logical pixels, whole device rows at both ratios (a move on
    // the screen is always whole device rows); some cross paragraph
    // intervals, some stop inside a line.
    const int moves[] = {-300, -300, -452, 120, -38, -1000, 300, -298};
    for (double ratio : {1.5, 2.0}) {
        RatioFixture base(1.0);
        RatioFixture dense(ratio);
        for (RatioFixture* fx : {&base, &dense}) {
            VariedBook(*fx);
            fx->Layout(fx->book.ParagIndex()[3], fx->inputs.screen.ToDevice(10));
        }
        const LumScreenScale s(ratio, 96);
        ASSERT_EQ(TopLine(base), TopLine(dense));
        for (int d : moves) {
            base.view.Shift(d, LumShiftFrom::FirstLine);
            dense.view.Shift(s.ToDevice(d), LumShiftFrom::FirstLine);
            EXPECT_EQ(TopLine(base), TopLine(dense)) << "ratio " << ratio << " after " << d;
            EXPECT_EQ(base.Cache().ScreenLines().size(), dense.Cache().ScreenLines().size()) << ratio << " after " << d;
            EXPECT_EQ(dense.Cache().ScreenLines().front().Line->Y,
                s.ToDevice(base.Cache().ScreenLines().front().Line->Y))
                << ratio << " after " << d;
        }
    }
}

TEST(LumPixelRatio, FractionalRatiosKeepTheLinesOnAPage)
{
    // A line interval of 2 is 2.5 or 3.5 device rows at 1.25 and 1.75:
    // each line's rows rounded on their own would add half a row a line
    // and move the page. Moves are whole multiples of 4 logical rows,
    // whole device rows at every ratio tried, as a move on the screen is.
    const int moves[] = {-300, -300, -452, 120, -40, -1000, 300, -296, -2000, 1200, -4};
    for (LumFormatting formatting : {LumFormatting::Full, LumFormatting::Original}) {
        RatioFixture base(1.0);
        base.inputs.formatting = formatting;
        VariedBook(base);
        base.Layout(base.book.ParagIndex()[3], 12);
        std::vector<std::unique_ptr<RatioFixture>> owned;
        for (double ratio : {1.25, 1.5, 1.75, 2.0}) {
            owned.push_back(std::make_unique<RatioFixture>(ratio));
            RatioFixture& fx = *owned.back();
            fx.inputs.formatting = formatting;
            VariedBook(fx);
            fx.Layout(fx.book.ParagIndex()[3], fx.inputs.screen.ToDevice(12));
        }
        for (size_t step = 0; step <= std::size(moves); ++step) {
            const auto& lines0 = base.Cache().ScreenLines();
            ASSERT_FALSE(lines0.empty());
            for (auto& fx : owned) {
                const LumScreenScale& s = fx->view.Inputs().screen;
                const auto& lines = fx->Cache().ScreenLines();
                const std::string where = "ratio " + std::to_string(s.Ratio()) + " formatting "
                    + std::to_string(int(formatting)) + " after move " + std::to_string(step);
                ASSERT_FALSE(lines.empty()) << where;
                EXPECT_EQ(TopLine(base), TopLine(*fx)) << where;
                EXPECT_EQ(lines0.size(), lines.size()) << where;
                // Every line on the page sits within a row of where its
                // logical row puts it (the anchor's rounding and its own),
                // however far down the page.
                auto l0 = lines0.begin();
                for (auto l = lines.begin(); l != lines.end() && l0 != lines0.end(); ++l, ++l0)
                    EXPECT_NEAR(l->Line->Y, s.Ratio() * l0->Line->Y, 1.0) << where;
            }
            if (step == std::size(moves))
                break;
            base.view.Shift(moves[step], LumShiftFrom::FirstLine);
            for (auto& fx : owned)
                fx->view.Shift(fx->inputs.screen.ToDevice(moves[step]), LumShiftFrom::FirstLine);
        }
    }
}

// Rows of the first word's coverage that hold ink.
int InkRows(LayoutFixture& fx)
{
    auto& line = *fx.FirstUnit().Lines.front();
    auto* word = const_cast<LumRenderWordObject*>(&line.Words.front());
    fx.view.RenderWord(word);
    const LumMatrix& m = word->Phase(0);
    int rows = 0;
    for (int r = 0; r < m.Rows(); ++r) {
        bool ink = false;
        for (int x = 0; x < m.Width(); ++x)
            ink = ink || m.Row(r)[x] != 0;
        rows += ink ? 1 : 0;
    }
    return rows;
}

TEST(LumPixelRatio, GlyphsGrowWithTheRatio)
{
    for (const RatioCase& c : kRatios) {
        RatioFixture base(1.0, c.a);
        RatioFixture dense(c.ratio, c.a);
        for (RatioFixture* fx : {&base, &dense}) {
            VariedBook(*fx);
            fx->Layout();
        }
        const int rows0 = InkRows(base);
        const int rows1 = InkRows(dense);
        ASSERT_GT(rows0, 0);
        EXPECT_NEAR(rows1, rows0 * c.ratio, 1.0 + c.ratio) << c.ratio << " factor " << c.a;
    }
}

TEST(LumPixelRatio, OptionsGiveTheFontInPointsAtTheScreensDpi)
{
    LumOptions options;
    LumLayoutInputs in;
    in.screen = LumScreenScale(2.0, 96);
    LumLayoutOptions::Copy(options, in);
    EXPECT_GT(in.fontPoints, 0);
    // The measuring height stays the logical one; the ratio is the model's.
    EXPECT_EQ(in.font.pixelHeight, in.screen.LogicalFontPixels(in.fontPoints * in.supersampling.Factor()));
}

}  // namespace
