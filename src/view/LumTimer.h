#pragma once
// The statistics timer: a thread that beats ten times a second while it
// is enabled and runs each beat on the main thread, waiting until the main
// thread has run it (a blocking queued call). Beats that fall behind are
// made up only up to the catch-up limit; beyond it they are dropped. A
// disabled timer blocks on a condition variable and costs nothing.
#include "adapters/LumClock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include <memory>

class QObject;

class LumTimer {
public:
    // Created on the main thread; `callback` runs there on every beat.
    LumTimer(std::function<void()> callback, LumClock& clock, int catchUpLimit = 2, int ratePerSecond = 10);
    // Clears Running and awaits the thread, running any beat the thread is
    // waiting to deliver.
    ~LumTimer();
    LumTimer(const LumTimer&) = delete;
    LumTimer& operator=(const LumTimer&) = delete;

    // Beats are delivered only while enabled; enabling restarts the beat
    // schedule one interval from now.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    int64_t Interval() const { return interval_; }
    int64_t Missed() const { return missed_; }
    // Beats the thread has delivered (for tests and the soak tool).
    int64_t Delivered() const { return delivered_; }
    // Below this many counts to the next beat the thread spins instead of
    // sleeping.
    void SetMinSleep(int64_t counts) { minSleep_ = counts; }

    // The catch-up rule: the next due time after a beat taken at `now`;
    // adds a missed beat when the beat is two or more intervals late.
    static int64_t NextDue(int64_t now, int64_t due, int64_t interval, int catchUpLimit, int64_t& missed);

private:
    void Execute();
    void Deliver();

    // Lives on the main thread: the beats are queued to it.
    std::unique_ptr<QObject> receiver_;
    std::function<void()> callback_;
    LumClock& clock_;
    int catchUpLimit_;
    int64_t interval_;
    std::atomic<int64_t> due_{0};
    std::atomic<int64_t> missed_{0};
    std::atomic<int64_t> delivered_{0};
    std::atomic<int64_t> minSleep_{0};
    std::atomic<bool> enabled_{false};
    std::atomic<bool> running_{true};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};
