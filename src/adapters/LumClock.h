#pragma once
// The time base of the reading loop: a monotonic count and its rate. The
// loop, the animated moves, the statistics timer and the reading-speed
// meter all read time through this interface, so tests can drive time by
// hand instead of waiting for it.
#include <cstdint>

class LumClock {
public:
    virtual ~LumClock() = default;
    // Counts since an arbitrary start; never goes backwards. Safe to call
    // from any thread.
    virtual int64_t Now() const = 0;
    // Counts per second.
    virtual int64_t Frequency() const = 0;
};
