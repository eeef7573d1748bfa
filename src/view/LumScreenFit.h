#pragma once
// Keeps windows and dialogs wholly on the screen, frame and title bar
// included. A dialog that takes its owner's size (the import preview, the
// book properties) gets no more than the screen's free area less its frame,
// and opens centred on its owner; a window placed from stored or borrowed
// bounds is cut and moved onto the free area. The minimum sizes of the
// windows hold as long as the screen has room for them.
//
// Qt places and sizes the client area, while the window manager adds the
// frame around it. The frame of a window is known only once the window
// manager has decorated it, so the frame of a decorated window of the
// program stands in for a window not shown yet.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace LumScreenFit {

// `wanted` cut so that the client area with `frame` around it fits
// `available` (never below 1 x 1).
QSize FitSize(QSize wanted, const QMargins& frame, const QRect& available);

// The client rectangle moved (not resized) so that its frame lies inside
// `available`; a frame larger than the area keeps its top-left corner in it,
// so the title bar stays reachable.
QRect KeepInside(const QRect& client, const QMargins& frame, const QRect& available);

// A client area of `size` whose frame is centred on `ownerFrame`, then kept
// inside `available`.
QRect CentredOn(const QRect& ownerFrame, QSize size, const QMargins& frame, const QRect& available);

// ---- On widgets ----

// The frame the window manager draws around `window`: measured when it is
// shown with one, else the frame last measured on a window of the program,
// else a typical title bar and border. A frameless or full-screen window has
// none.
QMargins FrameOf(const QWidget& window);

// The free area of the screen `window` is on (of the primary screen when it
// has none yet).
QRect AvailableArea(const QWidget& window);

// The window `dialog` belongs to, while it is shown; else none, and a
// dialog is centred on the screen instead.
const QWidget* ShownOwner(const QWidget& dialog);

// Gives a dialog the client size `wanted`, cut to the screen, centred on
// `owner` (on the screen when there is none). The dialog's minimum size is
// lowered only as far as the screen demands.
void PlaceDialog(QWidget& dialog, const QWidget* owner, QSize wanted);

// A Wayland session: the compositor places every window (a position asked
// for is ignored there) and keeps the full-screen state itself.
bool OnWayland();

// Gives a window the client rectangle `wanted`, cut and moved onto the
// screen's free area.
void PlaceWindow(QWidget& window, const QRect& wanted);

}  // namespace LumScreenFit
