// Rasterization: the pixel tables, the row primitives, the coverage
// images with their sub-pixel phases and anti-flicker window, and the
// prerender state machine.
#include "LayoutFixture.h"

#include "layout/LumBitmap24.h"
#include "layout/LumMatrix.h"
#include "layout/LumPixelTables.h"
#include "layout/LumPrerenderer.h"
#include "layout/LumRowOps.h"
#include "platform/PerfCounter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Fx = LayoutFixture;

TEST(LumRaster, GrayAndBlendTables)
{
    const auto& t = LumPixelTables::Instance();
    EXPECT_EQ(t.Gray(255 + 255 + 0), 170);
    EXPECT_EQ(t.Gray(0), 0);
    EXPECT_EQ(t.Gray(767), 255);
    EXPECT_EQ(t.Gray(1), 0);
    EXPECT_EQ(t.Gray(2), 1);
    // Coverage 128 of colour 255 over 0 gives 128, over 255 gives 255.
    EXPECT_EQ(LumRowOps::BlendByte(0, 255, 128), 128);
    EXPECT_EQ(LumRowOps::BlendByte(255, 255, 128), 255);
    EXPECT_EQ(t.Blend(255, 128) / 256, 128);
    EXPECT_EQ(t.Blend(-255, 128) / 256, -128);
    // The arithmetic the blending runs on equals the table everywhere.
    for (int p = 0; p < 256; p += 5)
        for (int c = 0; c < 256; c += 3)
            for (int a = 1; a < 255; ++a)
                ASSERT_EQ(LumRowOps::BlendByte(uint8_t(p), uint8_t(c), unsigned(a)), p + t.Blend(c - p, a) / 256)
                    << p << " " << c << " " << a;
}

TEST(LumRaster, RowPrimitives)
{
    uint8_t row[3 * 5];
    LumRowOps::Fill(row, 5, 0x00112233);  // red 0x33, green 0x22, blue 0x11
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(row[3 * i], 0x11);
        EXPECT_EQ(row[3 * i + 2], 0x33);
    }
    uint8_t coverage[5] = {0, 255, 128, 0, 1};
    LumRowOps::Fill(row, 5, 0);
    LumRowOps::BlendCoverage(row, coverage, 5, 0x00FFFFFF);
    const uint8_t expect[5] = {0, 255, 128, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row[3 * i + 1], expect[i]) << i;
    uint8_t m[3 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    LumRowOps::Mirror(m, 3);
    const uint8_t mirrored[9] = {7, 8, 9, 4, 5, 6, 1, 2, 3};
    EXPECT_EQ(0, std::memcmp(m, mirrored, 9));
    uint8_t samples[8] = {10, 20, 0, 0, 255, 255, 1, 0};
    uint32_t acc[4] = {};
    LumRowOps::AddSamples(acc, samples, 4, 2);
    LumRowOps::AddSamples(acc, samples, 4, 2);
    LumRowOps::SubtractSamples(acc, samples, 4, 2);
    EXPECT_EQ(acc[0], 30u);
    EXPECT_EQ(acc[2], 510u);
    uint8_t out[4];
    LumRowOps::DivideInto(out, acc, 4, 4);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 127);
    EXPECT_EQ(out[3], 0);
}

TEST(LumRaster, MatrixGrowsAndKeepsContents)
{
    LumMatrix m;
    EXPECT_EQ(m.Rows(), 0);
    m.SetWidth(3);
    m.SetRows(2);
    m.Row(1)[2] = 42;
    m.SetWidth(10);
    m.SetRows(5);
    EXPECT_EQ(m.Row(1)[2], 42);
    m.SetWidth(2);  // shrinking keeps the capacity
    EXPECT_EQ(m.CapWidth(), 10);
    m.Clear();
    m.SetWidth(10);
    EXPECT_EQ(m.Row(1)[2], 42);  // only Width elements were cleared
    m.SetRows(0);
    EXPECT_EQ(m.CapRows(), 0);
    LumBitmap24 bmp(4, 3);
    LumMatrix view = LumMatrix::ViewOf(bmp);
    EXPECT_FALSE(view.OwnsRows());
    EXPECT_EQ(view.Row(2), bmp.Row(2));
}

// Draws one white sample row across each character's advance, `row`
// sample rows below the top of the character cell.
class RowFont : public LumFont {
public:
    RowFont(int rowFromTop, int cellOffset) : row_(rowFromTop), offset_(cellOffset) {}
    LumFontMetrics Metrics() const override { return {20, 16, 10}; }
    bool Italic() const override { return false; }
    int CharWidth(char16_t) override { return 10; }
    LumInkRect DrawChar(char16_t, int x, int y, LumBitmap24& t) override
    {
        const int r = y - offset_ + row_;
        if (r < 0 || r >= t.height)
            return {};
        const int x0 = std::max(0, x);
        const int x1 = std::min(t.width, x + 10);
        for (int i = x0; i < x1; ++i)
            std::memset(t.Row(r) + 3 * i, 255, 3);
        return LumInkRect{x0, r, x1, r + 1};
    }

private:
    int row_;
    int offset_;
};

class RowFontFactory : public LumFontFactory {
public:
    RowFontFactory(int row, int offset) : row_(row), offset_(offset) {}
    std::unique_ptr<LumFont> Create(const LumFontRequest&) override { return std::make_unique<RowFont>(row_, offset_); }

private:
    int row_;
    int offset_;
};

// A one-word book rendered with a font that paints a single sample row.
struct RowRender {
    Fx fx{4};
    RowFontFactory font;
    RowRender(int sampleRow, bool directX, int superScroll, int antiFlicker)
        : font(sampleRow, 8)  // cancel the 2 * A rows the engine draws below
    {
        fx.view.SetFontFactory(&font);
        fx.inputs.directXActive = directX;
        fx.inputs.superScroll = superScroll;
        fx.inputs.antiFlicker = antiFlicker;
        fx.inputs.alignment = LumAlignment::Left;
        fx.Build().Run(u"ab").Break().Finish();
        fx.Layout();
        fx.view.RenderWord(&fx.FirstUnit().Lines[0]->Words[0]);
    }
    const LumRenderWordObject& Word() { return fx.FirstUnit().Lines[0]->Words[0]; }
    // Column 1 of the word's phase image, row by row.
    std::vector<int> Column(int phase)
    {
        std::vector<int> v;
        const LumMatrix& m = Word().Phase(phase);
        for (int r = 0; r < m.Rows(); ++r)
            v.push_back(m.Row(r)[1]);
        return v;
    }
};

TEST(LumRaster, SuperScrollPhaseSets)
{
    struct Case {
        int a;
        int level;
        std::vector<int> phases;
    };
    const std::vector<Case> cases = {
        {2, 0, {}}, {2, 1, {1}}, {2, 3, {1}},
        {3, 1, {}}, {3, 2, {1, 2}},
        {4, 1, {2}}, {4, 3, {1, 2, 3}},
        {1, 3, {}},
    };
    for (const auto& c : cases) {
        Fx fx(c.a);
        fx.inputs.directXActive = true;
        fx.inputs.superScroll = c.level;
        fx.Build().Run(u"word").Break().Finish();
        fx.Layout();
        EXPECT_EQ(fx.view.Prerenderer().ExtraPhases(), c.phases) << c.a << " " << c.level;
        auto& w = fx.FirstUnit().Lines[0]->Words[0];
        fx.view.RenderWord(&w);
        for (int k = 1; k < 4; ++k) {
            const bool prepared = std::find(c.phases.begin(), c.phases.end(), k) != c.phases.end();
            EXPECT_EQ(w.Phase(k).Rows() > 0, prepared) << c.a << " " << c.level << " phase " << k;
        }
        EXPECT_EQ(w.Phase(0).Rows(), fx.view.Metrics().lineBox);
    }
}

TEST(LumRaster, PhasesShowTheWordFractionsOfAPixelHigher)
{
    // A = 4, level 3: sample row 20 is output row 5 in phase 0; phase k
    // averages rows 4r + k .. 4r + k + 3, so the row lands in output row 4
    // for phases 1 to 3 (and the value stays 255 * 4 / 16).
    RowRender r(20, true, 3, 0);
    EXPECT_EQ(r.Column(0)[5], 63);
    EXPECT_EQ(r.Column(0)[4], 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(r.Column(k)[4], 63) << k;
        EXPECT_EQ(r.Column(k)[5], 0) << k;
    }
}

TEST(LumRaster, AntiFlickerWidensTheWindow)
{
    // A = 4: an output row averages 4 + 2F sample rows, fewer at the edges.
    for (int f = 0; f <= 4; ++f) {
        RowRender r(20, true, 0, f);
        const auto col = r.Column(0);
        EXPECT_EQ(col[5], 255 / (4 + 2 * f)) << f;
        if (f > 0) {
            EXPECT_EQ(col[4], 255 / (4 + 2 * f)) << f;  // the window reaches row 20 from above
        }
    }
    // At the top edge the divisor shrinks: row 0 with F = 2 sums rows 0..5.
    RowRender top(1, true, 0, 2);
    EXPECT_EQ(top.Column(0)[0], 255 / 6);
    // Without the video-surface presentation the level has no effect.
    RowRender plain(20, false, 3, 4);
    EXPECT_EQ(plain.Column(0)[5], 63);
    EXPECT_EQ(plain.Column(0)[4], 0);
    EXPECT_EQ(plain.Word().Phase(1).Rows(), 0);
}

TEST(LumRaster, WordGeometry)
{
    Fx fx(4);
    fx.inputs.alignment = LumAlignment::Left;
    fx.inputs.margin = 3;  // MarginA = 12
    fx.inputs.kerning = -4;
    fx.Build().Run(u"abc").Break().Finish();
    fx.Layout();
    auto& w = fx.FirstUnit().Lines[0]->Words[0];
    fx.view.RenderWord(&w);
    EXPECT_TRUE(w.Rendered);
    // W = 3 * (40 - 4) = 108 (first letter cut: "a" is 36), X = 12:
    // SubX = 0, l = 36 + 4, pad = 4 - 40 % 4 = 4, SampleWidth = 44.
    EXPECT_EQ(w.Text, u"a");
    EXPECT_EQ(w.ScreenX, 3);
    EXPECT_EQ(w.Phase(0).Width(), 11);
    auto& rest = fx.FirstUnit().Lines[0]->Words[1];
    fx.view.RenderWord(&rest);
    // X = 48: SubX 0, l = 72 + 4, pad 4, width 80 / 4 = 20.
    EXPECT_EQ(rest.ScreenX, 12);
    EXPECT_EQ(rest.Phase(0).Width(), 20);
    EXPECT_EQ(fx.FirstUnit().Lines[0]->RenderedWords, 2);
    EXPECT_EQ(fx.FirstUnit().RenderedLines, 1);
}

TEST(LumRaster, PrerenderStopsAtDeadlinesAndFinishes)
{
    Fx fx(2);
    auto b = fx.Build();
    for (int i = 0; i < 80; ++i)
        b.Paragraph().Line(u"Some words to render in idle time");
    b.Finish();
    fx.Layout();
    // A deadline in the past still lets one unit of work run per call.
    int calls = 0;
    while (!fx.view.PrerenderStep(1) && calls < 1000000)
        ++calls;
    EXPECT_GT(calls, 100);
    for (auto& u : fx.Cache().Units()) {
        EXPECT_EQ(u.RenderedLines, u.LineCount);
        for (auto& l : u.Lines)
            for (auto& w : l->Words)
                EXPECT_TRUE(w.Rendered);
    }
    // New units entering the cache are picked up by the next round.
    LumRenderLineObject* l = fx.LastUnit().LastLine();
    fx.view.Anchor(l, l->Y - 400);
    EXPECT_TRUE(fx.view.PrerenderStep(0));
    for (auto& u : fx.Cache().Units())
        EXPECT_EQ(u.RenderedLines, u.LineCount);
}

TEST(LumRaster, RenderWordMidwayRestartsTheCursor)
{
    Fx fx(3);
    fx.Build().Line(u"alpha beta gamma").Finish();
    fx.Layout();
    // Stop the prerenderer inside its first word, then render another word
    // directly: both end up complete and equal to a fresh rendering.
    fx.view.PrerenderStep(1);
    fx.view.PrerenderStep(1);
    auto& words = fx.FirstUnit().Lines[0]->Words;
    LumRenderWordObject* busy = fx.view.Prerenderer().CurrentWord();
    ASSERT_NE(busy, nullptr);
    LumRenderWordObject* other = busy == &words.back() ? &words.front() : &words.back();
    fx.view.RenderWord(other);
    EXPECT_TRUE(other->Rendered);
    EXPECT_FALSE(busy->Rendered);
    while (!fx.view.PrerenderStep(0)) {
    }
    EXPECT_TRUE(busy->Rendered);
    Fx fresh(3);
    fresh.Build().Line(u"alpha beta gamma").Finish();
    fresh.Layout();
    auto& fw = fresh.FirstUnit().Lines[0]->Words[size_t(busy->Index)];
    fresh.view.RenderWord(&fw);
    ASSERT_EQ(fw.Phase(0).Rows(), busy->Phase(0).Rows());
    for (int r = 0; r < fw.Phase(0).Rows(); ++r)
        EXPECT_EQ(0, std::memcmp(fw.Phase(0).Row(r), busy->Phase(0).Row(r), size_t(fw.Phase(0).Width())));
}

}  // namespace

namespace {

TEST(LumRaster, FastBlendEqualsTheTableForEveryInput)
{
    // BlendCoverage runs on a division-free form; it must agree with the
    // table for every pixel value, colour and coverage.
    const auto& t = LumPixelTables::Instance();
    std::vector<uint8_t> row(256 * 3);
    std::vector<uint8_t> cov(256);
    for (int c = 0; c < 256; ++c) {
        for (int a = 0; a < 256; ++a) {
            for (int p = 0; p < 256; ++p) {
                row[size_t(3 * p)] = row[size_t(3 * p + 1)] = row[size_t(3 * p + 2)] = uint8_t(p);
                cov[size_t(p)] = uint8_t(a);
            }
            LumRowOps::BlendCoverage(row.data(), cov.data(), 256, uint32_t(c) * 0x010101u);
            for (int p = 0; p < 256; ++p) {
                const int want = a == 0 ? p : a == 255 ? c : p + t.Blend(c - p, a) / 256;
                ASSERT_EQ(row[size_t(3 * p)], want) << p << " " << c << " " << a;
            }
        }
    }
}

}  // namespace
