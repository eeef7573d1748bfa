// The progress window behind LumProgress: showing, moving, hiding, the
// caption of each use, huge maxima, and the event pump between repaints.
#include "view/TAA_Progress.h"

#include "books/LumProgress.h"
#include "settings/LumInterfaceLanguage.h"

#include <QProgressBar>
#include <QTest>
#include <QThread>

class TAA_ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void ShowMoveHideThroughLumProgress();
    void ZeroMaximumShowsAnEmptyBar();
    void HugeMaximumStillFillsInOrder();
    void PumpRunsAtMostEveryInterval();
};

void TAA_ProgressTest::ShowMoveHideThroughLumProgress()
{
    LumInterfaceLanguage language;
    TAA_Progress window(language);
    {
        LumProgress progress(&window, 400, kCaptionTextConvert);
        QVERIFY(window.isVisible());
        QCOMPARE(window.Caption(), QStringLiteral("Converting file ..."));
        QCOMPARE(window.windowTitle(), window.Caption());
        QCOMPARE(window.BarValue(), 0);
        QCOMPARE(window.BarMaximum(), 400);
        progress.SetPosition(100);
        QCOMPARE(window.BarValue(), 100);
        // Beyond the maximum: a full bar.
        progress.SetPosition(999);
        QCOMPARE(window.BarValue(), 400);
    }
    QVERIFY(!window.isVisible());
    // A second use starts from 0 with its own caption.
    {
        LumProgress progress(&window, 7, "Loading");
        QCOMPARE(window.Caption(), QStringLiteral("Loading ..."));
        QCOMPARE(window.BarValue(), 0);
        QCOMPARE(window.BarMaximum(), 7);
    }
    QVERIFY(!window.isVisible());
}

void TAA_ProgressTest::ZeroMaximumShowsAnEmptyBar()
{
    LumInterfaceLanguage language;
    TAA_Progress window(language);
    window.Show(0, "Saving");
    // Not the busy indicator a zero range would make.
    QVERIFY(window.ProgressBar->maximum() > window.ProgressBar->minimum());
    QCOMPARE(window.BarValue(), 0);
    window.Hide();
    QVERIFY(!window.isVisible());
}

void TAA_ProgressTest::HugeMaximumStillFillsInOrder()
{
    // 4 x a 3 GiB source: more than a 32-bit bar holds.
    LumInterfaceLanguage language;
    TAA_Progress window(language);
    const int64_t maximum = 4 * (int64_t(3) << 30);
    window.Show(maximum, kCaptionTextConvert);
    QVERIFY(window.BarMaximum() > 0);
    window.SetPosition(maximum / 2);
    const int half = window.BarValue();
    QVERIFY(half > 0);
    QVERIFY(std::abs(half - window.BarMaximum() / 2) <= 1);
    window.SetPosition(maximum);
    QCOMPARE(window.BarValue(), window.BarMaximum());
    window.Hide();
}

void TAA_ProgressTest::PumpRunsAtMostEveryInterval()
{
    LumInterfaceLanguage language;
    TAA_Progress window(language);
    int pumps = 0;
    window.SetEventPump([&] { ++pumps; });
    window.Show(1000, kCaptionTextConvert);
    for (int i = 0; i < 100; ++i)
        window.SetPosition(i);
    QCOMPARE(pumps, 0);
    QThread::msleep(TAA_Progress::kPumpIntervalMs + 10);
    window.SetPosition(200);
    QCOMPARE(pumps, 1);
    window.SetPosition(201);
    QCOMPARE(pumps, 1);
    window.Hide();
}

QTEST_MAIN(TAA_ProgressTest)
#include "TAA_Progress_qtest.moc"
