// Line breaking, justification, dehyphenation, the dialogue dash, headings
// and first letters, on a box font whose widths make the numbers exact.
#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace {

using Fx = LayoutFixture;

TEST(LumFormatting, JustifiedGapsAddUpToTheTextWidth)
{
    Fx fx;
    fx.inputs.alignment = LumAlignment::Full;
    // Four words of 200, 100, 100 and 200 units fill a line of 1000 units;
    // the fifth does not fit, so the first line is not the last one.
    fx.Build().Run(Fx::Repeat(u'a', 20)).Spaces(1).Run(Fx::Repeat(u'b', 10)).Spaces(1)
        .Run(Fx::Repeat(u'c', 10)).Spaces(1).Run(Fx::Repeat(u'd', 20)).Spaces(1)
        .Run(Fx::Repeat(u'e', 40)).Break().Finish();
    fx.Layout();
    auto& u = fx.Unit(0);
    ASSERT_EQ(u.Lines.size(), 2u);
    auto& words = u.Lines[0]->Words;
    // The first word is cut after its first letter for the colouring.
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[0].X, 5);
    EXPECT_EQ(words[1].X, 15);
    EXPECT_TRUE(words[1].Glued);
    EXPECT_EQ(words[2].X - (words[1].X + words[1].W), 133);
    EXPECT_EQ(words[3].X - (words[2].X + words[2].W), 133);
    EXPECT_EQ(words[4].X - (words[3].X + words[3].W), 134);
    EXPECT_EQ(words[4].X + words[4].W, fx.view.Metrics().marginA + 1000);
    // The paragraph's last line keeps normal spacing.
    EXPECT_EQ(u.Lines[1]->Words[0].X, 5);
}

TEST(LumFormatting, LastLineAndSingleWordLinesKeepSpaceWidthGaps)
{
    Fx fx;
    fx.Build().Run(Fx::Repeat(u'x', 99)).Spaces(1).Run(u"ab").Spaces(1).Run(u"cd").Break().Finish();
    fx.Layout();
    auto& u = fx.Unit(0);
    ASSERT_EQ(u.Lines.size(), 2u);
    // 990 units alone on the first line (the next word would need 1010).
    ASSERT_EQ(u.Lines[0]->WordCount, 2);  // cut after the first letter
    auto& last = u.Lines[1]->Words;
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].X - (last[0].X + last[0].W), fx.view.Metrics().spaceWidth);
}

TEST(LumFormatting, CenterStartsHalfTheFreeRoomIn)
{
    Fx fx;
    fx.inputs.alignment = LumAlignment::Center;
    fx.Build().Run(Fx::Repeat(u'a', 10)).Spaces(1).Run(Fx::Repeat(u'b', 10)).Break().Finish();
    fx.Layout();
    auto& words = fx.Unit(0).Lines[0]->Words;
    EXPECT_EQ(words[0].X, fx.view.Metrics().marginA + 390);
}

TEST(LumFormatting, Dehyphenation)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> runs;  // u"\n" stands for a source line break
        std::vector<std::u16string> words;
    };
    const std::vector<Case> cases = {
        {"one break joins", {u"exam-", u"\n", u"ple"}, {u"example"}},
        {"two breaks keep", {u"exam-", u"\n", u"\n", u"ple"}, {u"exam-", u"ple"}},
        {"double hyphen keeps", {u"ab--", u"\n", u"cd"}, {u"ab--", u"cd"}},
        {"two characters join", {u"a-", u"\n", u"b"}, {u"ab"}},
        {"chains join", {u"a-", u"\n", u"b-", u"\n", u"c"}, {u"abc"}},
        {"paragraph end keeps the hyphen", {u"so", u"\n", u"so-", u"\n"}, {u"so", u"so-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fx fx;
        fx.inputs.formatting = LumFormatting::FullHyphen;
        auto b = fx.Build();
        for (const auto& r : c.runs)
            r == u"\n" ? b.Break() : b.Run(r);
        b.Finish();
        fx.Layout();
        EXPECT_EQ(Fx::Words(fx.Unit(0)), c.words);
    }
    // Plain "Full" never joins.
    Fx fx;
    fx.Build().Run(u"exam-").Break().Run(u"ple").Break().Finish();
    fx.Layout();
    EXPECT_EQ(Fx::Words(fx.Unit(0)), (std::vector<std::u16string>{u"exam-", u"ple"}));
}

TEST(LumFormatting, DialogueDashInBothAlignments)
{
    for (LumAlignment align : {LumAlignment::Center, LumAlignment::Left, LumAlignment::Full}) {
        Fx fx;
        fx.inputs.alignment = align;
        fx.Build().Run(u"\t-").Spaces(1).Run(u"Hello").Spaces(1).Run(u"you").Break().Finish();
        fx.Layout();
        const std::u16string dash = align == LumAlignment::Center ? u"- Hello" : Fx::Repeat(u' ', 8) + u"- Hello";
        EXPECT_EQ(Fx::Words(fx.Unit(0)), (std::vector<std::u16string>{dash, u"you"}));
    }
}

TEST(LumFormatting, LeadingTabBecomesEightSpacesOrGoes)
{
    Fx left;
    left.Build().Line(u"Once upon").Finish();
    left.Layout();
    EXPECT_EQ(Fx::Words(left.Unit(0))[0], Fx::Repeat(u' ', 8) + u"Once");
    Fx center;
    center.inputs.alignment = LumAlignment::Center;
    center.Build().Line(u"Once upon").Finish();
    center.Layout();
    EXPECT_EQ(Fx::Words(center.Unit(0))[0], u"Once");
}

TEST(LumFormatting, OverWideRunFillsTheLineThenWraps)
{
    Fx fx;
    fx.inputs.alignment = LumAlignment::Left;
    // "ab" takes 20 units and a gap of 20; 96 characters remain of a
    // 250-character run on the first line, then 100 per line.
    fx.Build().Run(u"ab").Spaces(1).Run(Fx::Repeat(u'z', 250)).Break().Finish();
    fx.Layout();
    auto& u = fx.Unit(0);
    ASSERT_EQ(u.Lines.size(), 3u);
    EXPECT_EQ(u.Lines[0]->Words.back().Text.size(), 96u);
    EXPECT_EQ(u.Lines[1]->Words[0].Text.size(), 100u);
    EXPECT_EQ(u.Lines[2]->Words[0].Text.size(), 54u);
    for (auto& l : u.Lines) {
        const auto& last = l->Words.back();
        EXPECT_LE(last.X + last.W, fx.view.Metrics().marginA + fx.view.Metrics().textWidthA);
    }
}

TEST(LumFormatting, FirstLetterCases)
{
    struct Case {
        std::vector<std::u16string> words;
        std::vector<std::pair<std::u16string, bool>> expect;  // text, first-letter colour
    };
    const std::vector<Case> cases = {
        {{u"\u00ABWord"}, {{u"\u00AB", true}, {u"Word", false}}},
        {{u"\"Hello"}, {{u"\"H", true}, {u"ello", false}}},
        {{u"1984,"}, {{u"1984", true}, {u",", false}}},
        {{u"...", u"next"}, {{u"...", true}, {u"n", true}, {u"ext", false}}},
        {{u"-", u"A", u"b"}, {{u"-", true}, {u"A", true}, {u"b", false}}},
        {{u"7"}, {{u"7", true}}},
    };
    for (const auto& c : cases) {
        Fx fx;
        fx.inputs.alignment = LumAlignment::Left;
        auto b = fx.Build();
        for (size_t i = 0; i < c.words.size(); ++i) {
            if (i > 0)
                b.Spaces(1);
            b.Run(c.words[i]);
        }
        b.Break().Finish();
        fx.Layout();
        auto& words = fx.Unit(0).Lines[0]->Words;
        ASSERT_EQ(words.size(), c.expect.size());
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].Text, c.expect[i].first);
            EXPECT_EQ(words[i].Colour == Fx::kFirst, c.expect[i].second) << i;
            EXPECT_EQ(words[i].W, fx.view.Measure().MeasureText(words[i].Text));
        }
        // A glued rest continues exactly where its first part ends.
        for (size_t i = 1; i < words.size(); ++i) {
            if (words[i].Glued) {
                EXPECT_EQ(words[i].X, words[i - 1].X + words[i - 1].W);
            }
        }
    }
}

static int CountColour(const LumRenderParagObject& u, uint32_t colour)
{
    int n = 0;
    for (auto& l : u.Lines)
        for (auto& w : l->Words)
            n += w.Colour == colour;
    return n;
}

TEST(LumFormatting, HeadingColourCounts)
{
    struct Case {
        bool full;
        uint32_t count;
        int coloured;
    };
    for (const Case c : {Case{true, 0, 1}, Case{true, 2, 2}, Case{false, 0, 1}, Case{false, 2, 3}}) {
        Fx fx;
        fx.inputs.formatting = c.full ? LumFormatting::Full : LumFormatting::Original;
        fx.Build().Line(u"One two three four five").Paragraph().Line(u"Body text").Finish();
        fx.book.Headings()[0] = c.count;
        fx.Layout();
        auto& u = fx.Unit(0);
        EXPECT_EQ(CountColour(u, Fx::kHeading), c.coloured) << c.full << " " << c.count;
        EXPECT_EQ(CountColour(u, Fx::kFirst), 0);
        // The next paragraph is no heading and gets its first letter.
        EXPECT_EQ(CountColour(fx.Unit(1), Fx::kFirst), 1);
    }
}

TEST(LumFormatting, EmptyUnitHeights)
{
    Fx fx;
    // Paragraph 0 is empty in the tables (40, 40), paragraph 1 is an empty
    // source line, paragraph 2 has text.
    auto b = fx.Build();
    fx.book.MutableParag().push_back(LumMemoryBookText::kTextStart);
    b.Break().Paragraph().Line(u"Text").Finish();
    fx.Layout();
    const int lineBox = fx.view.Metrics().lineBox;
    EXPECT_EQ(lineBox, 24);
    EXPECT_EQ(fx.Unit(0).Lines[0]->Pitch, 0);
    EXPECT_EQ(fx.Unit(1).Lines[0]->Pitch, std::max(1, lineBox - 8) + 2 * 8);

    Fx orig;
    orig.inputs.formatting = LumFormatting::Original;
    orig.Build().Line(u"First").Break().Line(u"Third").Finish();
    orig.Layout();
    EXPECT_EQ(orig.Unit(1).Lines[0]->Pitch, lineBox);
    EXPECT_EQ(orig.Unit(0).Lines[0]->Pitch, lineBox - 8);
}

TEST(LumFormatting, OriginalKeepsSourceSpacing)
{
    Fx fx;
    fx.inputs.formatting = LumFormatting::Original;
    fx.inputs.alignment = LumAlignment::Left;
    // Two runs without a space run between them stand side by side; the
    // trailing spaces go.
    fx.Build().Run(u"ab").Run(u"cd").Spaces(3).Run(u"ef").Spaces(2).Break().Finish();
    fx.Layout();
    auto& words = fx.Unit(0).Lines[0]->Words;
    ASSERT_EQ(words.size(), 4u);  // "a" "b" (cut), "cd", "ef"
    EXPECT_EQ(words[2].X, words[1].X + words[1].W);
    EXPECT_EQ(words[3].X, words[2].X + words[2].W + 3 * 20);
    EXPECT_EQ(words[3].SpacesBefore, 3);

    // Full formatting puts a normal gap between the same two runs.
    Fx full;
    full.inputs.alignment = LumAlignment::Left;
    full.Build().Run(u"ab").Run(u"cd").Break().Finish();
    full.Layout();
    auto& fw = full.Unit(0).Lines[0]->Words;
    EXPECT_EQ(fw.back().X, fw[fw.size() - 2].X + fw[fw.size() - 2].W + full.view.Metrics().spaceWidth);
}

TEST(LumFormatting, OriginalCenterDropsLeadingSpaces)
{
    Fx fx;
    fx.inputs.formatting = LumFormatting::Original;
    fx.inputs.alignment = LumAlignment::Center;
    fx.Build().Spaces(4).Run(Fx::Repeat(u'a', 10)).Break().Finish();
    fx.Layout();
    auto& words = fx.Unit(0).Lines[0]->Words;
    EXPECT_EQ(words[0].X, fx.view.Metrics().marginA + (1000 - 100) / 2);
    EXPECT_EQ(words[0].SpacesBefore, 0);
}

TEST(LumFormatting, OriginalJustifiesWrappedLinesBySpaces)
{
    Fx fx;
    fx.inputs.formatting = LumFormatting::Original;
    // 40 + 10 + 40 characters: the third run does not fit after 900 units
    // and wraps; the first line's 3 spaces share the free room.
    fx.Build().Run(Fx::Repeat(u'a', 40)).Spaces(1).Run(Fx::Repeat(u'b', 10)).Spaces(2)
        .Run(Fx::Repeat(u'c', 40)).Spaces(1).Run(Fx::Repeat(u'd', 60)).Break().Finish();
    fx.Layout();
    auto& u = fx.Unit(0);
    ASSERT_EQ(u.Lines.size(), 2u);
    auto& w = u.Lines[0]->Words;
    ASSERT_EQ(w.back().Text, Fx::Repeat(u'c', 40));
    // e = 1000 - 900 = 100 over 3 spaces: 33 for the single space, 67 for
    // the pair; the line ends exactly at the right margin.
    EXPECT_EQ(w.back().X + w.back().W, fx.view.Metrics().marginA + 1000);
    EXPECT_EQ(w.back().X - (w[w.size() - 2].X + w[w.size() - 2].W), 67);
}

}  // namespace
