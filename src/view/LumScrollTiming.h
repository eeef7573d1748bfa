#pragma once
// The timing state of automatic scrolling, in clock counts, and the pure
// arithmetic of its rates: the constant and character-based step
// intervals, the page time of "Page Down" motion and the catch-up rule of
// late ticks. The reading view keeps one LumScrollTiming; the tool bar
// reads the half-second samples from it.
#include <cstdint>

struct LumScrollTiming {
    int64_t freq = 1;              // clock counts per second
    int64_t minSleep = 0;          // the shortest 1 ms sleep seen, counts
    int64_t tickInterval = 1;      // counts per one-pixel step
    int64_t lastTick = 0;          // when the last step was due
    int64_t lateTicks = 0;         // steps more than one interval late
    int64_t steps = 0;             // steps since the last sample
    int64_t stepsPerHalfSecond = 0;
    int64_t latePerHalfSecond = 0;
    int beats = 0;                 // statistics beats since the last sample
    double pageTime = 0;           // seconds per page ("Page Down"), 0 = not computed
    int64_t pageStart = 0;         // when the current page began (also the last page down)
    bool loopRunning = false;
};

namespace LumScrollMath {

// Counts per step at a constant rate: freq div lps, at least 1.
int64_t ConstantInterval(int64_t freq, int lps);
// The same on a screen of `ratio` device pixels per logical pixel: LPS
// counts logical rows, a step moves one device row, so a step comes
// ratio times as often and the text covers the same physical distance.
int64_t ConstantInterval(int64_t freq, int lps, double ratio);

// Counts per step at a character rate. `chars` is the number of characters
// on the screen lines (their words' lengths plus 2 per line), `rows` the
// height those lines span, `fallbackChars` and `fallbackRows` what an
// empty screen counts instead (half a line of "A" and the height of "A").
int64_t VariableInterval(int64_t freq, int cps, int64_t chars, int64_t rows, int64_t fallbackChars,
    int64_t fallbackRows);

// The characters an empty screen counts: (width div w) div 2, or 1 when
// width div w is 3 or less (w = the advance of "A").
int64_t FallbackChars(int width, int advanceOfA);

// Seconds per page in "Page Down" motion: height / lps at a constant rate,
// else max(chars, cps div 2) / cps. The height is in device rows, LPS in
// logical rows: `ratio` device rows make one logical row.
double PageTime(bool constant, int height, int lps, int cps, int64_t chars, double ratio = 1.0);

// The step-time rule of a due tick: returns the new lastTick for a tick
// taken at `now` (lastTick + interval when fewer than 8 intervals have
// passed, else lastTick + interval x the whole intervals passed) and adds
// one late tick when the tick is two or more intervals late.
int64_t AdvanceTick(int64_t now, int64_t lastTick, int64_t interval, int64_t& lateTicks);

}  // namespace LumScrollMath
