// The reading view's navigation commands, the manual speed measurement,
// the mouse gestures, copying a selection and the bookmark jumps, on a box
// font and a hand-driven clock.
#include "ReadingViewFixture.h"

#include "adapters/LumClipboard.h"
#include "view/LumMoveDistances.h"
#include "view/LumPresenter.h"

#include <QtTest>

namespace {

constexpr uint16_t kPageDown = 0x22;
constexpr uint16_t kPageUp = 0x21;
constexpr uint16_t kDown = 0x28;
constexpr uint16_t kUp = 0x26;
constexpr uint16_t kHome = 0x24;
constexpr uint16_t kEnd = 0x23;
constexpr uint16_t kF7 = 0x76;
constexpr uint16_t kF8 = 0x77;

// The line a command's result is checked on, and which of its edges
// must end up where.
enum class Edge { TopAtEndGap, BottomAtEndGap, BottomAtHeight, TopAtHeight };

struct Case {
    const char* name;
    uint16_t key;
    // Where the view starts: the text offset put at y (a negative y puts
    // the text that far above the surface).
    int paragraph;
    int y;
    // 'N' the line below the screen, 'L' the last screen line, 'P' the line
    // above it, 'F' the first screen line, 'S' the line after F, 'K' the
    // line before L.
    char line;
    Edge edge;
};

// The cases of the distance table: the line named must end with its edge
// at the place the command puts it.
const Case kCases[] = {
    {"page down mid-book", kPageDown, 50, 0, 'N', Edge::TopAtEndGap},
    {"page down on the last page", kPageDown, 199, 0, 'L', Edge::BottomAtEndGap},
    {"page up mid-book", kPageUp, 50, 0, 'P', Edge::BottomAtHeight},
    {"page up at the start", kPageUp, 0, 0, 'F', Edge::TopAtHeight},
    {"line down mid-book", kDown, 50, 0, 'S', Edge::TopAtEndGap},
    {"line up mid-book", kUp, 50, 0, 'P', Edge::TopAtEndGap},
    {"line up at the start", kUp, 0, 0, 'K', Edge::BottomAtHeight},
};

uint32_t ParagraphStart(LumMemoryBookText& book, int i)
{
    return book.ParagIndex()[size_t(i)];
}

}  // namespace

class LumReadingViewTest : public QObject {
    Q_OBJECT
private slots:
    void navigationDistances_data();
    void navigationDistances();
    void wheelIsOneAnimatedMoveOfLineSteps();
    void jumpMovesInOneStep();
    void homeAndEndAddBookmarksAndPlaceTheText();
    void seekDragSpansTheBookOverTheHeight();
    void shiftDragMovesTheTextFiveTimesTheMouse();
    void manualSpeedOfTwoPageDowns();
    void copyAcrossParagraphs();
    void bookmarkKeysJumpBetweenBookmarks();
    void goToPercent();
    void levelButtonsFollowSurfacesAndFactor();
};

void LumReadingViewTest::navigationDistances_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kCases)); ++i)
        QTest::newRow(kCases[i].name) << i;
}

void LumReadingViewTest::navigationDistances()
{
    QFETCH(int, index);
    const Case& c = kCases[index];
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, c.paragraph), c.y);
    const LumUnitCache& cache = fx.View().Cache();
    const int endGap = fx.View().Metrics().endGap;
    const int height = fx.View().Inputs().surface.height;
    QVERIFY(!cache.ScreenLines().empty());
    LumRenderLineObject* f = cache.ScreenLines().front().Line;
    LumRenderLineObject* l = cache.ScreenLines().back().Line;
    LumRenderLineObject* target = nullptr;
    switch (c.line) {
    case 'N':
        target = cache.NextLine(l);
        break;
    case 'L': target = l; break;
    case 'P':
        target = cache.PrevLine(f);
        break;
    case 'F': target = f; break;
    case 'S':
        target = cache.NextLine(f);
        break;
    case 'K':
        target = cache.PrevLine(l);
        break;
    }
    QVERIFY(target != nullptr);
    const uint32_t at = target->TextStart;
    if (c.key == kPageDown && c.line == 'L')
        QVERIFY(cache.NextLine(l) == nullptr);
    if (c.line == 'F')
        QVERIFY(cache.PrevLine(f) == nullptr);
    fx.reading->HandleSurfaceKey(c.key, ShiftState{});
    LumRenderLineObject* after = fx.LineAt(at);
    QVERIFY(after != nullptr);
    switch (c.edge) {
    case Edge::TopAtEndGap:
        QCOMPARE(after->Y + after->ExtraTop, endGap);
        break;
    case Edge::BottomAtEndGap:
        QCOMPARE(after->Y + after->BoxBottom, endGap);
        break;
    case Edge::BottomAtHeight:
        QCOMPARE(after->Y + after->BoxBottom, height);
        break;
    case Edge::TopAtHeight:
        QCOMPARE(after->Y + after->ExtraTop, height);
        break;
    }
}

void LumReadingViewTest::wheelIsOneAnimatedMoveOfLineSteps()
{
    // Three line steps made one by one with the keys ...
    ReadingViewFixture keys;
    keys.FillLong();
    keys.options.SetTextMovementScroll(false);
    keys.Layout(ParagraphStart(keys.book, 50), 0);
    for (int i = 0; i < 3; ++i)
        keys.reading->LineDown();
    const LumAnchor expected = keys.View().GetAnchor();

    // ... and one wheel move of three lines, animated over 0.125 s.
    ReadingViewFixture wheel;
    wheel.FillLong();
    wheel.Layout(ParagraphStart(wheel.book, 50), 0);
    const int64_t t0 = wheel.clock.Now();
    int moves = 0;
    wheel.pump.OnWait = [&] { ++moves; };
    wheel.reading->WheelDown(3);
    const LumAnchor got = wheel.View().GetAnchor();
    QCOMPARE(got.position, expected.position);
    QCOMPARE(got.y, expected.y);
    const double seconds = double(wheel.clock.Now() - t0) / double(FakeClock::kFrequency);
    QVERIFY2(seconds >= 0.12 && seconds <= 0.13, qPrintable(QString::number(seconds)));
    // The move was spread over many waits, not made at once.
    QVERIFY(moves > 10);
}

void LumReadingViewTest::jumpMovesInOneStep()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.options.SetTextMovementScroll(false);
    fx.Layout(ParagraphStart(fx.book, 50), 0);
    const int64_t t0 = fx.clock.Now();
    fx.reading->PageDown();
    fx.reading->LineUp();
    fx.reading->WheelUp(2);
    QCOMPARE(fx.clock.Now(), t0);
    QCOMPARE(fx.pump.idleWaits, 0);
    // "Speed" priority makes moves jump although "Scroll" is stored.
    ReadingViewFixture speed;
    speed.FillLong();
    speed.options.SetPriorityQuality(false);
    speed.Layout(ParagraphStart(speed.book, 50), 0);
    const int64_t t1 = speed.clock.Now();
    speed.reading->PageDown();
    QCOMPARE(speed.clock.Now(), t1);
}

void LumReadingViewTest::homeAndEndAddBookmarksAndPlaceTheText()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 50), 0);
    LumRenderParag& v = fx.View();
    const int height = v.Inputs().surface.height;
    const uint32_t here = v.Cache().ScreenLines().front().Line->TextStart;
    fx.reading->HandleSurfaceKey(kHome, ShiftState{});
    LumRenderLineObject* first = fx.LineAt(ParagraphStart(fx.book, 0));
    QVERIFY(first != nullptr);
    QCOMPARE(first->Y, height / 4);
    const uint32_t atHome = fx.reading->CurrentOffset();
    fx.reading->HandleSurfaceKey(kEnd, ShiftState{});
    const LumRenderLineObject* last = v.Cache().LastUnit()->LastLine();
    QVERIFY(v.Cache().LastUnit()->IsLast);
    // The end's line is first put at EndGap, and its bottom there is
    // what is subtracted from three quarters of the height.
    QCOMPARE(last->Y + last->BoxBottom, 3 * height / 4 - v.Metrics().endGap);
    const auto& marks = v.Book().Bookmarks().Items();
    QCOMPARE(int(marks.size()), 2);
    QCOMPARE(uint32_t(marks[0].offset), std::min(here, atHome));
    QCOMPARE(uint32_t(marks[1].offset), std::max(here, atHome));
}

void LumReadingViewTest::seekDragSpansTheBookOverTheHeight()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 50), 0);
    LumRenderParag& v = fx.View();
    const LumAnchor press = v.GetAnchor();
    const int64_t perRow = int64_t(fx.reading->TextEnd() - fx.reading->TextStart()) / v.Inputs().surface.height;
    fx.surface.OnMouseDown(Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    fx.surface.OnMouseMove(Qt::LeftButton, Qt::ControlModifier, QPoint(100, 130));
    const LumAnchor moved = v.GetAnchor();
    // The line holding the sought offset is placed where the press's line was.
    LumRenderLineObject* line = nullptr;
    for (auto& u : v.Cache().Units())
        for (auto& l : u.Lines)
            if (l->TextStart <= press.position + perRow * 30 && press.position + perRow * 30 < l->TextEnd)
                line = l.get();
    QVERIFY(line != nullptr);
    QCOMPARE(line->Y, press.y);
    QVERIFY(moved.position != press.position);
    // Far past the bottom the position is clamped to the end of the text.
    fx.surface.OnMouseMove(Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100000));
    LumRenderLineObject* end = v.Cache().LastUnit()->LastLine();
    QVERIFY(v.Cache().LastUnit()->IsLast);
    QCOMPARE(end->Y, press.y);
}

void LumReadingViewTest::shiftDragMovesTheTextFiveTimesTheMouse()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 50), 0);
    LumRenderParag& v = fx.View();
    LumRenderLineObject* f = v.Cache().ScreenLines().front().Line;
    const uint32_t at = f->TextStart;
    const int y0 = f->Y;
    fx.surface.OnMouseDown(Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 300));
    // Dragging up by 20 moves the text down by 100.
    fx.surface.OnMouseMove(Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 280));
    QCOMPARE(fx.LineAt(at)->Y, y0 + 100);
    // The next move counts from where the last one ended.
    fx.surface.OnMouseMove(Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 290));
    QCOMPARE(fx.LineAt(at)->Y, y0 + 50);
    // No selection was made by a Shift press.
    QVERIFY(!v.HasSelection());
}

void LumReadingViewTest::manualSpeedOfTwoPageDowns()
{
    // Short lines keep the characters per second inside 1..500.
    ReadingViewFixture fx;
    fx.Fill(400, u"abc def ghi");
    fx.Layout(ParagraphStart(fx.book, 20), 0);
    fx.reading->PageDown();
    fx.clock.AdvanceSeconds(3.0);
    const int64_t chars = fx.reading->ScreenCharacters();
    fx.reading->PageDown();
    QVERIFY(fx.reading->ManualSpeed().valid);
    QCOMPARE(fx.reading->ManualSpeed().lps, 200);
    QCOMPARE(int64_t(fx.reading->ManualSpeed().cps), int64_t(std::floor(double(chars) / 3.0 + 0.5)));

    // Another move between them cancels the measurement.
    ReadingViewFixture other;
    other.Fill(400, u"abc def ghi");
    other.Layout(ParagraphStart(other.book, 20), 0);
    other.reading->PageDown();
    other.clock.AdvanceSeconds(1.0);
    other.reading->LineDown();
    other.clock.AdvanceSeconds(2.0);
    other.reading->PageDown();
    QVERIFY(!other.reading->ManualSpeed().valid);
    // The page down after that measures again.
    other.clock.AdvanceSeconds(2.0);
    other.reading->PageDown();
    QVERIFY(other.reading->ManualSpeed().valid);
    QCOMPARE(other.reading->ManualSpeed().lps, 300);
}

void LumReadingViewTest::copyAcrossParagraphs()
{
    ReadingViewFixture fx;
    auto b = LumMemoryBookText::Builder(fx.book);
    b.Paragraph().Line(u"Hello brave world");
    b.Paragraph().Line(u"Second paragraph here");
    b.Paragraph().Line(u"Third");
    b.Finish();
    fx.Layout();
    const LumUnitCache& cache = fx.View().Cache();
    // The first word is split after its first letter for the colouring.
    LumRenderLineObject* l1 = cache.FirstUnit()->Lines[0].get();
    LumRenderLineObject* l2 = cache.NextLine(l1);
    QVERIFY(l1->Words.size() >= 2 && l1->Words[1].Glued);
    auto centre = [](LumRenderLineObject* l, size_t w) {
        const LumRenderWordObject& word = l->Words[w];
        return QPoint(word.X + word.W / 2, l->Y + (l->ExtraTop + l->BoxBottom) / 2);
    };
    // Press on the glued rest of "Hello", drag to "paragraph".
    fx.surface.OnMouseDown(Qt::LeftButton, Qt::NoModifier, centre(l1, 1));
    fx.surface.OnMouseMove(Qt::LeftButton, Qt::NoModifier, centre(l2, 2));
    fx.surface.OnMouseUp(Qt::LeftButton, Qt::NoModifier, centre(l2, 2));
    fx.reading->CopySelection();
    // A paragraph's first word carries its indentation; every later word
    // but a glued rest is preceded by one space.
    const std::u16string& h = l1->Words[0].Text;
    QVERIFY(h.size() >= 1 && h.back() == u'H');
    const std::u16string indent = h.substr(0, h.size() - 1);
    QCOMPARE(LumClipboard::Text(), indent + u"Hello brave world\r\n " + indent + u"Second paragraph");
    // Dragging back above the start keeps the first word selected.
    fx.surface.OnMouseDown(Qt::LeftButton, Qt::NoModifier, centre(l2, 0));
    fx.surface.OnMouseMove(Qt::LeftButton, Qt::NoModifier, centre(l1, 2));
    fx.reading->CopySelection();
    QCOMPARE(LumClipboard::Text(), indent + u"Second");
}

void LumReadingViewTest::bookmarkKeysJumpBetweenBookmarks()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 50), 0);
    LumRenderParag& v = fx.View();
    const int32_t a = int32_t(ParagraphStart(fx.book, 20));
    const int32_t b = int32_t(ParagraphStart(fx.book, 80));
    v.Book().Bookmarks().AddBookmark(a, u"a");
    v.Book().Bookmarks().AddBookmark(b, u"b");
    fx.reading->HandleSurfaceKey(kF7, ShiftState{});
    QCOMPARE(int32_t(fx.reading->CurrentOffset()), b);
    const LumRenderLineObject* top = v.Cache().ScreenLines().front().Line;
    QCOMPARE(top->Y + top->ExtraTop >= 0, true);
    fx.reading->HandleSurfaceKey(kF7, ShiftState{});
    QCOMPARE(int32_t(fx.reading->CurrentOffset()), b);
    fx.reading->HandleSurfaceKey(kF8, ShiftState{});
    QCOMPARE(int32_t(fx.reading->CurrentOffset()), a);
}

void LumReadingViewTest::goToPercent()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout();
    const uint32_t start = fx.reading->TextStart();
    const uint32_t end = fx.reading->TextEnd();
    fx.reading->GoToPercent(50.0);
    const uint32_t want = start + uint32_t(std::floor(50.0 * double(end - start - 1) * 0.01));
    // The line holding the offset is shown at the top; an offset between
    // two lines' words (a paragraph's markers) shows a line of its
    // paragraph there.
    LumRenderLineObject* top = fx.View().Cache().ScreenLines().front().Line;
    QCOMPARE(top->Y, 0);
    LumRenderLineObject* holder = nullptr;
    for (auto& u : fx.View().Cache().Units())
        for (auto& l : u.Lines)
            if (l->TextStart <= want && want < l->TextEnd)
                holder = l.get();
    if (holder != nullptr)
        QCOMPARE(top, holder);
    else
        QCOMPARE(top->Parag->Index, LumRenderParag::FindUnit(fx.View().UnitIndex(), want));
    for (double percent : {0.0, 12.5, 99.9}) {
        fx.reading->GoToPercent(percent);
        const uint32_t at = start + uint32_t(std::floor(percent * double(end - start - 1) * 0.01));
        QCOMPARE(fx.View().Cache().ScreenLines().front().Line->Parag->Index,
            LumRenderParag::FindUnit(fx.View().UnitIndex(), at));
    }
    fx.reading->GoToPercent(50.0);
    top = fx.View().Cache().ScreenLines().front().Line;
    QCOMPARE(fx.reading->PositionPermille(), int(std::floor(1000.0 * (top->TextStart - start) / (end - start) + 0.5)));
}

void LumReadingViewTest::levelButtonsFollowSurfacesAndFactor()
{
    // "Super Scroll": 1 needs 2 surfaces and A = 2 or 4, 2 needs 3 and
    // A = 3, 3 needs 4 and A = 4. "Anti Flicker": 1 and 2 need 2 surfaces
    // and A >= 2, 3 needs A >= 3, 4 needs A = 4. In wave motion nothing
    // can be chosen.
    auto superScroll = [](int level, int s, int a) {
        switch (level) {
        case 0:
            return true;
        case 1:
            return s >= 2 && (a == 2 || a == 4);
        case 2:
            return s >= 3 && a == 3;
        case 3:
            return s >= 4 && a == 4;
        default:
            return false;
        }
    };
    auto antiFlicker = [](int level, int s, int a) {
        switch (level) {
        case 0:
            return true;
        case 1:
        case 2:
            return s >= 2 && a >= 2;
        case 3:
            return s >= 2 && a >= 3;
        case 4:
            return s >= 2 && a == 4;
        default:
            return false;
        }
    };
    ReadingViewFixture fx(200, 100);
    for (int surfaces = 0; surfaces <= 4; ++surfaces) {
        fx.reading->Presenter().SetSurfaceLimit(surfaces);
        if (surfaces > 0)
            QCOMPARE(fx.reading->Presenter().StartDirect(), surfaces);
        else
            fx.reading->Presenter().StopDirect();
        for (int a = 1; a <= 4; ++a) {
            for (bool wave : {false, true}) {
                fx.Reconfigure([&](LumLayoutInputs& in) {
                    in.supersampling = LumSupersampling(a);
                    in.autoMode = wave ? LumAutoMode::Wave : LumAutoMode::Scroll;
                });
                for (int level = -1; level <= 5; ++level) {
                    const QByteArray where = QByteArray::number(surfaces) + " surfaces, A " + QByteArray::number(a)
                        + (wave ? ", wave" : "") + ", level " + QByteArray::number(level);
                    QVERIFY2(fx.reading->SuperScrollLevelEnabled(level) == (!wave && superScroll(level, surfaces, a)),
                        where.constData());
                    QVERIFY2(fx.reading->AntiFlickerLevelEnabled(level) == (!wave && antiFlicker(level, surfaces, a)),
                        where.constData());
                }
            }
        }
    }
}

QTEST_MAIN(LumReadingViewTest)
#include "LumReadingView_qtest.moc"
