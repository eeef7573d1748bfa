// The reading loop on a hand-driven clock: step intervals, the catch-up
// rule, "Page Down" timing, the idle wait, the statistics beat and the
// reading-time estimate.
#include "ReadingViewFixture.h"

#include "adapters/LumSteadyClock.h"
#include "view/LumReadingLoop.h"
#include "view/LumScrollTiming.h"
#include "view/LumSpeedControl.h"
#include "view/LumTimer.h"

#include <QtTest>

#include <cmath>

namespace {

constexpr int64_t kFreq = FakeClock::kFrequency;

uint32_t ParagraphStart(LumMemoryBookText& book, int i)
{
    return book.ParagIndex()[size_t(i)];
}

// The y of the line that starts at `textStart`, followed through moves.
struct Tracker {
    ReadingViewFixture& fx;
    uint32_t at;
    int Y() { return fx.LineAt(at)->Y; }
};

void StartScroll(ReadingViewFixture& fx, AutoMotion motion, bool constant, int rate)
{
    fx.options.SetAutomatical(motion);
    fx.options.SetSpeedConstant(constant);
    if (constant)
        fx.options.SetLps(rate);
    else
        fx.options.SetCps(rate);
    fx.reading->Loop().Begin();
    fx.reading->ToggleAutoScroll();
    fx.reading->OptionsChanged();
}

// Passes until the clock reaches `until` or automatic scrolling stops (the
// idle loop would wait for input that never comes).
void RunUntil(ReadingViewFixture& fx, int64_t until)
{
    while (fx.clock.Now() < until && fx.reading->AutoScrollOn())
        fx.reading->Loop().Pass();
}

}  // namespace

class LumReadingLoopTest : public QObject {
    Q_OBJECT
private slots:
    void intervals_data();
    void intervals();
    void constantSixtyLpsRisesSixtyPixelsASecond();
    void stallSkipsTheMissedSteps();
    void shortStallIsMadeUpOnePerPass();
    void pageDownTurnsAPageEveryPageTime();
    void endOfBookStopsTheScroll();
    void idleLoopBlocksInTheEventWait();
    void statisticsBeatSamplesEveryFifthBeat();
    void timerCatchUpRule();
    void estimateWindows();
    void fasterAndSlowerStopAtTheLimits();
};

void LumReadingLoopTest::intervals_data()
{
    QTest::addColumn<qint64>("got");
    QTest::addColumn<qint64>("want");
    QTest::newRow("constant 60 LPS") << qint64(LumScrollMath::ConstantInterval(kFreq, 60)) << qint64(59659);
    QTest::newRow("constant rate too high for the clock")
        << qint64(LumScrollMath::ConstantInterval(100, 500)) << qint64(1);
    // 1 200 characters on 600 rows at 20 CPS: ten rows a second.
    QTest::newRow("variable 20 CPS") << qint64(LumScrollMath::VariableInterval(kFreq, 20, 1200, 600, 50, 20))
                                     << qint64(kFreq * 1200 / 12000);
    // An empty screen at CPS 2 counts max(fallback, 1) characters over the
    // height of "A".
    QTest::newRow("variable 2 CPS, empty screen")
        << qint64(LumScrollMath::VariableInterval(kFreq, 2, 0, 0, 1, 20)) << qint64(kFreq * 1 / (20 * 2));
    QTest::newRow("variable 20 CPS, few characters count as CPS div 2")
        << qint64(LumScrollMath::VariableInterval(kFreq, 20, 3, 600, 50, 20)) << qint64(kFreq * 10 / 12000);
    QTest::newRow("fallback characters") << qint64(LumScrollMath::FallbackChars(1000, 10)) << qint64(50);
    QTest::newRow("fallback characters, narrow") << qint64(LumScrollMath::FallbackChars(30, 10)) << qint64(1);
    // "Page Down": LPS 50 on 600 rows turns every 12 s; CPS 10 with 900
    // characters on the screen every 90 s.
    QTest::newRow("page time constant") << qint64(LumScrollMath::PageTime(true, 600, 50, 0, 0) * 1000)
                                        << qint64(12000);
    QTest::newRow("page time variable") << qint64(LumScrollMath::PageTime(false, 600, 0, 10, 900) * 1000)
                                        << qint64(90000);
    // LPS counts logical rows: on a screen of ratio 2 a one-row step comes
    // twice as often (120 device rows a second), at 1.5 one and a half
    // times, so the text moves the same physical distance a second.
    QTest::newRow("constant 60 LPS, ratio 2") << qint64(LumScrollMath::ConstantInterval(kFreq, 60, 2.0))
                                              << qint64(kFreq / 120);
    QTest::newRow("constant 60 LPS, ratio 1.5") << qint64(LumScrollMath::ConstantInterval(kFreq, 60, 1.5))
                                                << qint64(kFreq / 90);
    QTest::newRow("constant 60 LPS, ratio 1") << qint64(LumScrollMath::ConstantInterval(kFreq, 60, 1.0))
                                              << qint64(59659);
    QTest::newRow("constant, ratio 2, too fast for the clock")
        << qint64(LumScrollMath::ConstantInterval(100, 500, 2.0)) << qint64(1);
    // A page of 1200 device rows at ratio 2 is 600 logical rows: 12 s at 50.
    QTest::newRow("page time constant, ratio 2")
        << qint64(LumScrollMath::PageTime(true, 1200, 50, 0, 0, 2.0) * 1000) << qint64(12000);
    // Characters do not depend on the ratio.
    QTest::newRow("page time variable, ratio 2")
        << qint64(LumScrollMath::PageTime(false, 1200, 0, 10, 900, 2.0) * 1000) << qint64(90000);
}

void LumReadingLoopTest::intervals()
{
    QFETCH(qint64, got);
    QFETCH(qint64, want);
    QCOMPARE(got, want);
}

void LumReadingLoopTest::constantSixtyLpsRisesSixtyPixelsASecond()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 10), 0);
    Tracker line{fx, ParagraphStart(fx.book, 12)};
    const int y0 = line.Y();
    StartScroll(fx, AutoMotion::Scroll, true, 60);
    QCOMPARE(fx.reading->Timing().tickInterval, int64_t(59659));
    const int64_t t0 = fx.reading->Timing().lastTick;
    RunUntil(fx, t0 + kFreq);
    QCOMPARE(y0 - line.Y(), 60);
    QCOMPARE(fx.reading->Timing().lateTicks, int64_t(0));
    // Every step was made at its own due time, not earlier.
    QCOMPARE(fx.reading->Timing().lastTick, t0 + 60 * 59659);
}

void LumReadingLoopTest::stallSkipsTheMissedSteps()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 10), 0);
    Tracker line{fx, ParagraphStart(fx.book, 12)};
    StartScroll(fx, AutoMotion::Scroll, true, 100);
    const int64_t interval = fx.reading->Timing().tickInterval;
    RunUntil(fx, fx.reading->Timing().lastTick + 10 * interval);
    const int64_t last = fx.reading->Timing().lastTick;
    const int y = line.Y();
    // A 300 ms stall: 30 intervals behind.
    fx.clock.Set(last + 30 * interval + interval / 2);
    fx.reading->Loop().Pass();
    QCOMPARE(fx.reading->Timing().lastTick, last + 30 * interval);
    QCOMPARE(y - line.Y(), 1);
    QCOMPARE(fx.reading->Timing().lateTicks, int64_t(1));
}

void LumReadingLoopTest::shortStallIsMadeUpOnePerPass()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 10), 0);
    Tracker line{fx, ParagraphStart(fx.book, 12)};
    StartScroll(fx, AutoMotion::Scroll, true, 100);
    const int64_t interval = fx.reading->Timing().tickInterval;
    RunUntil(fx, fx.reading->Timing().lastTick + 10 * interval);
    const int64_t last = fx.reading->Timing().lastTick;
    const int y = line.Y();
    // Five intervals behind: the five steps are made at once, one a pass.
    const int64_t stalled = last + 5 * interval + interval / 2;
    fx.clock.Set(stalled);
    for (int i = 0; i < 4; ++i)
        fx.reading->Loop().Pass();
    QCOMPARE(fx.clock.Now(), stalled);
    QCOMPARE(y - line.Y(), 4);
    fx.reading->Loop().Pass();
    QCOMPARE(y - line.Y(), 5);
    QCOMPARE(fx.reading->Timing().lastTick, last + 5 * interval);
}

void LumReadingLoopTest::pageDownTurnsAPageEveryPageTime()
{
    ReadingViewFixture fx;
    fx.options.SetTextMovementScroll(false);
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 10), 0);
    auto top = [&] { return fx.View().Cache().ScreenLines().front().Line->TextStart; };
    const uint32_t top0 = top();
    StartScroll(fx, AutoMotion::PageDown, true, 50);
    const int64_t t0 = fx.clock.Now();
    RunUntil(fx, t0 + int64_t(11.9 * double(kFreq)));
    QCOMPARE(top(), top0);
    RunUntil(fx, t0 + int64_t(12.1 * double(kFreq)));
    const uint32_t top1 = top();
    QVERIFY(top1 > top0);
    QVERIFY(std::abs(fx.reading->Timing().pageTime - 12.0) < 1e-9);
    RunUntil(fx, t0 + int64_t(23.9 * double(kFreq)));
    QCOMPARE(top(), top1);
    RunUntil(fx, t0 + int64_t(24.1 * double(kFreq)));
    QVERIFY(top() > top1);
}

void LumReadingLoopTest::endOfBookStopsTheScroll()
{
    ReadingViewFixture fx;
    fx.FillLong(5);
    fx.Layout();
    StartScroll(fx, AutoMotion::Scroll, true, 500);
    QVERIFY(fx.reading->AutoScrollOn());
    RunUntil(fx, fx.clock.Now() + 10 * kFreq);
    QVERIFY(!fx.reading->AutoScrollOn());
    QVERIFY(!fx.View().CanMove(false));
}

void LumReadingLoopTest::idleLoopBlocksInTheEventWait()
{
    ReadingViewFixture fx;
    fx.FillLong();
    fx.Layout(ParagraphStart(fx.book, 10), 0);
    fx.reading->Loop().Begin();
    // Prerendering runs first; once nothing is left the loop blocks
    // without a deadline instead of polling.
    for (int i = 0; i < 1000 && fx.pump.idleWaits == 0; ++i)
        fx.reading->Loop().Pass();
    QCOMPARE(fx.pump.idleWaits, 1);
    const int64_t t = fx.clock.Now();
    fx.reading->Loop().Pass();
    QCOMPARE(fx.pump.idleWaits, 2);
    QCOMPARE(fx.clock.Now(), t);
}

void LumReadingLoopTest::statisticsBeatSamplesEveryFifthBeat()
{
    ReadingViewFixture fx;
    LumScrollTiming& t = fx.reading->MutableTiming();
    t.steps = 37;
    t.lateTicks = 2;
    for (int i = 0; i < 4; ++i)
        fx.reading->StatisticsBeat();
    QCOMPARE(t.stepsPerHalfSecond, int64_t(0));
    fx.reading->StatisticsBeat();
    QCOMPARE(t.stepsPerHalfSecond, int64_t(37));
    QCOMPARE(t.latePerHalfSecond, int64_t(2));
    QCOMPARE(t.steps, int64_t(0));
    QCOMPARE(t.lateTicks, int64_t(0));
}

void LumReadingLoopTest::timerCatchUpRule()
{
    int64_t missed = 0;
    // On time and one interval late: the next beat is one interval on.
    QCOMPARE(LumTimer::NextDue(1000, 1000, 100, 2, missed), int64_t(1100));
    QCOMPARE(LumTimer::NextDue(1150, 1000, 100, 2, missed), int64_t(1100));
    QCOMPARE(missed, int64_t(0));
    // Two or more intervals late: the missed beats are dropped.
    QCOMPARE(LumTimer::NextDue(1250, 1000, 100, 2, missed), int64_t(1200));
    QCOMPARE(missed, int64_t(1));
    QCOMPARE(LumTimer::NextDue(1990, 1000, 100, 2, missed), int64_t(1900));
    QCOMPARE(missed, int64_t(2));
    // The real thread delivers its beats on the main thread.
    LumSteadyClock clock;
    int beats = 0;
    {
        LumTimer timer([&] { ++beats; }, clock, 2, 100);
        timer.SetEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(beats >= 3, 5000);
        timer.SetEnabled(false);
    }
    QVERIFY(beats >= 3);
}

void LumReadingLoopTest::estimateWindows()
{
    LumSpeedControl meter(kFreq);
    const int64_t t0 = 5 * kFreq;
    meter.Reset(t0);
    // 1 000 positions a second: 60 000 a minute.
    const int64_t end = 1000000;
    double sum = 0;
    int count = 0;
    double estimate = -1;
    for (int s = 0; s <= 6; ++s) {
        const int64_t now = t0 + s * kFreq;
        const int64_t p = 1000 * s;
        meter.AddPosition(p, now);
        // A repeated position adds no event.
        meter.AddPosition(p, now + 1);
        QCOMPARE(meter.EventCount(), size_t(s + 1));
        if (meter.EventCount() > 4) {
            sum += double(end - p) / 60000.0;
            ++count;
        }
        estimate = meter.Estimate(now, end);
        if (s <= 5)
            QCOMPARE(estimate, -1.0);
    }
    // The window of five seconds has passed: its mean becomes the estimate
    // and holds until the next window ends.
    QVERIFY(std::abs(estimate - sum / count) < 1e-6);
    meter.AddPosition(7000, t0 + 7 * kFreq);
    QVERIFY(std::abs(meter.Estimate(t0 + 7 * kFreq, end) - sum / count) < 1e-6);
    meter.Reset(t0 + 8 * kFreq);
    QCOMPARE(meter.Current(), -1.0);
}

void LumReadingLoopTest::fasterAndSlowerStopAtTheLimits()
{
    ReadingViewFixture fx;
    int events = 0;
    fx.options.OnSpeedChange = [&] { ++events; };
    fx.options.SetSpeedConstant(true);
    fx.options.SetLps(500);
    fx.reading->FasterScroll();
    QCOMPARE(fx.options.Lps(), 500);
    fx.options.SetLps(1);
    fx.reading->SlowerScroll();
    QCOMPARE(fx.options.Lps(), 1);
    QCOMPARE(events, 0);
    fx.reading->FasterScroll();
    QCOMPARE(fx.options.Lps(), 2);
    fx.options.SetSpeedConstant(false);
    fx.options.SetCps(20);
    fx.reading->SlowerScroll();
    QCOMPARE(fx.options.Cps(), 19);
    QCOMPARE(events, 2);
}

QTEST_MAIN(LumReadingLoopTest)
#include "LumReadingLoop_qtest.moc"
