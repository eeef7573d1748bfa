/*
 * Reads the monotonic steady clock as a count of nanoseconds, so Frequency is a billion ticks per
 * second.
 */
#include "adapters/LumSteadyClock.h"

#include <chrono>

int64_t LumSteadyClock::Now() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t LumSteadyClock::Frequency() const
{
    return 1000000000;
}
