/*
 * Runs a steady beat on a worker thread and hands each beat to the Qt main thread. The constructor
 * derives the interval from the clock frequency and the rate (1,000,000 counts and 60 per second
 * give 16,666 counts) and starts Execute. SetEnabled sets the first due time one interval ahead.
 * Execute waits while disabled, sleeps or spins until the beat, sets the next due time through
 * NextDue and blocks in Deliver until the main thread has run the callback.
 */
#include "view/LumTimer.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <chrono>

namespace {

std::chrono::nanoseconds ToDuration(int64_t counts, int64_t freq)
{
    // counts x 1e9 can overflow 64 bits for large counts, hence the long double.
    const long double ns = (long double)(counts) * 1e9L / (long double)(std::max<int64_t>(1, freq));
    return std::chrono::nanoseconds(int64_t(ns));
}

}  // namespace

LumTimer::LumTimer(std::function<void()> callback, LumClock& clock, int catchUpLimit, int ratePerSecond)
    : receiver_(std::make_unique<QObject>()),
      callback_(std::move(callback)),
      clock_(clock),
      catchUpLimit_(std::max(1, catchUpLimit)),
      interval_(std::max<int64_t>(1, int64_t(double(clock.Frequency()) / double(std::max(1, ratePerSecond)))))
{
    thread_ = std::thread([this] { Execute(); });
}

LumTimer::~LumTimer()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    // The thread may be waiting for the main thread (this one) to run a
    // beat; running the queued calls lets it see that it has to stop.
    while (!finished_) {
        // The worker may be blocked in Deliver; pumping this receiver's queued calls lets that
        // call return so the worker sees running_ is false.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::sendPostedEvents(receiver_.get(), QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

void LumTimer::SetEnabled(bool enabled)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only an off-to-on change restarts the cadence; enabling an enabled timer keeps its due
        // time.
        if (enabled && !enabled_)
            due_ = clock_.Now() + interval_;
        enabled_ = enabled;
    }
    wake_.notify_all();
}

int64_t LumTimer::NextDue(int64_t now, int64_t due, int64_t interval, int catchUpLimit, int64_t& missed)
{
    interval = std::max<int64_t>(1, interval);
    // With interval 100, due 1000 and now 1250, one beat counts as missed and j is 2, so below the
    // limit the next due is 1100; with limit 2, it is 1200.
    if (now - due >= 2 * interval)
        ++missed;
    const int64_t j = (now - due) / interval;
    return j < catchUpLimit ? due + interval : due + interval * j;
}

void LumTimer::Execute()
{
    const int64_t freq = clock_.Frequency();
    while (running_) {
        if (!enabled_) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !running_ || enabled_; });
            continue;
        }
        const int64_t now = clock_.Now();
        const int64_t due = due_;
        if (now >= due) {
            int64_t missed = missed_;
            due_ = NextDue(now, due, interval_, catchUpLimit_, missed);
            missed_ = missed;
            Deliver();
            continue;
        }
        // Close to the beat a sleep would overshoot it: spin instead.
        if (due - now < minSleep_)
            continue;
        std::unique_lock<std::mutex> lock(mutex_);
        // The wait ends early when the timer is stopped or disabled, so the loop re-checks its
        // state at once.
        wake_.wait_for(lock, ToDuration(due - now, freq), [this] { return !running_ || !enabled_; });
    }
    finished_ = true;
}

void LumTimer::Deliver()
{
    // BlockingQueuedConnection keeps the worker waiting until the callback has run on the main
    // thread. The flags are checked again there, as they may have changed while the call was
    // queued.
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this] {
            if (enabled_ && running_ && callback_)
                callback_();
        },
        Qt::BlockingQueuedConnection);
    ++delivered_;
}
