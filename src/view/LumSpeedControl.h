#pragma once
// The reading-speed meter: remembers the reading positions seen over time
// (up to 300), takes the rates between consecutive ones, drops the
// slowest and fastest fifth and turns the mean of the rest into an
// estimate of the minutes of reading left. The estimate is smoothed over
// windows of five seconds. The title scroller feeds it while "Negative
// time" is on.
#include <cstddef>
#include <cstdint>
#include <deque>

class LumSpeedControl {
public:
    static constexpr size_t kMaxEvents = 300;
    static constexpr double kWindowSeconds = 5.0;

    // `frequency`: clock counts per second.
    explicit LumSpeedControl(int64_t frequency = 1);
    void SetFrequency(int64_t frequency);

    // Forgets every position; no estimate; a new window starts at `now`.
    void Reset(int64_t now);
    // Records a reading position seen at `now`; repeating the newest
    // position adds nothing.
    void AddPosition(int64_t position, int64_t now);
    // Minutes of reading left from the newest position to `textEnd`, or -1
    // while there is no estimate. With more than 4 positions it also feeds
    // the current window and, once the window is older than five seconds,
    // makes the window's mean the new estimate.
    double Estimate(int64_t now, int64_t textEnd);
    // The estimate without feeding anything.
    double Current() const { return estimate_; }
    size_t EventCount() const { return events_.size(); }

private:
    struct Event {
        int64_t position;
        int64_t time;
    };
    double MeanRate() const;

    std::deque<Event> events_;
    int64_t frequency_ = 1;
    double sum_ = 0;
    int64_t count_ = 0;
    int64_t windowStart_ = 0;
    double estimate_ = -1;
};
