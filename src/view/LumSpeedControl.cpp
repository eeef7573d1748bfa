#include "view/LumSpeedControl.h"

#include <algorithm>
#include <vector>

LumSpeedControl::LumSpeedControl(int64_t frequency) : frequency_(std::max<int64_t>(1, frequency)) {}

void LumSpeedControl::SetFrequency(int64_t frequency)
{
    frequency_ = std::max<int64_t>(1, frequency);
}

void LumSpeedControl::Reset(int64_t now)
{
    events_.clear();
    estimate_ = -1;
    sum_ = 0;
    count_ = 0;
    windowStart_ = now;
}

void LumSpeedControl::AddPosition(int64_t position, int64_t now)
{
    if (!events_.empty() && events_.back().position == position)
        return;
    events_.push_back(Event{position, now});
    // Dropping the oldest position drops the one rate it took part in; the
    // rates between the remaining neighbours are unchanged.
    while (events_.size() > kMaxEvents)
        events_.pop_front();
}

double LumSpeedControl::MeanRate() const
{
    // The rates between consecutive positions, slowest first.
    std::vector<double> rates;
    rates.reserve(events_.size());
    for (size_t i = 1; i < events_.size(); ++i) {
        const int64_t dt = std::max<int64_t>(1, events_[i].time - events_[i - 1].time);
        rates.push_back(double(events_[i].position - events_[i - 1].position) / double(dt));
    }
    std::sort(rates.begin(), rates.end());
    // With m positions, the rates from the (m div 5)-th to the (m x 4 div
    // 5)-th, counting from 1: roughly the slowest and fastest fifth go.
    const size_t m = events_.size();
    const size_t first = m / 5;
    const size_t last = std::min(m * 4 / 5, rates.size());
    double sum = 0;
    size_t n = 0;
    for (size_t k = std::max<size_t>(first, 1); k <= last; ++k, ++n)
        sum += rates[k - 1];
    return n > 0 ? sum / double(n) : 0.0;
}

double LumSpeedControl::Estimate(int64_t now, int64_t textEnd)
{
    if (events_.size() <= 4)
        return estimate_;
    const double perMinute = MeanRate() * 60.0 * double(frequency_);
    if (perMinute > 0) {
        const double left = double(textEnd - events_.back().position) / perMinute;
        if (left > 0) {
            sum_ += left;
            ++count_;
        }
    }
    if (double(now - windowStart_) > kWindowSeconds * double(frequency_)) {
        if (count_ > 0)
            estimate_ = sum_ / double(count_);
        windowStart_ = now;
        sum_ = 0;
        count_ = 0;
    }
    return estimate_;
}
