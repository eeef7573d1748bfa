#include "view/LumScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// A title bar and a thin border: what a window not decorated yet is given
// before any window of the program has been measured.
const QMargins kTypicalFrame(4, 28, 4, 4);

// The design minimum of a window, kept when the screen forces a lower one,
// and the minimum set here last (a window that sets another minimum itself
// has a new design minimum).
constexpr char kDesignMinimum[] = "lumDesignMinimum";
constexpr char kFittedMinimum[] = "lumFittedMinimum";

QMargins lastMeasuredFrame;
bool frameMeasured = false;

// Only a desktop with a window manager draws frames; the offscreen and
// minimal platforms (tests, the companion) have none.
bool PlatformDrawsFrames()
{
    const QString platform = QGuiApplication::platformName();
    return platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland"));
}

bool HasFrame(const QWidget& window)
{
    return PlatformDrawsFrames() && !window.windowFlags().testFlag(Qt::FramelessWindowHint)
        && !window.isFullScreen();
}

QMargins Measured(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom()};
}

QRect Framed(const QRect& client, const QMargins& frame)
{
    return client.marginsAdded(frame);
}

// Lowers the window's minimum size to what the screen leaves, and raises it
// back to the design minimum on a screen with room for it.
void FitMinimum(QWidget& window, const QMargins& frame, const QRect& available)
{
    const QVariant fitted = window.property(kFittedMinimum);
    if (!fitted.isValid() || fitted.toSize() != window.minimumSize())
        window.setProperty(kDesignMinimum, window.minimumSize());
    const QSize design = window.property(kDesignMinimum).toSize();
    const QSize minimum = design.boundedTo(LumScreenFit::FitSize(design, frame, available));
    window.setMinimumSize(minimum);
    window.setProperty(kFittedMinimum, minimum);
}

}  // namespace

namespace LumScreenFit {

QSize FitSize(QSize wanted, const QMargins& frame, const QRect& available)
{
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    return {std::max(1, std::min(wanted.width(), roomWidth)), std::max(1, std::min(wanted.height(), roomHeight))};
}

QRect KeepInside(const QRect& client, const QMargins& frame, const QRect& available)
{
    const QRect framed = Framed(client, frame);
    int left = std::min(framed.left(), available.left() + available.width() - framed.width());
    int top = std::min(framed.top(), available.top() + available.height() - framed.height());
    left = std::max(left, available.left());
    top = std::max(top, available.top());
    return {left + frame.left(), top + frame.top(), client.width(), client.height()};
}

QRect CentredOn(const QRect& ownerFrame, QSize size, const QMargins& frame, const QRect& available)
{
    const QSize framed(size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom());
    // Halving toward minus infinity keeps the frame centred over an owner
    // smaller than itself.
    const auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    const int left = ownerFrame.left() + half(ownerFrame.width() - framed.width());
    const int top = ownerFrame.top() + half(ownerFrame.height() - framed.height());
    return KeepInside(QRect(left + frame.left(), top + frame.top(), size.width(), size.height()), frame, available);
}

QMargins FrameOf(const QWidget& window)
{
    if (!HasFrame(window))
        return {};
    if (window.isVisible()) {
        const QMargins measured = Measured(window);
        if (!measured.isNull()) {
            lastMeasuredFrame = measured;
            frameMeasured = true;
            return measured;
        }
    }
    return frameMeasured ? lastMeasuredFrame : kTypicalFrame;
}

QRect AvailableArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

const QWidget* ShownOwner(const QWidget& dialog)
{
    const QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    return owner != nullptr && owner->isVisible() ? owner : nullptr;
}

void PlaceDialog(QWidget& dialog, const QWidget* owner, QSize wanted)
{
    const QWidget* anchor = owner != nullptr ? owner->window() : nullptr;
    const QRect available = AvailableArea(anchor != nullptr ? *anchor : dialog);
    if (available.isEmpty())
        return;
    const QMargins frame = FrameOf(dialog);
    FitMinimum(dialog, frame, available);
    const QSize size = FitSize(wanted.expandedTo(dialog.minimumSize()), frame, available);
    const QRect around = anchor != nullptr ? Framed(anchor->geometry(), FrameOf(*anchor)) : available;
    dialog.setGeometry(CentredOn(around, size, frame, available));
}

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void PlaceWindow(QWidget& window, const QRect& wanted)
{
    const QRect available = AvailableArea(window);
    if (available.isEmpty())
        return;
    const QMargins frame = FrameOf(window);
    FitMinimum(window, frame, available);
    const QSize size = FitSize(wanted.size().expandedTo(window.minimumSize()), frame, available);
    window.setGeometry(KeepInside(QRect(wanted.topLeft(), size), frame, available));
}

}  // namespace LumScreenFit
