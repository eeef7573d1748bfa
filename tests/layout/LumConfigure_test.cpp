// Handing the layout new inputs: which change needs what, and that the
// cheaper paths leave exactly the layout a full rebuild would make.
#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Fx = LayoutFixture;

// A label for failure messages, a mutation applied to a copy of the inputs, and the change kind
// expected between the copy and the original.
struct FieldCase {
    const char* name;
    std::function<void(LumLayoutInputs&)> change;
    LumLayoutChange expect;
};

// Built once and shared by four tests, each of which picks the cases with one expected kind.
// Metrics covers surface, font, margin, kerning, cache size and source-line formatting. Relayout
// covers line breaking, spacing, the colours words carry and the motion modes. Repaint covers only
// how finished lines are drawn.
const std::vector<FieldCase>& FieldCases()
{
    using C = LumLayoutChange;
    static const std::vector<FieldCase> cases = {
        {"surface width", [](LumLayoutInputs& in) { in.surface.width += 1; }, C::Metrics},
        {"surface height", [](LumLayoutInputs& in) { in.surface.height += 1; }, C::Metrics},
        {"supersampling", [](LumLayoutInputs& in) { in.supersampling = LumSupersampling(2); }, C::Metrics},
        {"font size", [](LumLayoutInputs& in) { in.font.pixelHeight += 1; }, C::Metrics},
        {"font name", [](LumLayoutInputs& in) { in.font.name = u"Other"; }, C::Metrics},
        {"italic", [](LumLayoutInputs& in) { in.font.italic = true; }, C::Metrics},
        {"margin", [](LumLayoutInputs& in) { in.margin += 1; }, C::Metrics},
        {"kerning", [](LumLayoutInputs& in) { in.kerning += 1; }, C::Metrics},
        {"cache pages", [](LumLayoutInputs& in) { in.cachePages += 1; }, C::Metrics},
        {"font width", [](LumLayoutInputs& in) { in.proportional = false; }, C::Metrics},
        // Source lines instead of paragraphs: the unit indexes change meaning.
        {"original formatting", [](LumLayoutInputs& in) { in.formatting = LumFormatting::Original; }, C::Metrics},
        {"hyphen joining", [](LumLayoutInputs& in) { in.formatting = LumFormatting::FullHyphen; }, C::Relayout},
        {"alignment", [](LumLayoutInputs& in) { in.alignment = LumAlignment::Center; }, C::Relayout},
        {"line interval", [](LumLayoutInputs& in) { in.lineIntervalAdj += 1; }, C::Relayout},
        {"paragraph interval", [](LumLayoutInputs& in) { in.paragInterval += 1; }, C::Relayout},
        {"text colour", [](LumLayoutInputs& in) { in.colours.text += 1; }, C::Relayout},
        {"heading colour", [](LumLayoutInputs& in) { in.colours.heading += 1; }, C::Relayout},
        {"first letter colour", [](LumLayoutInputs& in) { in.colours.firstLetter += 1; }, C::Relayout},
        {"wave motion", [](LumLayoutInputs& in) { in.autoMode = LumAutoMode::Wave; }, C::Relayout},
        {"video surfaces", [](LumLayoutInputs& in) { in.directXActive = true; }, C::Relayout},
        {"super scroll", [](LumLayoutInputs& in) { in.superScroll = 2; }, C::Relayout},
        {"anti flicker", [](LumLayoutInputs& in) { in.antiFlicker = 3; }, C::Relayout},
        {"background", [](LumLayoutInputs& in) { in.colours.background += 1; }, C::Repaint},
        {"selection colour", [](LumLayoutInputs& in) { in.colours.selection += 1; }, C::Repaint},
        {"crop", [](LumLayoutInputs& in) { in.crop = true; }, C::Repaint},
        {"teleprompter", [](LumLayoutInputs& in) { in.teleprompter = true; }, C::Repaint},
        {"auto scroll running", [](LumLayoutInputs& in) { in.autoScrollRunning = true; }, C::Repaint},
        {"page down motion", [](LumLayoutInputs& in) { in.autoMode = LumAutoMode::PageDown; }, C::Relayout},
    };
    return cases;
}

TEST(LumConfigure, EachInputNeedsWhatItAffects)
{
    const LumLayoutInputs base = Fx::Inputs();
    // Identical inputs need nothing.
    EXPECT_EQ(LumChangeBetween(base, base), LumLayoutChange::None);
    for (const auto& c : FieldCases()) {
        LumLayoutInputs changed = base;
        c.change(changed);
        EXPECT_EQ(LumChangeBetween(base, changed), c.expect) << c.name;
        // The result must not depend on which side is old and which is new.
        EXPECT_EQ(LumChangeBetween(changed, base), c.expect) << c.name << " (back)";
        // A change that needs more wins over one that needs less.
        LumLayoutInputs both = changed;
        both.colours.background += 7;
        // Background alone is a Repaint field, so adding it never raises a stronger result. This
        // needs LumLayoutChange to rank Repaint below Relayout and Metrics for std::max to pick
        // the right one.
        EXPECT_EQ(LumChangeBetween(base, both), std::max(c.expect, LumLayoutChange::Repaint)) << c.name;
    }
}

TEST(LumConfigure, MeasuresFirstAndAfterANewFontSource)
{
    Fx fx;
    fx.Build().Line(u"Some text").Finish();
    fx.view.AttachText(&fx.book);
    // Even inputs equal to the defaults are measured the first time.
    EXPECT_EQ(fx.view.Configure(LumLayoutInputs{}), LumLayoutChange::Metrics);
    EXPECT_EQ(fx.view.Configure(LumLayoutInputs{}), LumLayoutChange::None);
    EXPECT_EQ(fx.Apply(), LumLayoutChange::Metrics);
    // The box font is 20 rows high and the line box comes out 4 rows more; the wider shape below
    // gives 30 and 34.
    EXPECT_EQ(fx.view.Metrics().lineBox, 24);
    EXPECT_EQ(fx.Apply(), LumLayoutChange::None);
    // Another font source: the same inputs are measured with it.
    LumBoxFontShape wide;
    wide.height = 30;
    wide.defaultWidth = 15;
    LumBoxFontFactory wider(wide, 20);
    // Setting a font source, even with unchanged inputs, makes the next Configure measure again.
    fx.view.SetFontFactory(&wider);
    EXPECT_EQ(fx.Apply(), LumLayoutChange::Metrics);
    EXPECT_EQ(fx.view.Metrics().lineBox, 34);
    // The engine keeps exactly the inputs it was handed.
    EXPECT_EQ(fx.view.Inputs(), fx.inputs);
}

// Every cached line and word with what decides how it is shown, the screen
// list and the wave.
std::string Snapshot(const LumRenderParag& view)
{
    // A text dump used to compare whole engine states. Each UTF-16 unit is narrowed to a char,
    // which is enough for the ASCII test text.
    std::string s;
    for (const auto& u : view.Cache().Units()) {
        // Only Index and IsLast identify a unit; its lines follow.
        s += "unit " + std::to_string(u.Index) + (u.IsLast ? " last" : "") + "\n";
        for (const auto& l : u.Lines) {
            // Position, pitch, glyph box, text range and whether the line is on the screen list
            // are what decide where and whether it is drawn.
            s += " line " + std::to_string(l->Y) + " " + std::to_string(l->Pitch) + " " + std::to_string(l->ExtraTop)
                + " " + std::to_string(l->BoxBottom) + " " + std::to_string(l->TextStart) + "-"
                + std::to_string(l->TextEnd) + (l->HasScreenNode ? " on" : "") + "\n";
            for (const auto& w : l->Words)
                s += "  " + std::string(w.Text.begin(), w.Text.end()) + " " + std::to_string(w.X) + " "
                    + std::to_string(w.W) + " " + std::to_string(w.Colour) + (w.Glued ? " glued" : "")
                    + (w.Rendered ? " rendered" : "") + "\n";
        }
    }
    // The screen list is recorded by each line's text start, so line objects rebuilt at the same
    // text compare equal.
    for (const auto& node : view.Cache().ScreenLines())
        s += "screen " + std::to_string(node.Line->TextStart) + "\n";
    for (const auto& node : view.Cache().WaveLines())
        s += "wave " + std::to_string(node.Line->TextStart) + " " + std::to_string(node.WaveRow) + "\n";
    // The wave's position and gap end the dump, so a change that moves the wave also shows up.
    s += "wave at " + std::to_string(view.Wave().Pos()) + " gap " + std::to_string(view.Wave().Gap()) + "\n";
    return s;
}

// Headings, dialogue, hyphenated line ends and plain prose.
void VariedBook(Fx& fx)
{
    // Sixty paragraphs; every tenth starts with a heading-like line, and each ends one line on
    // "exam-" so hyphen joining has something to join. When i % 7 is 3, a dialogue paragraph
    // opening with a tab and a dash follows.
    auto b = fx.Build();
    for (int i = 0; i < 60; ++i) {
        b.Paragraph().Line(i % 10 == 0 ? u"Chapter heading words" : u"Once upon a time there was a keeper");
        b.Line(u"of the light who climbed the stairs exam-");
        b.Line(u"ple by example, counting them aloud every evening");
        if (i % 7 == 3)
            b.Paragraph().Run(u"\t-").Spaces(1).Run(u"Said").Spaces(1).Run(u"she.").Break();
    }
    b.Finish();
    // Entries 0, 10, …, 70 of Headings() are set to 2, giving the heading colour something to
    // apply to.
    for (uint32_t p = 0; p < 80; p += 10)
        fx.book.Headings()[p] = 2;
}

// For each Relayout field, the cheap path must leave the state that a full re-measure of the same
// inputs leaves.
TEST(LumConfigure, RelayoutLeavesWhatMeasuringAfreshLeaves)
{
    for (const auto& c : FieldCases()) {
        if (c.expect != LumLayoutChange::Relayout)
            continue;
        SCOPED_TRACE(c.name);
        // Two engines in the same state, the text moved off a unit's start,
        // a selection made and the prerenderer stopped inside a word.
        Fx cheap;
        Fx fresh;
        for (Fx* fx : {&cheap, &fresh}) {
            VariedBook(*fx);
            // Both start at the position ParagIndex gives for entry 20, then shift 137 rows so the
            // top line is not a unit's first.
            fx->Layout(fx->book.ParagIndex()[20], 0);
            fx->view.Shift(-137, LumShiftFrom::FirstLine);
            const LumRenderLineObject* l = fx->Cache().ScreenLines().front().Line;
            fx->view.Select(&l->Words.front(), &l->Words.back());
            // Five single steps leave prerendering part way through the cached lines.
            for (int i = 0; i < 5; ++i)
                fx->view.PrerenderStep(1);
            // Only the fixture's inputs change; the engine sees them at Apply.
            c.change(fx->inputs);
        }
        EXPECT_EQ(cheap.Apply(), LumLayoutChange::Relayout);
        // A new font source makes the other engine measure everything again,
        // as every option change once did.
        fresh.view.SetFontFactory(fresh.fonts.get());
        // Setting the same factory again forces the fresh engine through Metrics with the very
        // same inputs.
        EXPECT_EQ(fresh.Apply(), LumLayoutChange::Metrics);
        // Equal dumps mean the same lines, words, colours, rendered flags, screen list and wave.
        EXPECT_EQ(Snapshot(cheap.view), Snapshot(fresh.view));
        // Relayout drops the selection, since the selected words are replaced.
        EXPECT_FALSE(cheap.view.HasSelection());
        // Nothing points at the words that went: prerendering finishes.
        while (!cheap.view.PrerenderStep(0)) {}
        for (const auto& u : cheap.Cache().Units())
            EXPECT_EQ(u.RenderedLines, u.LineCount);
    }
}

TEST(LumConfigure, RepaintKeepsTheLinesAndTheirImages)
{
    for (const auto& c : FieldCases()) {
        if (c.expect != LumLayoutChange::Repaint)
            continue;
        SCOPED_TRACE(c.name);
        Fx fx;
        VariedBook(fx);
        fx.Layout(fx.book.ParagIndex()[20], 0);
        // Prerendering runs to the end first, so every word's rendered flag is set before the
        // change.
        while (!fx.view.PrerenderStep(0)) {}
        const LumRenderLineObject* top = fx.Cache().ScreenLines().front().Line;
        fx.view.Select(&top->Words.front(), &top->Words.back());
        const std::string before = Snapshot(fx.view);
        c.change(fx.inputs);
        EXPECT_EQ(fx.Apply(), LumLayoutChange::Repaint);
        EXPECT_EQ(fx.view.Inputs(), fx.inputs);
        // The same line objects, every word still rendered, the selection
        // kept.
        EXPECT_EQ(Snapshot(fx.view), before);
        // The same line object, by address, must still head the screen list.
        EXPECT_EQ(fx.Cache().ScreenLines().front().Line, top);
        // The selection still points at the very same word object.
        EXPECT_EQ(fx.Cache().SelectionFirst(), &top->Words.front());
    }
}

TEST(LumConfigure, MetricsKeepTheReadingPosition)
{
    for (const auto& c : FieldCases()) {
        // Original formatting is left out because its unit indexes change meaning, so the anchor's
        // position would not name the same text.
        if (c.expect != LumLayoutChange::Metrics || std::string(c.name) == "original formatting")
            continue;
        SCOPED_TRACE(c.name);
        Fx fx;
        VariedBook(fx);
        fx.Layout(fx.book.ParagIndex()[30], 40);
        const LumAnchor before = fx.view.GetAnchor();
        c.change(fx.inputs);
        EXPECT_EQ(fx.Apply(), LumLayoutChange::Metrics);
        EXPECT_EQ(fx.view.Inputs(), fx.inputs);
        // The line that now holds the first screen line's text stands where
        // that line stood.
        const LumRenderLineObject* holder = nullptr;
        // Finds the cached line whose half-open range [TextStart, TextEnd) holds the anchor's
        // position; if several did, the last one found is kept.
        for (const auto& u : fx.Cache().Units())
            for (const auto& l : u.Lines)
                if (l->TextStart <= before.position && before.position < l->TextEnd)
                    holder = l.get();
        ASSERT_NE(holder, nullptr);
        // Re-measuring keeps the anchored text at the screen row it had, 40 at the start.
        EXPECT_EQ(holder->Y, before.y);
    }
}

TEST(LumSupersampling, FactorStaysBetweenOneAndFour)
{
    // Factors below 1 become 1 and those above 4 become 4: -3 gives 1, 5 and 100 give 4.
    const std::pair<int, int> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {100, 4}};
    for (const auto& [given, kept] : cases)
        EXPECT_EQ(LumSupersampling(given).Factor(), kept) << given;
    // Default construction gives factor 1.
    EXPECT_EQ(LumSupersampling().Factor(), 1);
}

}  // namespace
