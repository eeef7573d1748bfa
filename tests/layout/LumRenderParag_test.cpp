// The cache of laid-out units: positioning, trimming, the screen list, the
// anchor and the movement limits.
#include "LayoutFixture.h"

#include "layout/LumParagFormatter.h"
#include "layout/LumRunReader.h"

#include <gtest/gtest.h>

namespace {

using Fx = LayoutFixture;

// 200 paragraphs of three lines each.
void ManyParagraphs(Fx& fx, int count = 200)
{
    auto b = fx.Build();
    const std::u16string line = Fx::Repeat(u'w', 30) + u" " + Fx::Repeat(u'w', 30) + u" " + Fx::Repeat(u'w', 30)
        + u" " + Fx::Repeat(u'w', 30) + u" " + Fx::Repeat(u'w', 30);
    for (int i = 0; i < count; ++i)
        b.Paragraph().Line(line);
    b.Finish();
}

void ExpectCacheWindow(Fx& fx)
{
    const auto& units = fx.Cache().Units();
    const LumLayoutMetrics& m = fx.view.Metrics();
    ASSERT_FALSE(units.empty());
    for (auto& u : units) {
        // Nothing wholly outside [CacheTop, CacheBottom) survives trimming.
        EXPECT_GT(u.LastLine()->Y + u.LastLine()->BoxBottom, m.cacheTop) << u.Index;
        EXPECT_LT(u.FirstLine()->Y + u.FirstLine()->ExtraTop, m.cacheBottom) << u.Index;
    }
    // The chain is contiguous and reaches the window's edges (or the book's).
    int expect = units.front().Index;
    for (auto& u : units)
        EXPECT_EQ(u.Index, expect++);
    EXPECT_TRUE(units.front().IsFirst || units.front().FirstLine()->Y < m.cacheTop + 200);
    EXPECT_TRUE(units.back().IsLast || units.back().LastLine()->Y + units.back().LastLine()->Pitch >= m.cacheBottom);
    // Lines of consecutive units follow each other without gaps.
    for (auto& u : units) {
        for (auto& l : u.Lines) {
            LumRenderLineObject* next = fx.Cache().NextLine(l.get());
            if (next != nullptr) {
                EXPECT_EQ(next->Y, l->Y + l->Pitch);
            }
        }
    }
}

TEST(LumRenderParag, CacheKeepsOnePageAboveAndBelow)
{
    Fx fx;
    ManyParagraphs(fx);
    fx.Layout();
    EXPECT_EQ(fx.view.Metrics().cacheTop, -600);
    EXPECT_EQ(fx.view.Metrics().cacheBottom, 1200);
    const uint32_t middle = fx.book.ParagIndex()[100];
    fx.view.GoTo(middle, 300);
    ExpectCacheWindow(fx);
    // Scroll up by steps of a few rows and then by large moves.
    for (int step : {1, 7, 50, 599, 1300, -3, -700}) {
        LumRenderLineObject* l = fx.LastUnit().LastLine();
        fx.view.Anchor(l, l->Y - step);
        ExpectCacheWindow(fx);
    }
}

TEST(LumRenderParag, TrimmingBoundaries)
{
    Fx fx;
    ManyParagraphs(fx, 40);
    fx.Layout(fx.book.ParagIndex()[20], 0);
    // Put a unit whose last line ends exactly at -600: it must go; one
    // ending at -599 stays.
    const auto& u = fx.Unit(20);
    LumRenderLineObject* last = u.LastLine();
    const int shift = -600 - (last->Y + last->BoxBottom);
    fx.view.Anchor(last, last->Y + shift);
    EXPECT_EQ(fx.FirstUnit().Index, 21);
    LumRenderLineObject* l21 = fx.Unit(21).LastLine();
    fx.view.Anchor(l21, -599 - l21->BoxBottom);
    EXPECT_EQ(fx.FirstUnit().Index, 21);
    // At the bottom: a unit starting at 1200 goes, one at 1199 stays.
    const auto& b = fx.LastUnit();
    const int idx = b.Index;
    LumRenderLineObject* f = b.FirstLine();
    fx.view.Anchor(f, 1200 - f->ExtraTop);
    EXPECT_LT(fx.LastUnit().Index, idx);
    LumRenderLineObject* f2 = fx.Unit(idx - 1).FirstLine();
    fx.view.Anchor(f2, 1199 - f2->ExtraTop);
    EXPECT_EQ(fx.LastUnit().Index, idx - 1);
}

TEST(LumRenderParag, SingleParagraphIsNeverTrimmed)
{
    Fx fx;
    fx.Build().Line(u"Only one paragraph here").Finish();
    fx.Layout();
    LumRenderLineObject* l = fx.FirstUnit().FirstLine();
    for (int y : {-5000, 5000, 0}) {
        fx.view.Anchor(l, y);
        ASSERT_EQ(fx.Cache().Units().size(), 1u);
        l = fx.FirstUnit().FirstLine();
        EXPECT_EQ(l->Y, y);
    }
}

TEST(LumRenderParag, ScreenListHoldsLinesWhollyOnTheSurface)
{
    Fx fx;
    ManyParagraphs(fx, 40);
    fx.Layout(0, -10);
    int prevY = INT32_MIN;
    for (auto& node : fx.Cache().ScreenLines()) {
        EXPECT_TRUE(node.Line->WhollyOn(fx.Height()));
        EXPECT_GE(node.Line->Y, prevY);
        prevY = node.Line->Y;
    }
    // Every line wholly on the surface before the first one sticking out
    // of the bottom has a node.
    for (auto& u : fx.Cache().Units())
        for (auto& l : u.Lines)
            if (l->WhollyOn(fx.Height()) && l->Y + l->BoxBottom <= fx.Height()) {
                EXPECT_TRUE(l->HasScreenNode) << l->Y;
            }
}

TEST(LumRenderParag, GoToPutsThePositionsLineAtY)
{
    Fx fx;
    ManyParagraphs(fx, 40);
    fx.Layout();
    auto& idx = fx.book.ParagIndex();
    fx.view.GoTo(idx[7] + 3, 123);
    // The unit's first line holds the position.
    EXPECT_EQ(fx.Unit(7).FirstLine()->Y, 123);
    // Past the end: the last unit's last line.
    fx.view.GoTo(idx.back() + 1000, 50);
    EXPECT_EQ(fx.LastUnit().LastLine()->Y, 50);
    EXPECT_TRUE(fx.LastUnit().IsLast);
}

TEST(LumRenderParag, AnchorSurvivesAFontChange)
{
    Fx fx;
    ManyParagraphs(fx, 60);
    fx.Layout(fx.book.ParagIndex()[30], 100);
    const LumAnchor before = fx.view.GetAnchor();
    fx.inputs.font.pixelHeight = 30;
    EXPECT_EQ(fx.Apply(), LumLayoutChange::Metrics);
    EXPECT_EQ(fx.view.Metrics().lineBox, 34);
    const LumAnchor after = fx.view.GetAnchor();
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.y, before.y);
}

TEST(LumRenderParag, GetAnchorPastTheEnd)
{
    Fx fx;
    ManyParagraphs(fx, 3);
    fx.Layout();
    LumRenderLineObject* last = fx.LastUnit().LastLine();
    fx.view.Anchor(last, -100);
    ASSERT_TRUE(fx.Cache().ScreenLines().empty());
    const LumAnchor a = fx.view.GetAnchor();
    EXPECT_EQ(a.position, fx.LastUnit().LastLine()->TextStart);
    EXPECT_EQ(a.y, fx.Height() / 2);
    // A relayout puts that line in the middle of the surface.
    fx.view.ApplyMetrics();
    EXPECT_EQ(fx.LastUnit().LastLine()->TextStart, a.position);
    EXPECT_EQ(fx.LastUnit().LastLine()->Y, fx.Height() / 2);
}

TEST(LumRenderParag, CanMoveLimits)
{
    Fx fx;
    ManyParagraphs(fx, 3);
    fx.Layout();
    auto& v = fx.view;
    const int height = fx.Height();
    const int endGap = v.Metrics().endGap;
    LumRenderLineObject* first = fx.FirstUnit().FirstLine();
    v.Anchor(first, height - 1);
    EXPECT_TRUE(v.CanMove(true));
    first = fx.FirstUnit().FirstLine();
    v.Anchor(first, height);
    EXPECT_FALSE(v.CanMove(true));
    EXPECT_TRUE(v.CanMove(false));
    // Forward stops once the last line is all but gone through the top.
    ASSERT_EQ(endGap, 1);
    LumRenderLineObject* last = fx.LastUnit().LastLine();
    v.Anchor(last, endGap - last->Pitch + 1);
    EXPECT_TRUE(v.CanMove(false));
    last = fx.LastUnit().LastLine();
    v.Anchor(last, endGap - last->Pitch);
    EXPECT_FALSE(v.CanMove(false));
}

TEST(LumRenderParag, NoTextMeansNothingMoves)
{
    Fx fx;
    fx.Build();  // no line at all: the line table has one entry
    fx.book.MutableParag() = {LumMemoryBookText::kTextStart};
    fx.Layout();
    EXPECT_TRUE(fx.Cache().Empty());
    EXPECT_FALSE(fx.view.CanMove(true));
    EXPECT_FALSE(fx.view.CanMove(false));
    EXPECT_EQ(fx.view.GetAnchor().position, 0u);
    EXPECT_TRUE(fx.view.PrerenderStep(0));
}

TEST(LumRenderParag, MeasureTextAndTabs)
{
    Fx fx;
    fx.Build().Line(u"x").Finish();
    fx.inputs.kerning = -15;
    fx.Layout();
    // Every character advances at least one unit even with strong negative
    // kerning.
    EXPECT_EQ(fx.view.Measure().MeasureText(u"ab"), 2);
    EXPECT_EQ(fx.view.Measure().MeasureText(u" "), 5);
    EXPECT_EQ(fx.view.Metrics().spaceWidth, 5);
    fx.inputs.kerning = 3;
    fx.inputs.proportional = false;
    EXPECT_EQ(fx.Apply(), LumLayoutChange::Metrics);
    EXPECT_EQ(fx.view.Measure().FixedCharWidth(), 20);
    EXPECT_EQ(fx.view.Measure().MeasureText(u"abc"), 3 * 23);
    EXPECT_EQ(fx.view.Metrics().spaceWidth, 23);
    EXPECT_EQ(LumParagFormatter::ExpandTabs(u"a\tb"), u"a        b");
}

TEST(LumRenderParag, ReadNextRunCountsBreaksAndStopsAtTheLimit)
{
    Fx fx;
    fx.Build().Run(u"one").Spaces(2).Break().Break().Run(u"two").Break().Finish();
    using LumRunReader::ReadNextRun;
    uint32_t pos = LumMemoryBookText::kTextStart;
    int breaks = -1;
    EXPECT_EQ(ReadNextRun(fx.book, pos, fx.book.ParagIndex().back(), breaks), u"one");
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(ReadNextRun(fx.book, pos, fx.book.ParagIndex().back(), breaks), u"two");
    EXPECT_EQ(breaks, 2);
    // A limit inside a run cuts it there.
    pos = LumMemoryBookText::kTextStart;
    EXPECT_EQ(ReadNextRun(fx.book, pos, LumMemoryBookText::kTextStart + 5, breaks), u"on");
    EXPECT_GE(pos, LumMemoryBookText::kTextStart + 5);
    EXPECT_EQ(ReadNextRun(fx.book, pos, LumMemoryBookText::kTextStart + 5, breaks), u"");
}

TEST(LumRenderParag, SelectionFollowsDeletedUnits)
{
    Fx fx;
    ManyParagraphs(fx, 60);
    fx.Layout(fx.book.ParagIndex()[30], 0);
    auto& v = fx.view;
    const int cacheTop = v.Metrics().cacheTop;
    v.Select(fx.Unit(30).FirstLine()->FirstWord(), fx.Unit(31).LastLine()->LastWord());
    // Move the text up so that unit 30 leaves the cache: the selection now
    // starts at unit 31's first word.
    LumRenderLineObject* l = fx.Unit(31).FirstLine();
    v.Anchor(l, cacheTop - 10);
    const LumRenderWordObject* first = fx.Cache().SelectionFirst();
    ASSERT_TRUE(first != nullptr);
    EXPECT_EQ(first->Line->Parag->Index, 31);
    EXPECT_EQ(first, fx.Unit(31).FirstLine()->FirstWord());
    // When the rest leaves too, the selection is cleared.
    l = fx.LastUnit().LastLine();
    v.Anchor(l, cacheTop - 10);
    EXPECT_EQ(fx.Cache().SelectionFirst(), nullptr);
    EXPECT_EQ(fx.Cache().SelectionLast(), nullptr);
    EXPECT_FALSE(v.HasSelection());
}

}  // namespace
