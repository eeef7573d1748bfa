/*
 * The counts are steady_clock nanoseconds, so the frequency is fixed at one billion.
 */
#include "platform/PerfCounter.h"

#include <chrono>

int64_t PerfCounterNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t PerfCounterFrequency()
{
    return 1000000000;
}
