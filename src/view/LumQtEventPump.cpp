#include "view/LumQtEventPump.h"

#include "adapters/LumClock.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Qt's timers count whole milliseconds and may fire a little late; the
// wait in Qt's event processing therefore ends this early and the rest is
// slept precisely.
constexpr int64_t kTimerMarginNs = 1500000;
// The system's sleep overshoots by up to about this much; the last part
// is spun.
constexpr int64_t kSleepSlackNs = 120000;

int64_t ToNs(int64_t counts, int64_t freq)
{
    return int64_t((long double)(counts) * 1e9L / (long double)(std::max<int64_t>(1, freq)));
}

}  // namespace

LumQtEventPump::LumQtEventPump(LumClock& clock) : clock_(clock)
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

void LumQtEventPump::ProcessPending()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // No event loop of Qt's runs while the reading loop does, so objects
    // scheduled for deletion are deleted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void LumQtEventPump::WaitForEvents(int64_t deadline)
{
    if (deadline == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    const int64_t leftNs = ToNs(deadline - clock_.Now(), clock_.Frequency());
    if (leftNs <= 0) {
        ProcessPending();
        return;
    }
    const int64_t waitMs = (leftNs - kTimerMarginNs) / 1000000;
    if (waitMs >= 1) {
        wake_.start(int(std::min<int64_t>(waitMs, 1 << 30)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool woken = wake_.isActive();
        wake_.stop();
        // An event ended the wait: the caller decides what comes next.
        if (woken)
            return;
    }
    SleepUntil(deadline);
    ProcessPending();
}

void LumQtEventPump::SleepUntil(int64_t deadline)
{
    const int64_t freq = clock_.Frequency();
    for (;;) {
        const int64_t leftNs = ToNs(deadline - clock_.Now(), freq);
        if (leftNs <= 0)
            return;
        if (leftNs > kSleepSlackNs)
            std::this_thread::sleep_for(std::chrono::nanoseconds(leftNs - kSleepSlackNs));
    }
}
