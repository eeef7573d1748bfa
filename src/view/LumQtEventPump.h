#pragma once
// The reading loop's access to Qt's event processing: pending events are
// handled with QCoreApplication::processEvents, and waits block in Qt's
// event wait (woken by input, by Qt's timers or by a precise timer set for
// the deadline); the last fraction of a millisecond before a deadline is
// slept precisely, as Qt's timers only count milliseconds.
#include "view/LumEventPump.h"

#include <QTimer>

class LumClock;

class LumQtEventPump final : public LumEventPump {
public:
    explicit LumQtEventPump(LumClock& clock);
    void ProcessPending() override;
    void WaitForEvents(int64_t deadline) override;
    void SleepUntil(int64_t deadline) override;

private:
    LumClock& clock_;
    QTimer wake_;
};
