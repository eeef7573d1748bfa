#pragma once
// The reading surface: a widget that shows the rows the layout engine
// composes. It keeps a 24-bit back buffer in device pixels (blue, green,
// red rows, as the engine writes them) and hands its key, mouse, wheel,
// paint and resize events to handlers its owner attaches. The owner works
// in device pixels throughout: with a device pixel ratio above 1 the text
// is laid out and composed at the screen's own resolution.
//
// Presentation primitives for the scroll modes:
// - Present(image, origin, rect) shows the rect from any 24-bit image
//   (the back buffer) or from an image in the window's own pixel format
//   (an off-screen surface) at once;
// - ScrollShown(dy) moves the pixels already on the screen and reports
//   the rows it uncovered;
// - update() (QWidget's) asks for a full repaint through OnPaint.
#include "layout/LumBitmap24.h"
#include "settings/SurfaceKeyDispatch.h"
#include "view/LumRolledRows.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TLumScroll : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInitialSize = 256;

    explicit TLumScroll(QWidget* parent = nullptr);

    // ---- Handlers (each may be left empty) ----
    // Composes the rows of `deviceRect` into BackBuffer(); called from the
    // paint event only while the widget is visible. The widget then shows
    // that part of the back buffer.
    std::function<void(const QRect& deviceRect)> OnPaint;
    // A key press as a shortcut-table key code and its modifiers; keys
    // without a code (0) are not passed on.
    std::function<void(uint16_t key, ShiftState shift)> OnKeyDown;
    // Mouse positions are in device pixels. OnMouseDown runs after the
    // widget has taken the focus.
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)> OnMouseDown;
    std::function<void(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, QPoint pos)> OnMouseMove;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)> OnMouseUp;
    // Whole wheel notches: positive when the wheel turned towards the user.
    // Fine-grained wheels are summed until a notch is complete.
    std::function<void(int notches, QPoint pos)> OnMouseWheel;
    // The widget's size or pixel ratio changed (the back buffer already
    // has the new size).
    std::function<void()> OnResize;
    // Local files dropped on the surface; while it is empty the surface
    // takes no drops.
    std::function<void(const std::vector<std::u16string>& files)> OnDropFiles;

    // ---- State ----
    bool Focused() const { return hasFocus(); }
    // Device pixels per logical pixel.
    qreal PixelRatio() const;
    // The surface size in device pixels: the layout's Width and Height.
    QSize DeviceSize() const;
    QPoint ToDevice(const QPointF& logical) const;
    QRect ToDevice(const QRect& logical) const;
    QRect ToLogical(const QRect& device) const;
    // The surface's place on its screen, in device pixels.
    QRect ScreenRectDevice() const;

    LumBitmap24& BackBuffer() { return back_; }
    // The pixel format of the window's backing store, which an image in it
    // is copied into without conversion; Format_Invalid while the window
    // has none.
    QImage::Format NativeFormat() const;

    // ---- Presentation ----
    // Shows `deviceRect` of the surface from `image`, reading the pixel of
    // surface point p at image point origin + p, before returning. Parts of
    // the widget that need painting for other reasons at the same time go
    // through OnPaint as usual.
    void Present(const LumBitmap24& image, QPoint origin, const QRect& deviceRect);
    // The same from an image in NativeFormat() that holds the whole frame,
    // for every rectangle of `deviceRegion` in one paint; with a
    // fractional pixel ratio the device rows that share a logical pixel
    // with the region are shown from it too. `rolled` tells which of the
    // image's rows are stored rotated.
    void Present(const QImage& image, QPoint origin, const QRegion& deviceRegion, const LumRolledRows& rolled = {});
    // Scrolls the pixels on the screen by dy device pixels (negative = up)
    // and returns the rows the move uncovered, which the caller then
    // fills through Present. Returns an empty rectangle when the shown
    // pixels cannot be moved by exactly that much (a fractional logical
    // distance on a high-density screen); the caller then redraws.
    QRect ScrollShown(int dy);

    // Counts kept for tests and the soak tool: rows handed to OnPaint and
    // rows shown through Present since the last reset.
    int64_t PaintedRows() const { return paintedRows_; }
    int64_t PresentedRows() const { return presentedRows_; }
    void ResetCounts() { paintedRows_ = presentedRows_ = 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SyncBackBuffer();
    void Blit(class QPainter& painter, const LumBitmap24& image, QPoint origin, const QRect& deviceRect);
    void Blit(class QPainter& painter, const QImage& image, const LumRolledRows& rolled, QPoint origin,
        const QRect& deviceRect);

    LumBitmap24 back_;
    qreal ratio_ = 1.0;
    // The image and area a Present call is showing while its paint runs.
    const LumBitmap24* presentImage_ = nullptr;
    const QImage* presentNative_ = nullptr;
    LumRolledRows presentRolled_;
    QPoint presentOrigin_;
    QRegion presentRegion_;
    int wheelRemainder_ = 0;
    int64_t paintedRows_ = 0;
    int64_t presentedRows_ = 0;
};
