/*
 * Shows the reading surface in device pixels. Paint requests become device rectangles: the owner
 * renders each through OnPaint into the back buffer, which is then copied to the window. Present
 * puts a given image on screen at once: it sets the image and region, repaints synchronously and
 * clears them, so the image need only live for the call. Input reaches the handlers in device
 * coordinates, keys as virtual key codes, and dropped files only after the drop has returned.
 */
#include "view/TLumScroll.h"

#include "adapters/KeyMap.h"
#include "view/LumDroppedFiles.h"

#include <QBackingStore>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// One notch of a classic mouse wheel, in eighths of a degree.
constexpr int kNotch = 120;

QImage Wrap(const LumBitmap24& image)
{
    // A view on the engine's blue-green-red rows: no copy is made.
    return QImage(image.pixels.data(), image.width, image.height, image.stride, QImage::Format_BGR888);
}

}  // namespace

TLumScroll::TLumScroll(QWidget* parent) : QWidget(parent)
{
    resize(kInitialSize, kInitialSize);
    // Every pixel is painted from the back buffer, so Qt need not clear
    // anything first; a press anywhere focuses the surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    SyncBackBuffer();
}

qreal TLumScroll::PixelRatio() const
{
    return devicePixelRatioF();
}

QSize TLumScroll::DeviceSize() const
{
    const qreal r = PixelRatio();
    // Rounds to the nearest pixel: 101 logical pixels at ratio 1.5 give 152.
    return QSize(int(std::lround(width() * r)), int(std::lround(height() * r)));
}

QPoint TLumScroll::ToDevice(const QPointF& logical) const
{
    const qreal r = PixelRatio();
    // Floors, so a point maps to the device pixel it lies in: 10.5 at ratio 1.5 gives 15.
    return QPoint(int(std::floor(logical.x() * r)), int(std::floor(logical.y() * r)));
}

QRect TLumScroll::ToDevice(const QRect& logical) const
{
    const qreal r = PixelRatio();
    const int x0 = int(std::floor(logical.left() * r));
    const int y0 = int(std::floor(logical.top() * r));
    // The start is floored and the end ceiled, so the result covers every device pixel the
    // rectangle touches: x 1, width 1 at ratio 1.5 give x 1, width 2.
    const int x1 = int(std::ceil((logical.left() + logical.width()) * r));
    const int y1 = int(std::ceil((logical.top() + logical.height()) * r));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QRect TLumScroll::ToLogical(const QRect& device) const
{
    const qreal r = PixelRatio();
    const int x0 = int(std::floor(device.left() / r));
    const int y0 = int(std::floor(device.top() / r));
    // The same outward rounding back: device x 1, width 1 at ratio 1.5 give logical x 0, width 2.
    const int x1 = int(std::ceil((device.left() + device.width()) / r));
    const int y1 = int(std::ceil((device.top() + device.height()) / r));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QRect TLumScroll::ScreenRectDevice() const
{
    QPoint topLeft = mapToGlobal(QPoint(0, 0));
    if (const QScreen* s = screen())
        topLeft -= s->geometry().topLeft();
    const qreal r = PixelRatio();
    return QRect(QPoint(int(std::lround(topLeft.x() * r)), int(std::lround(topLeft.y() * r))), DeviceSize());
}

void TLumScroll::SyncBackBuffer()
{
    // ratio_ records the density the buffer was sized for; event() compares against it to notice a
    // change.
    ratio_ = PixelRatio();
    const QSize size = DeviceSize();
    if (back_.width != size.width() || back_.height != size.height())
        back_.Resize(size.width(), size.height());
}

void TLumScroll::Blit(QPainter& painter, const LumBitmap24& image, QPoint origin, const QRect& deviceRect)
{
    // `origin` is the image pixel shown at the window's device (0,0). The window rectangle is
    // moved into the image and clipped to it, so with origin (0,100), window rectangle (0,0,10,10)
    // reads image rows 100 to 109.
    const QRect source = deviceRect.translated(origin).intersected(QRect(0, 0, image.width, image.height));
    if (source.isEmpty())
        return;
    const QRect target = source.translated(-origin);
    const qreal r = ratio_;
    // The painter works in logical units, so dividing by the ratio lays the device pixels one to
    // one.
    const QRectF logical(target.x() / r, target.y() / r, target.width() / r, target.height() / r);
    painter.drawImage(logical, Wrap(image), QRectF(source));
}

void TLumScroll::Blit(QPainter& painter, const QImage& image, const LumRolledRows& rolled, QPoint origin,
    const QRect& deviceRect)
{
    const QRect source = deviceRect.translated(origin).intersected(image.rect());
    if (source.isEmpty())
        return;
    const qreal r = ratio_;
    // The image replaces what the window held: a copy, never a blend.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = source.top(); y <= source.bottom();) {
        // Each pass draws the run of rows RunFrom reports, read from the image row ImageRow gives
        // for its first row; the loop relies on each run being at least one row.
        const int n = rolled.RunFrom(y, source.bottom() + 1);
        const QRect target = QRect(source.left(), y, source.width(), n).translated(-origin);
        const QRectF logical(target.x() / r, target.y() / r, target.width() / r, target.height() / r);
        painter.drawImage(logical, image, QRectF(source.left(), rolled.ImageRow(y), source.width(), n));
        y += n;
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QImage::Format TLumScroll::NativeFormat() const
{
    QBackingStore* store = backingStore();
    if (store == nullptr)
        return QImage::Format_Invalid;
    const QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return QImage::Format_Invalid;
    return static_cast<const QImage*>(device)->format();
}

void TLumScroll::paintEvent(QPaintEvent* event)
{
    // Synced first so the bounds match the current device size before the region is clipped to
    // them.
    SyncBackBuffer();
    const QRect bounds(0, 0, back_.width, back_.height);
    QRegion device;
    for (const QRect& r : event->region())
        device += ToDevice(r).intersected(bounds);
    QPainter painter(this);
    QRegion rest = device;
    // Only during a Present call do parts inside the presented region come from the presented
    // image; the rest is rendered by OnPaint into the back buffer and copied from it.
    if (presentImage_ != nullptr || presentNative_ != nullptr) {
        const QRegion shown = device.intersected(presentRegion_);
        for (const QRect& r : shown) {
            if (presentNative_ != nullptr)
                Blit(painter, *presentNative_, presentRolled_, presentOrigin_, r);
            else
                Blit(painter, *presentImage_, presentOrigin_, r);
        }
        rest -= presentRegion_;
    }
    for (const QRect& r : rest) {
        if (OnPaint)
            OnPaint(r);
        paintedRows_ += r.height();
        Blit(painter, back_, QPoint(0, 0), r);
    }
}

void TLumScroll::Present(const LumBitmap24& image, QPoint origin, const QRect& deviceRect)
{
    const QRect rect = deviceRect.intersected(QRect(QPoint(0, 0), DeviceSize()));
    // A hidden widget would paint nothing, so nothing is set.
    if (rect.isEmpty() || !isVisible())
        return;
    presentImage_ = &image;
    presentOrigin_ = origin;
    presentRegion_ = rect;
    // repaint paints before returning, so the pointer is cleared straight after and later paint
    // events go back to OnPaint.
    repaint(ToLogical(rect));
    presentImage_ = nullptr;
    presentedRows_ += rect.height();
}

void TLumScroll::Present(const QImage& image, QPoint origin, const QRegion& deviceRegion, const LumRolledRows& rolled)
{
    const QRect bounds(QPoint(0, 0), DeviceSize());
    if (!isVisible())
        return;
    // The whole logical pixels the region touches are shown from the
    // image, so no row of them is left to OnPaint.
    QRegion logical;
    QRegion region;
    for (const QRect& r : deviceRegion.intersected(bounds)) {
        const QRect l = ToLogical(r);
        logical += l;
        region += ToDevice(l).intersected(bounds);
    }
    if (region.isEmpty())
        return;
    presentNative_ = &image;
    presentRolled_ = rolled;
    presentOrigin_ = origin;
    presentRegion_ = region;
    repaint(logical);
    presentNative_ = nullptr;
    for (const QRect& r : region)
        presentedRows_ += r.height();
}

QRect TLumScroll::ScrollShown(int dy)
{
    const QSize size = DeviceSize();
    if (dy == 0 || !isVisible())
        return QRect();
    const qreal r = PixelRatio();
    const double logical = dy / r;
    // Only whole logical pixels can be scrolled; otherwise the empty rectangle tells the caller
    // nothing moved. At ratio 1.5, dy 3 scrolls 2 logical pixels, while dy 4 does not scroll.
    if (std::abs(logical - std::round(logical)) > 1e-9)
        return QRect();
    const int h = size.height();
    const int moved = std::min(std::abs(dy), h);
    scroll(0, int(std::lround(logical)));
    // The returned band, in device pixels, is what the scroll uncovered: height 600 and dy -30
    // give rows 570 to 599, and a dy as large as the height uncovers all of it.
    return dy < 0 ? QRect(0, h - moved, size.width(), moved) : QRect(0, 0, size.width(), moved);
}

void TLumScroll::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SyncBackBuffer();
    if (OnResize)
        OnResize();
}

bool TLumScroll::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A move to a screen of another density changes the device size
    // without a resize event.
    if (event->type() != QEvent::Paint && PixelRatio() != ratio_) {
        SyncBackBuffer();
        if (OnResize)
            OnResize();
    }
    return handled;
}

void TLumScroll::keyPressEvent(QKeyEvent* event)
{
    const uint16_t key = VirtualKeyFromEvent(*event);
    // Key 0 means the key has no virtual key code; such keys, and all keys when there is no
    // handler, go on to QWidget.
    if (key == 0 || !OnKeyDown) {
        QWidget::keyPressEvent(event);
        return;
    }
    OnKeyDown(key, ShiftStateFromQt(event->modifiers()));
    event->accept();
}

void TLumScroll::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), ToDevice(event->position()));
    event->accept();
}

void TLumScroll::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->buttons(), event->modifiers(), ToDevice(event->position()));
    event->accept();
}

void TLumScroll::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers(), ToDevice(event->position()));
    event->accept();
}

void TLumScroll::wheelEvent(QWheelEvent* event)
{
    // Turning the wheel towards the user gives a negative angle.
    wheelRemainder_ -= event->angleDelta().y();
    const int notches = wheelRemainder_ / kNotch;
    wheelRemainder_ -= notches * kNotch;
    if (notches != 0 && OnMouseWheel)
        OnMouseWheel(notches, ToDevice(event->position()));
    event->accept();
}

// ---- Dropped files ---------------------------------------------------------------

void TLumScroll::dragEnterEvent(QDragEnterEvent* event)
{
    if (OnDropFiles && !LumDroppedFiles::Files(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLumScroll::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDropFiles)
        event->acceptProposedAction();
}

void TLumScroll::dropEvent(QDropEvent* event)
{
    const std::vector<std::u16string> files = LumDroppedFiles::Files(event->mimeData());
    if (!OnDropFiles || files.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drag source waits for the drop to return; the import with its
    // dialogs runs afterwards, from the event loop.
    QTimer::singleShot(0, this, [this, files] {
        // Checked again because the handler may be cleared before the timer fires; the files were
        // copied into the call.
        if (OnDropFiles)
            OnDropFiles(files);
    });
}
