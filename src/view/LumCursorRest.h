#pragma once
// The resting mouse cursor: the tool bar's timer looks at the cursor every
// 200 ms; once it has not moved for 15 seconds (3 seconds while auto
// scroll runs) it is hidden, and with "Hide ToolBar" the tool bar goes
// with it. Any movement brings both back.
#include <QPoint>

class LumCursorRest {
public:
    static constexpr double kRestSeconds = 15.0;
    static constexpr double kRestSecondsScrolling = 3.0;

    enum class Action { None, Hide, Show };

    // One look at the cursor at `pos`, `now` seconds on the clock.
    Action Tick(QPoint pos, double now, bool autoScroll);
    bool Shown() const { return shown_; }

private:
    bool shown_ = true;
    bool started_ = false;
    QPoint last_;
    double restStart_ = 0;
};
