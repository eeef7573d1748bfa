/*
 * Hides a cursor that has stayed at one point for longer than the rest limit, and shows it again,
 * once, on its next movement.
 */
#include "view/LumCursorRest.h"

LumCursorRest::Action LumCursorRest::Tick(QPoint pos, double now, bool autoScroll)
{
    if (!started_ || pos != last_) {
        const bool wasHidden = !shown_;
        started_ = true;
        last_ = pos;
        restStart_ = now;
        shown_ = true;
        return wasHidden ? Action::Show : Action::None;
    }
    if (!shown_)
        return Action::None;
    const double limit = autoScroll ? kRestSecondsScrolling : kRestSeconds;
    if (now - restStart_ > limit) {
        shown_ = false;
        return Action::Hide;
    }
    return Action::None;
}
