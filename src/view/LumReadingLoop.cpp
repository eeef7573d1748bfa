/*
 * Drives the reading loop over the view's shared LumScrollTiming. Begin fills in the clock rate,
 * the shortest sleep, the period and the first tick time. Each Pass polls the state saver, makes
 * the scroll or page step that is due, and prerenders up to a deadline; AfterPrerender then waits
 * or handles events. Run repeats passes while loopRunning holds, and End only clears that flag, so
 * it takes effect after the current pass. All times are clock counts.
 */
#include "view/LumReadingLoop.h"

#include "adapters/LumClock.h"
#include "settings/LumOptions.h"
#include "view/LumEventPump.h"
#include "view/LumReadingView.h"
#include "view/LumStateSaver.h"
#include "view/LumTimer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// With a clock rate of 10,000,000 counts per second, the period is 625,000 counts.
constexpr int kPeriodsPerSecond = 16;
constexpr int kSleepSamples = 16;

}  // namespace

LumReadingLoop::LumReadingLoop(LumReadingView& view, LumClock& clock, LumEventPump& pump)
    : view_(view), clock_(clock), pump_(pump)
{
}

int64_t LumReadingLoop::MeasureMinSleep(LumClock& clock)
{
    // Real sleeps, expressed in the clock's counts.
    int64_t best = INT64_MAX;
    // The shortest of the samples is kept, so a single long sleep does not inflate the result.
    for (int i = 0; i < kSleepSamples; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0);
        best = std::min<int64_t>(best, ns.count());
    }
    // Nanoseconds become clock counts: 1,100,000 ns at a rate of 10,000,000 gives 11,000 counts.
    return int64_t((long double)(best) * (long double)(clock.Frequency()) / 1e9L);
}

void LumReadingLoop::Begin()
{
    LumScrollTiming& t = view_.MutableTiming();
    // The floor of 1 keeps a zero clock rate from being used as a divisor.
    t.freq = std::max<int64_t>(1, clock_.Frequency());
    // The measurement runs only while minSleep is 0; a value set earlier is reused.
    if (t.minSleep == 0)
        t.minSleep = MeasureMinSleep(clock_);
    view_.StatisticsTimer().SetMinSleep(t.minSleep);
    period_ = std::max<int64_t>(1, t.freq / kPeriodsPerSecond);
    t.lateTicks = 0;
    // The first period and the first tick both count from now, so the first step comes one
    // interval after Begin.
    periodStart_ = t.lastTick = clock_.Now();
    t.loopRunning = true;
}

void LumReadingLoop::Run()
{
    Begin();
    // The flag is read only between passes.
    while (view_.MutableTiming().loopRunning)
        Pass();
}

void LumReadingLoop::End()
{
    view_.MutableTiming().loopRunning = false;
}

bool LumReadingLoop::Running() const
{
    return view_.Timing().loopRunning;
}

void LumReadingLoop::Pass()
{
    view_.StateSaver().Poll();
    LumScrollTiming& t = view_.MutableTiming();
    const LumOptions& options = view_.Options();
    const AutoMotion mode = options.EffectiveAutomatical();
    const bool on = options.AutoScrollRunning();
    int64_t deadline = periodStart_ + period_;
    int64_t nextDue = 0;
    if (on && mode == AutoMotion::PageDown) {
        // No page time yet: PageStep(false) restarts the page clock and computes the time without
        // turning the page.
        if (t.pageTime <= 0)
            view_.PageStep(false);
        // With pageTime 2.5 s at a rate of 1,000, the page turns once more than 2,500 counts have
        // passed since pageStart.
        if (double(clock_.Now() - t.pageStart) > t.pageTime * double(t.freq))
            view_.PageStep(true);
        nextDue = t.pageStart + int64_t(t.pageTime * double(t.freq)) + 1;
    } else if (on) {
        t.pageTime = 0;
        const int64_t now = clock_.Now();
        // Only one step is made per pass; the new lastTick and the late count come from
        // AdvanceTick.
        if (now >= t.lastTick + t.tickInterval) {
            t.lastTick = LumScrollMath::AdvanceTick(now, t.lastTick, t.tickInterval, t.lateTicks);
            view_.SetTickDue(t.lastTick);
            view_.ScrollStep();
        }
        nextDue = t.lastTick + t.tickInterval;
        // Pending events are handled at least once a period even when the
        // steps are further apart.
        deadline = std::min(nextDue, deadline);
    } else {
        // With scrolling off, pending events are handled on every pass.
        t.pageTime = 0;
        pump_.ProcessPending();
    }
    lastDeadline_ = deadline;
    // PrerenderUntil returns true when there is nothing left to prerender.
    const bool idle = view_.PrerenderUntil(deadline);
    // nextDue is passed only while scrolling is on; 0 makes the pump wait for input or a timer
    // with no deadline.
    AfterPrerender(idle, deadline, view_.AutoScrollOn() ? nextDue : 0);
}

void LumReadingLoop::AfterPrerender(bool idle, int64_t deadline, int64_t nextDue)
{
    if (idle) {
        // Nothing to prerender: wait for input, a timer or the next step.
        pump_.WaitForEvents(nextDue);
        periodStart_ = clock_.Now();
        return;
    }
    // While busy, events are handled only once the deadline has passed; the next period then
    // starts from now.
    if (clock_.Now() >= deadline) {
        pump_.ProcessPending();
        periodStart_ = clock_.Now();
    }
}
