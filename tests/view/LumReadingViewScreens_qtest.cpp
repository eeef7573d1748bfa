// The reading surface moved between screens of different pixel ratios
// (a laptop's high-density panel next to a classic monitor): the book is
// measured and laid out again at the new ratio, at the same place.
//
// The offscreen platform is started with three screens side by side, of
// ratios 1, 2 and 1.5, so the move is the platform's own: the window
// lands on another screen and Qt tells it so.
#include "ReadingViewFixture.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cmath>

namespace {

constexpr int kScreenWidth = 1280;
constexpr double kRatios[] = {1.0, 2.0, 1.5};

QScreen* ScreenAt(double ratio)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->devicePixelRatio() == ratio)
            return s;
    return nullptr;
}

struct Placement {
    uint32_t textStart = 0;
    int y = 0;
};

Placement TopOfScreen(LumRenderParag& view)
{
    const auto& lines = view.Cache().ScreenLines();
    if (lines.empty())
        return {};
    return {lines.front().Line->TextStart, lines.front().Line->Y};
}

}  // namespace

class LumReadingViewScreensTest : public QObject {
    Q_OBJECT
private slots:
    void theBookIsLaidOutAgainOnAScreenOfAnotherRatio();
};

void LumReadingViewScreensTest::theBookIsLaidOutAgainOnAScreenOfAnotherRatio()
{
    for (double r : kRatios)
        QVERIFY2(ScreenAt(r) != nullptr, "the platform did not make the screens asked for");
    ReadingViewFixture fx(500, 300);
    fx.surface.move(ScreenAt(1.0)->geometry().topLeft() + QPoint(40, 40));
    fx.surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.surface));
    QCOMPARE(fx.surface.PixelRatio(), 1.0);
    fx.FillLong();
    // The font as the options give it, in points, so that a new screen
    // can size it afresh.
    fx.reading->ApplyViewOptions();
    fx.Layout(fx.book.ParagIndex()[20], 0);
    // Lower the text a little, so that its row shows whether it moved.
    fx.View().Shift(12, LumShiftFrom::FirstLine);
    const Placement before = TopOfScreen(fx.View());
    QVERIFY(before.textStart != 0);
    const int lineBox = fx.View().Metrics().lineBox;
    const int fontPoints = fx.View().Inputs().fontPoints;
    QVERIFY(fontPoints > 0);

    // Each screen in turn, and back to the first.
    for (double ratio : {2.0, 1.5, 1.0}) {
        const QByteArray where = "on the screen of ratio " + QByteArray::number(ratio);
        fx.surface.move(ScreenAt(ratio)->geometry().topLeft() + QPoint(40, 40));
        QTRY_COMPARE(fx.surface.screen(), ScreenAt(ratio));
        QCoreApplication::processEvents();
        QCOMPARE(fx.surface.PixelRatio(), ratio);
        const LumLayoutInputs& in = fx.View().Inputs();
        QVERIFY2(in.screen.Ratio() == ratio, where);
        // The surface and every length are device pixels of the new screen.
        QCOMPARE(in.surface.width, int(std::lround(500 * ratio)));
        QCOMPARE(in.surface.height, int(std::lround(300 * ratio)));
        QVERIFY2(std::abs(fx.View().Metrics().lineBox - lineBox * ratio) <= 1.0, where);
        QVERIFY2(fx.View().Measure().FontMetrics().height == in.screen.DeviceFontPixels(fontPoints), where);
        // The same line is on top, at the ratio times its row.
        const Placement now = TopOfScreen(fx.View());
        QVERIFY2(now.textStart == before.textStart, where);
        QVERIFY2(std::abs(now.y - before.y * ratio) <= 1.0, where + " row " + QByteArray::number(now.y));
    }
}

int main(int argc, char** argv)
{
    // The screens are the platform's configuration, read when the
    // application starts.
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray screens;
        int x = 0;
        for (double r : kRatios) {
            if (!screens.isEmpty())
                screens += ',';
            screens += "{\"name\":\"s" + QByteArray::number(x) + "\",\"x\":" + QByteArray::number(x)
                + ",\"y\":0,\"width\":" + QByteArray::number(kScreenWidth)
                + ",\"height\":800,\"logicalDpi\":96,\"dpr\":" + QByteArray::number(r) + "}";
            x += kScreenWidth;
        }
        f.write("{\"screens\":[" + screens + "]}");
    }
    qunsetenv("QT_SCALE_FACTOR");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    LumReadingViewScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LumReadingViewScreens_qtest.moc"
