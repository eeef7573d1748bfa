// The three presentations and the wave must show the same frame as a full
// repaint of the same layout, and "Hardware" and "Direct X" must get there
// by drawing only the rows a step uncovers.
#include "ReadingViewFixture.h"

#include "books/BookTestSupport.h"
#include "support/TestSupport.h"
#include "view/LumPresenter.h"

#include <QScreen>
#include <QtTest>

namespace {

constexpr int kTicks = 37;

uint32_t ParagraphStart(LumMemoryBookText& book, int i)
{
    return book.ParagIndex()[size_t(i)];
}

// What the window shows (the offscreen platform's backing store).
QImage Shown(TLumScroll& surface)
{
    return surface.screen()->grabWindow(surface.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

struct Mode {
    const char* name;
    ScrollMode scroll;
    int superScroll;
    int a;
    bool wave;
};

const Mode kModes[] = {
    {"Software", ScrollMode::Software, 0, 1, false},
    {"Hardware", ScrollMode::Hardware, 0, 1, false},
    {"Direct X", ScrollMode::DirectX, 0, 1, false},
    {"Direct X, Super Scroll 1 level", ScrollMode::DirectX, 1, 2, false},
    {"Direct X, Super Scroll 3 level", ScrollMode::DirectX, 3, 4, false},
    {"Hardware, wave", ScrollMode::Hardware, 0, 1, true},
    {"Direct X, wave", ScrollMode::DirectX, 0, 1, true},
};

}  // namespace

class LumPresenterTest : public QObject {
    Q_OBJECT
private slots:
    void ticksShowTheFullRepaintFrame_data();
    void ticksShowTheFullRepaintFrame();
    void nothingOfAnUncheckedTextIsPainted();
};

// A paint that comes while the text digest is still being checked shows
// the background only; once the text holds, the same paint shows it.
void LumPresenterTest::nothingOfAnUncheckedTextIsPainted()
{
    ReadingViewFixture fx;
    TempDir dir;
    const std::u16string path = dir.File("pending.book");
    std::u16string text;
    for (int i = 0; i < 50; ++i)
        text += u"    A paragraph of words that the box font draws as solid boxes.\r\n";
    QVERIFY(WriteTextBook(text, path) == LumWriteResult::Written);
    QCOMPARE(fx.View().OpenBook(path, 1, true, [&](LumOpt*) { fx.View().ApplyMetrics(); }, nullptr,
                 LumBookAccess::ReadOnly, LumTextCheck::Beside),
        LumBookOpenResult::Opened);
    QVERIFY(fx.View().Book().TextPending());
    QVERIFY(!fx.View().Cache().ScreenLines().empty());

    const QRect all(0, 0, ReadingViewFixture::kWidth, ReadingViewFixture::kHeight);
    const auto inkRows = [&fx] {
        LumBitmap24& back = fx.surface.BackBuffer();
        const uint32_t background = fx.View().Inputs().colours.background;
        int rows = 0;
        for (int y = 0; y < back.height; ++y) {
            const uint8_t* p = back.Row(y);
            for (int x = 0; x < back.width; ++x, p += 3)
                if ((uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16) != background) {
                    ++rows;
                    break;
                }
        }
        return rows;
    };
    fx.surface.OnPaint(all);
    QCOMPARE(inkRows(), 0);

    QCOMPARE(fx.View().AwaitBookText(), LumBookOpenResult::Opened);
    fx.surface.OnPaint(all);
    QVERIFY(inkRows() > 0);
}

void LumPresenterTest::ticksShowTheFullRepaintFrame_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kModes)); ++i)
        QTest::newRow(kModes[i].name) << i;
}

void LumPresenterTest::ticksShowTheFullRepaintFrame()
{
    QFETCH(int, index);
    const Mode& m = kModes[index];
    ReadingViewFixture fx(400, 300);
    fx.options.SetScrollMode(m.scroll);
    fx.Reconfigure([&](LumLayoutInputs& in) {
        in.supersampling = LumSupersampling(m.a);
        in.font.pixelHeight = 20 * m.a;
        in.superScroll = m.superScroll;
        in.autoMode = m.wave ? LumAutoMode::Wave : LumAutoMode::Scroll;
    });
    fx.FillLong();
    fx.surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.surface));
    if (m.scroll == ScrollMode::DirectX) {
        QVERIFY(fx.reading->Presenter().StartDirect() >= 1);
        fx.Reconfigure([](LumLayoutInputs& in) { in.directXActive = true; });
    }
    fx.Layout(ParagraphStart(fx.book, 10), 0);
    fx.reading->MutableTiming().tickInterval = FakeClock::kFrequency / 50;
    fx.reading->Invalidate();
    fx.surface.repaint();
    fx.surface.ResetCounts();
    for (int i = 0; i < kTicks; ++i) {
        fx.reading->SetTickDue(fx.clock.Now());
        fx.reading->ScrollStep();
        fx.clock.Advance(FakeClock::kFrequency / 50);
    }
    const QImage stepped = Shown(fx.surface);
    const int64_t painted = fx.surface.PaintedRows();
    const int64_t presented = fx.surface.PresentedRows();
    fx.reading->Invalidate();
    fx.surface.repaint();
    const QImage full = Shown(fx.surface);
    QCOMPARE(stepped.size(), full.size());
    QVERIFY2(stepped == full, m.name);
    if (m.scroll == ScrollMode::Software) {
        QCOMPARE(painted, int64_t(kTicks) * fx.View().Inputs().surface.height);
    } else if (m.scroll == ScrollMode::Hardware && !m.wave) {
        // One uncovered row a tick, nothing repainted.
        QCOMPARE(painted, int64_t(0));
        QCOMPARE(presented, int64_t(kTicks));
    } else {
        QCOMPARE(painted, int64_t(0));
    }
}

QTEST_MAIN(LumPresenterTest)
#include "LumPresenter_qtest.moc"
