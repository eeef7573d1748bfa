// The reading view on a screen of pixel ratio 2 (Qt's scale factor, as a
// desktop sets it on a high-density laptop): the surface works in device
// pixels, the text is drawn at the device size, and automatic scrolling
// takes LPS as logical rows.
#include "ReadingViewFixture.h"

#include "view/LumReadingLoop.h"
#include "view/LumScrollTiming.h"

#include <QtTest>

namespace {

constexpr int64_t kFreq = FakeClock::kFrequency;
constexpr double kRatio = 2.0;

// The fixture's settings at the surface's device size.
void ToDevice(ReadingViewFixture& fx)
{
    fx.Reconfigure([&](LumLayoutInputs& in) {
        const QSize size = fx.surface.DeviceSize();
        in.surface = LumSurfaceSize{size.width(), size.height()};
    });
}

}  // namespace

class LumReadingViewRatioTest : public QObject {
    Q_OBJECT
private slots:
    void surfaceAndLayoutWorkInDevicePixels();
    void optionsGiveTheFontAtTheDeviceSize();
    void sixtyLpsMovesTwiceAsManyDeviceRows();
};

void LumReadingViewRatioTest::surfaceAndLayoutWorkInDevicePixels()
{
    ReadingViewFixture fx(500, 300);
    QCOMPARE(fx.surface.PixelRatio(), kRatio);
    QCOMPARE(fx.surface.DeviceSize(), QSize(1000, 600));
    QCOMPARE(fx.View().Inputs().screen.Ratio(), kRatio);
    // A resize hands the layout the device size (a hidden widget gets its
    // resize event only when shown, so the handler is called here).
    fx.surface.resize(400, 250);
    fx.reading->SurfaceResized();
    QCOMPARE(fx.View().Inputs().surface.width, 800);
    QCOMPARE(fx.View().Inputs().surface.height, 500);
}

void LumReadingViewRatioTest::optionsGiveTheFontAtTheDeviceSize()
{
    ReadingViewFixture fx;
    fx.options.SetAntialiasing(Antialiasing::None);
    // 12 pt: 16 logical pixels; 11 pt: 14.67, drawn at 29 (not 2 x 15).
    fx.options.SetFontSize(fx.options.ActiveFamily(), 11);
    fx.reading->ApplyViewOptions();
    const LumLayoutInputs& in = fx.View().Inputs();
    QVERIFY(in.fontPoints > 0);
    // Measured at the logical size, drawn at twice that.
    QCOMPARE(fx.View().Measure().Request().pixelHeight, in.screen.LogicalFontPixels(in.fontPoints));
    const int logical = fx.View().Measure().Request().pixelHeight;
    const int device = in.screen.DeviceFontPixels(in.fontPoints);
    QCOMPARE(logical, 15);
    QCOMPARE(device, 29);
    // The box font's height is the requested pixel height.
    QCOMPARE(fx.View().Measure().FontMetrics().height, device);
    QCOMPARE(fx.View().Metrics().marginA, in.margin);
}

void LumReadingViewRatioTest::sixtyLpsMovesTwiceAsManyDeviceRows()
{
    ReadingViewFixture fx;
    ToDevice(fx);
    fx.FillLong();
    fx.Layout(fx.book.ParagIndex()[10], 0);
    const uint32_t at = fx.book.ParagIndex()[12];
    const int y0 = fx.LineAt(at)->Y;
    fx.options.SetAutomatical(AutoMotion::Scroll);
    fx.options.SetSpeedConstant(true);
    fx.options.SetLps(60);
    fx.reading->Loop().Begin();
    fx.reading->ToggleAutoScroll();
    fx.reading->OptionsChanged();
    QCOMPARE(fx.reading->Timing().tickInterval, int64_t(kFreq / 120));
    const int64_t t0 = fx.reading->Timing().lastTick;
    while (fx.clock.Now() < t0 + kFreq && fx.reading->AutoScrollOn())
        fx.reading->Loop().Pass();
    // 60 logical rows a second are 120 device rows.
    QVERIFY(std::abs((y0 - fx.LineAt(at)->Y) - 120) <= 1);
    // The gauge's half-second sample counts logical rows.
    LumScrollTiming& t = fx.reading->MutableTiming();
    t.steps = 60;
    t.beats = 0;
    for (int i = 0; i < 5; ++i)
        fx.reading->StatisticsBeat();
    QCOMPARE(t.stepsPerHalfSecond, int64_t(30));
}

int main(int argc, char** argv)
{
    // The ratio comes from Qt's scale factor, read when the application starts.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LumReadingViewRatioTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LumReadingViewRatio_qtest.moc"
