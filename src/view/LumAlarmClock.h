#pragma once
// The alarm clock of the options panel ("Alarm Clock", a time in "HH:mm"
// with a check box). The tool bar's timer asks it every 200 ms whether it
// rings; it rings once, in the minute it is set to, and unticks itself, so
// dismissing the message does not bring it back in the same minute.
#include <string>

class LumAlarmClock {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    // Hours 0..23 and minutes 0..59; other values are clamped.
    void SetTime(int hour, int minute);

    // One look at the clock. The alarm is not tested while the options
    // panel is open (its time is being edited there). Returns true when it
    // rings now; it is then unticked.
    bool Check(int hour, int minute, bool optionsPanelOpen);

    // The message of a ringing alarm: the text of "AlarmClock" followed by
    // the two-digit hour, ":" and the two-digit minute.
    std::u16string Message(const std::u16string& prefix) const;

private:
    bool enabled_ = false;
    int hour_ = 0;
    int minute_ = 0;
};
