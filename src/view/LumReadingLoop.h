#pragma once
// The reading loop: it replaces the application's event loop while the
// main window lives. Each pass makes the automatic-scroll step that is due
// (at its exact clock time, making up at most seven missed steps one per
// pass and dropping the rest), turns the page in "Page Down" motion,
// handles pending events at least every sixteenth of a second, and spends
// the rest of the time prerendering words under a deadline. When there is
// nothing to prerender it waits in the window system's event wait: with
// automatic scrolling off until input or a timer arrives, otherwise until
// the next step is due. Every pass also lets the state saver write the
// reading state when a minute has passed since it last did.
#include <cstdint>

class LumClock;
class LumEventPump;
class LumReadingView;

class LumReadingLoop {
public:
    LumReadingLoop(LumReadingView& view, LumClock& clock, LumEventPump& pump);

    // RunMainLoop: Begin, then passes until End is called.
    void Run();
    // LoopRunning = false: Run returns after the current pass.
    void End();
    bool Running() const;

    // The set-up before the first pass: the clock rate, the shortest
    // sleep, the period, the first step interval and the period start.
    void Begin();
    // One pass of the loop. Tests drive the loop pass by pass.
    void Pass();

    int64_t Period() const { return period_; }
    int64_t PeriodStart() const { return periodStart_; }
    // The deadline the last pass gave the prerenderer (a clock value).
    int64_t LastDeadline() const { return lastDeadline_; }

    // Measures the shortest of 16 sleeps of 1 ms, in clock counts.
    static int64_t MeasureMinSleep(LumClock& clock);

private:
    void AfterPrerender(bool idle, int64_t deadline, int64_t nextDue);

    LumReadingView& view_;
    LumClock& clock_;
    LumEventPump& pump_;
    int64_t period_ = 1;
    int64_t periodStart_ = 0;
    int64_t lastDeadline_ = 0;
};
