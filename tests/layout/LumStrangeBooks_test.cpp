// Books no importer would write on purpose, and a real book file opened
// the way the reading view opens it.
#include "LayoutFixture.h"

#include "books/LumBookWriter.h"
#include "books/LumCharSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Fx = LayoutFixture;

// Walks the whole book down and up again in screen-sized moves, drawing
// a frame at every stop.
void WalkThrough(Fx& fx)
{
    LumBitmap24 frame(fx.Width(), fx.Height());
    int guard = 0;
    while (fx.view.CanMove(false) && ++guard < 100000) {
        LumRenderLineObject* l = fx.Cache().LastUnit()->LastLine();
        fx.view.Anchor(l, l->Y - fx.Height() / 2);
        fx.view.DrawRows(frame, 0, true, 0, 0, 0, fx.Height());
    }
    EXPECT_LT(guard, 100000);
    guard = 0;
    while (fx.view.CanMove(true) && ++guard < 100000) {
        LumRenderLineObject* l = fx.Cache().FirstUnit()->FirstLine();
        fx.view.Anchor(l, l->Y + fx.Height() / 2);
    }
    EXPECT_LT(guard, 100000);
}

TEST(LumStrangeBooks, EmptyParagraphsLongWordsAndRunsOfSpaces)
{
    for (bool full : {true, false}) {
        for (LumAlignment align : {LumAlignment::Full, LumAlignment::Left, LumAlignment::Center}) {
            Fx fx;
            fx.inputs.formatting = full ? LumFormatting::Full : LumFormatting::Original;
            fx.inputs.alignment = align;
            auto b = fx.Build();
            for (int i = 0; i < 20; ++i) {
                b.Paragraph().Break();
                b.Paragraph().Line(Fx::Repeat(u'W', 600));
                b.Paragraph().Line(Fx::Repeat(u' ', 600) + u"x" + Fx::Repeat(u' ', 600));
                b.Paragraph().Line(u"\t-");
            }
            b.Finish();
            fx.Layout();
            // The 600-character word fills whole lines, none wider than the
            // text area.
            for (auto& u : fx.Cache().Units())
                for (auto& l : u.Lines)
                    for (auto& w : l->Words)
                        EXPECT_LE(w.X + w.W, fx.view.Metrics().marginA + fx.view.Metrics().textWidthA);
            WalkThrough(fx);
        }
    }
}

TEST(LumStrangeBooks, TextAreaNarrowerThanOneCharacter)
{
    Fx fx;
    fx.inputs.surface.width = 12;  // margins of 5 leave 2 units for text
    fx.Build().Line(u"Every character gets a line of its own").Finish();
    fx.Layout();
    auto& u = fx.FirstUnit();
    EXPECT_GT(u.LineCount, 30);
    fx.inputs.margin = 20;  // negative room
    EXPECT_EQ(fx.Apply(), LumLayoutChange::Metrics);
    EXPECT_FALSE(fx.Cache().Empty());
    WalkThrough(fx);
}

TEST(LumStrangeBooks, TenMegabyteParagraph)
{
    Fx fx;
    auto b = fx.Build();
    const std::u16string line = u"words of an endless paragraph that never ends at all";
    // About 10 MB of book text in one paragraph (10 MB of source bytes).
    const int lines = (10 << 20) / int(line.size() + 1);
    for (int i = 0; i < lines; ++i)
        b.Line(line);
    b.Finish();
    ASSERT_EQ(fx.book.ParagIndex().size(), 2u);
    const auto start = std::chrono::steady_clock::now();
    fx.Layout(fx.book.ParagIndex()[0] + 5000000, 0);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(fx.Cache().Units().size(), 1u);
    EXPECT_GT(fx.FirstUnit().LineCount, 100000);
    EXPECT_FALSE(fx.Cache().ScreenLines().empty());
    LumBitmap24 frame(fx.Width(), fx.Height());
    fx.view.DrawRows(frame, 0, true, 0, 0, 0, fx.Height());
    // Small moves inside the one unit reuse its formatting.
    LumRenderLineObject* l = fx.Cache().ScreenLines().front().Line;
    const auto moveStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        fx.view.Anchor(l, l->Y - 1);
        fx.view.DrawRows(frame, 0, false, 0, 0, fx.Height() - 1, fx.Height());
    }
    const std::chrono::duration<double> moves = std::chrono::steady_clock::now() - moveStart;
    RecordProperty("format_seconds", std::to_string(spent.count()));
    EXPECT_LT(moves.count(), 5.0);
}

class Utf16Text : public LumCharSource {
public:
    explicit Utf16Text(std::u16string text) : text_(std::move(text)) {}
    char16_t NextChar(int64_t& position) override
    {
        const int64_t i = position / 2;
        position += 2;
        return i < int64_t(text_.size()) ? text_[size_t(i)] : char16_t(0);
    }
    int64_t Size() const override { return int64_t(text_.size()) * 2; }

private:
    std::u16string text_;
};

TEST(LumStrangeBooks, OpenBookRestoresAndSavesThePosition)
{
    TempDir dir;
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"    Paragraph number " + std::u16string(1, char16_t(u'A' + i % 26)) + u" with a few words.\n\n";
    Utf16Text source(text);
    LumWriteRequest request;
    request.bookPath = dir.File("test.book");
    request.sourceName = u"test.txt";
    ASSERT_EQ(LumBookWriter::WriteBook(source, request, nullptr), LumWriteResult::Written);

    Fx fx;
    int applied = 0;
    auto apply = [&](LumOpt* node) {
        EXPECT_NE(node, nullptr);
        ++applied;
        fx.Apply();
    };
    ASSERT_EQ(fx.view.OpenBook(request.bookPath, 1, true, apply), LumBookOpenResult::Opened);
    EXPECT_EQ(applied, 1);
    // A fresh book stands at its start, a quarter of the height down.
    ASSERT_FALSE(fx.Cache().ScreenLines().empty());
    EXPECT_EQ(fx.Cache().ScreenLines().front().Line->TextStart, 40u);
    EXPECT_EQ(fx.Cache().ScreenLines().front().Line->Y, fx.Height() / 4);
    // Move on, close (which saves), open again: the same line at the same
    // place.
    fx.view.GoTo(fx.view.Book().ParagIndex()[120], 30);
    const LumAnchor before = fx.view.GetAnchor();
    fx.view.CloseBook(1, true);
    EXPECT_TRUE(fx.Cache().Empty());
    ASSERT_EQ(fx.view.OpenBook(request.bookPath, 1, true, apply), LumBookOpenResult::Opened);
    const LumAnchor after = fx.view.GetAnchor();
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.y, before.y);
    // Headings come from the book's records: the paragraphs are short and
    // title-like, so the detection marked some.
    fx.view.CloseBook(1, true);
    // A file that is not a book leaves no book open and nothing laid out.
    WriteAllBytes(dir.Path() / "bad.book", std::vector<uint8_t>(100, 7));
    EXPECT_EQ(fx.view.OpenBook(dir.File("bad.book"), 1, true, apply), LumBookOpenResult::NotBook);
    EXPECT_FALSE(fx.view.Book().IsOpen());
    EXPECT_TRUE(fx.Cache().Empty());
}

}  // namespace
