#pragma once
// The high-resolution counter that paces scrolling and bounds idle-time
// work: a monotonic count and its frequency, as the reading loop expects of
// a performance counter.
#include <cstdint>

// Counts of a monotonic clock; never goes backwards.
int64_t PerfCounterNow();
// Counts per second.
int64_t PerfCounterFrequency();
