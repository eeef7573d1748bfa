/*
 * Keeps one alarm time, clamped into range, that rings once when the exact hour and minute come
 * round and then disables itself.
 */
#include "view/LumAlarmClock.h"

#include <algorithm>

namespace {

std::u16string TwoDigits(int value)
{
    // Expects 0..99: 7 gives "07".
    return {char16_t(u'0' + value / 10), char16_t(u'0' + value % 10)};
}

}  // namespace

void LumAlarmClock::SetTime(int hour, int minute)
{
    hour_ = std::clamp(hour, 0, 23);
    minute_ = std::clamp(minute, 0, 59);
}

bool LumAlarmClock::Check(int hour, int minute, bool optionsPanelOpen)
{
    if (optionsPanelOpen || !enabled_)
        return false;
    if (hour != hour_ || minute != minute_)
        return false;
    enabled_ = false;
    return true;
}

std::u16string LumAlarmClock::Message(const std::u16string& prefix) const
{
    return prefix + TwoDigits(hour_) + u":" + TwoDigits(minute_);
}
