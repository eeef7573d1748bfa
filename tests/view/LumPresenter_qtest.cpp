// The three presentations and the wave must show the same frame as a full
// repaint of the same layout, and "Hardware" and "Direct X" must get there
// by drawing only the rows a step uncovers and copying only the rows that
// changed to the window. The whole run is repeated in child processes at
// device pixel ratios 1.5 and 2.
#include "ReadingViewFixture.h"

#include "books/BookTestSupport.h"
#include "support/TestSupport.h"
#include "view/LumPresenter.h"

#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <cstdio>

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

constexpr Mode kModes[] = {
    {"Software", ScrollMode::Software, 0, 1, false},
    {"Hardware", ScrollMode::Hardware, 0, 1, false},
    {"Direct X", ScrollMode::DirectX, 0, 1, false},
    {"Direct X, Super Scroll 1 level", ScrollMode::DirectX, 1, 2, false},
    {"Direct X, Super Scroll 3 level", ScrollMode::DirectX, 3, 4, false},
    {"Hardware, wave", ScrollMode::Hardware, 0, 1, true},
    {"Direct X, wave", ScrollMode::DirectX, 0, 1, true},
};

// Sets up the fixture in mode m, laid out at paragraph 10 and painted.
void Prepare(ReadingViewFixture& fx, const Mode& m)
{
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
}

void Ticks(ReadingViewFixture& fx, int count)
{
    for (int i = 0; i < count; ++i) {
        fx.reading->SetTickDue(fx.clock.Now());
        fx.reading->ScrollStep();
        fx.clock.Advance(FakeClock::kFrequency / 50);
    }
}

// What a full repaint of the current layout shows.
QImage FullRepaint(ReadingViewFixture& fx)
{
    fx.reading->Invalidate();
    fx.surface.repaint();
    return Shown(fx.surface);
}

// A 24-bit pattern in which every pixel differs from its neighbours and
// every channel varies.
LumBitmap24 Pattern(int width, int height)
{
    LumBitmap24 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.Row(y) + 3 * x;
            p[0] = uint8_t(x * 37 + y * 11);
            p[1] = uint8_t(x * 5 + y * 71);
            p[2] = uint8_t(x * 113 + y * 3 + 1);
        }
    return b;
}

}  // namespace

class LumPresenterTest : public QObject {
    Q_OBJECT
private slots:
    void ticksShowTheFullRepaintFrame_data();
    void ticksShowTheFullRepaintFrame();
    void changesBetweenTicksShowTheFullRepaintFrame_data();
    void changesBetweenTicksShowTheFullRepaintFrame();
    void surfaceRowsKeepTheirPixelsInEveryFormat_data();
    void surfaceRowsKeepTheirPixelsInEveryFormat();
    void surfacesTakeALaterWindowFormatWithTheirFrame();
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
    Prepare(fx, m);
    if (QTest::currentTestFailed())
        return;
    Ticks(fx, kTicks);
    const QImage stepped = Shown(fx.surface);
    const int64_t painted = fx.surface.PaintedRows();
    const int64_t presented = fx.surface.PresentedRows();
    const QImage full = FullRepaint(fx);
    QCOMPARE(stepped.size(), full.size());
    QVERIFY2(stepped == full, m.name);
    const int64_t height = fx.View().Inputs().surface.height;
    // The window's pixels move by whole logical pixels only.
    const bool wholePixels = fx.surface.PixelRatio() == 1.0;
    if (m.scroll == ScrollMode::Software) {
        QCOMPARE(painted, int64_t(kTicks) * height);
        return;
    }
    if (m.scroll == ScrollMode::Hardware && m.wave && !wholePixels)
        return;
    // Nothing is repainted through the back buffer.
    QCOMPARE(painted, int64_t(0));
    if (m.wave) {
        // Only the rows the wave passed reach the window.
        QVERIFY2(presented < int64_t(kTicks) * height / 4, qPrintable(QString::number(presented)));
    } else if (wholePixels && m.superScroll == 0) {
        // One uncovered row a tick reaches the window (with Super Scroll
        // every phase changes every row). "Direct X" refills its surface
        // after the paint and copies it whole on the first tick.
        const int64_t refill = m.scroll == ScrollMode::DirectX ? height - 1 : 0;
        QCOMPARE(presented, int64_t(kTicks) + refill);
    }
}

// Whatever happens to the window between two ticks (a resize, a move, a
// paint of part of it, pending or done), the ticks after it still show
// what a full repaint shows.
void LumPresenterTest::changesBetweenTicksShowTheFullRepaintFrame_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("change");
    const char* changes[] = {"smaller", "past the screen", "moved", "part painted", "part pending"};
    for (int i = 1; i < int(std::size(kModes)); ++i)
        for (const char* c : changes)
            QTest::newRow(qPrintable(QString("%1, %2").arg(kModes[i].name, c))) << i << QString(c);
}

void LumPresenterTest::changesBetweenTicksShowTheFullRepaintFrame()
{
    QFETCH(int, index);
    QFETCH(QString, change);
    const Mode& m = kModes[index];
    ReadingViewFixture fx(400, 300);
    Prepare(fx, m);
    if (QTest::currentTestFailed())
        return;
    Ticks(fx, 9);
    const QSize screen = fx.surface.screen()->geometry().size();
    const QRect place = fx.surface.ScreenRectDevice();
    if (change == "smaller") {
        fx.surface.resize(330, 250);
    } else if (change == "past the screen") {
        fx.surface.resize(screen.width() + 40, 320);
    } else if (change == "moved") {
        fx.surface.move(fx.surface.pos() + QPoint(23, 17));
    } else if (change == "part painted") {
        fx.surface.repaint(QRect(10, 40, 120, 60));
    } else {
        fx.surface.update(QRect(10, 40, 120, 60));
    }
    if (change != "part pending")
        QCoreApplication::processEvents();
    // A window manager may take a moment to grant the new size.
    QTRY_COMPARE(QSize(fx.View().Inputs().surface.width, fx.View().Inputs().surface.height), fx.surface.DeviceSize());
    Ticks(fx, 13);
    const QImage stepped = Shown(fx.surface);
    // The change reached the window (a pending paint may be covered by a
    // tick's copy instead).
    if (change == "moved")
        QVERIFY(fx.surface.ScreenRectDevice().topLeft() != place.topLeft());
    else if (change != "part pending")
        QVERIFY(fx.surface.PaintedRows() > 0);
    const QImage full = FullRepaint(fx);
    QCOMPARE(stepped.size(), full.size());
    QVERIFY(stepped == full);
}

// Rows composed in 24 bits reach a surface of any window format with the
// same colours, clipped at its edges, and a scroll of part of the surface
// moves exactly that part.
void LumPresenterTest::surfaceRowsKeepTheirPixelsInEveryFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    QTest::newRow("RGB16") << int(QImage::Format_RGB16);
}

void LumPresenterTest::surfaceRowsKeepTheirPixelsInEveryFormat()
{
    QFETCH(int, format);
    const auto f = QImage::Format(format);
    Lum_DDraw_Surface surface(40, 30, f);
    const LumBitmap24 rows = Pattern(25, 12);
    const QImage reference =
        QImage(rows.pixels.data(), rows.width, rows.height, rows.stride, QImage::Format_BGR888).convertToFormat(f);
    // Rows 2..9 of the pattern, reaching past the right and the top edge.
    surface.PutRows(rows, 2, 8, QPoint(22, -3));
    const QImage& image = surface.Image();
    QCOMPARE(image.format(), f);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 22 && y < 5;
            const QRgb want = inside ? reference.pixel(x - 22, y + 5) : qRgb(0, 0, 0);
            if (image.pixel(x, y) != want)
                QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }

    // Up by 1, twice, inside columns 20..34, rows 1..4: rows 1 and 2 show
    // what rows 3 and 4 showed; outside the rectangle nothing changes.
    const QImage before = image.copy();
    const QRect rect(20, 1, 15, 4);
    const auto shown = [&](int x, int y) {
        const bool rolled = x >= rect.left() && x <= rect.right();
        return surface.Image().pixel(x, rolled ? surface.Roll().ImageRow(y) : y);
    };
    surface.ScrollSelf(-1, rect);
    surface.ScrollSelf(-1, rect);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = rect.contains(x, y);
            if (inside && y >= 3)
                continue;  // uncovered: redrawn by the caller
            if (shown(x, y) != before.pixel(x, inside ? y + 2 : y))
                QFAIL(qPrintable(QString("scrolled pixel %1,%2").arg(x).arg(y)));
        }
    // The uncovered rows drawn, then the rows stored in order: every row
    // shows the same.
    const LumBitmap24 fresh = Pattern(15, 2);
    const QImage freshImage =
        QImage(fresh.pixels.data(), 15, 2, fresh.stride, QImage::Format_BGR888).convertToFormat(f);
    surface.PutRows(fresh, 0, 2, QPoint(20, 3));
    QImage view(40, 30, f);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            view.setPixel(x, y, shown(x, y));
            if (rect.contains(x, y) && y >= 3 && shown(x, y) != freshImage.pixel(x - 20, y - 3))
                QFAIL(qPrintable(QString("redrawn pixel %1,%2").arg(x).arg(y)));
        }
    surface.Unroll();
    QVERIFY(!surface.Roll().Rolled());
    QVERIFY(surface.Image() == view);
}

// Surfaces made before the window had a backing store take its format
// when it comes: a 32-bit one reads the kept frame unchanged, any other
// needs new surfaces.
void LumPresenterTest::surfacesTakeALaterWindowFormatWithTheirFrame()
{
    Lum_DDraw ddraw;
    QCOMPARE(ddraw.Create(QSize(30, 20), QImage::Format_RGB32, 2), 2);
    const LumBitmap24 rows = Pattern(30, 20);
    ddraw.Surface(1).PutRows(rows, 0, 20, QPoint(0, 0));
    const QImage before = ddraw.Surface(1).Image().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(ddraw.Reinterpret(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(ddraw.Format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(ddraw.Surface(1).Image().format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY(ddraw.Surface(1).Image().convertToFormat(QImage::Format_ARGB32) == before);
    QVERIFY(!ddraw.Reinterpret(QImage::Format_RGB16));
}

int main(int argc, char** argv)
{
    // A child run at another device pixel ratio is told so before the
    // application exists; the parent starts one per ratio and fails with
    // any of them.
    const QByteArray ratio = qgetenv("LUM_PRESENTER_RATIO");
    if (!ratio.isEmpty())
        qputenv("QT_SCALE_FACTOR", ratio);
    QApplication app(argc, argv);
    LumPresenterTest test;
    int failed = QTest::qExec(&test, argc, argv);
    if (!ratio.isEmpty())
        return failed;
    for (const char* r : {"1.5", "2"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUM_PRESENTER_RATIO"), QString::fromLatin1(r));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        std::printf("--- device pixel ratio %s\n", r);
        std::fflush(stdout);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::printf("FAIL!  : the run at device pixel ratio %s failed\n", r);
            failed += 1;
        }
    }
    return failed;
}
#include "LumPresenter_qtest.moc"
