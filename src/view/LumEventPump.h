#pragma once
// How the reading loop, animated moves and the sub-pixel steps reach the
// window system's event processing and wait for time to pass. The Qt
// implementation blocks in Qt's event wait; tests supply one that moves a
// hand-driven clock instead of waiting.
#include <cstdint>

class LumEventPump {
public:
    virtual ~LumEventPump() = default;
    // Handles every pending event without waiting.
    virtual void ProcessPending() = 0;
    // Blocks until an event arrives or the clock reaches `deadline` (a
    // LumClock value; 0 means no deadline: only an event ends the wait),
    // then handles what arrived.
    virtual void WaitForEvents(int64_t deadline) = 0;
    // Waits until the clock reaches `deadline` without handling events.
    virtual void SleepUntil(int64_t deadline) = 0;
};
