#pragma once
// The real clock: std::chrono::steady_clock in nanoseconds.
#include "adapters/LumClock.h"

class LumSteadyClock final : public LumClock {
public:
    int64_t Now() const override;
    int64_t Frequency() const override;
};
