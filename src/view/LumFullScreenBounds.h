#pragma once
// Where the main window goes when it leaves full screen: the bounds it had
// before, kept inside the desktop's work area.
#include <QRect>

namespace LumFullScreenBounds {

// left = max(remembered left, work-area left), top likewise; the width and
// height are cut so that the window ends inside the work area. The work
// area's own right and bottom edges are used, so a work area that does not
// start at 0 (a second screen, a panel on the left) keeps the window on it.
QRect Restored(const QRect& remembered, const QRect& workArea);

}  // namespace LumFullScreenBounds
