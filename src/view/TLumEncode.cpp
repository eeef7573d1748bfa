/*
 * Hands the control's paint, key, wheel, mouse and resize events to handlers its owner sets.
 * Without a handler, painting fills the base colour and keys go on to QWidget, which passes them
 * to the parent.
 */
#include "view/TLumEncode.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// One notch of a mouse wheel in Qt's angle units.
constexpr int kNotch = 120;

} // namespace

TLumEncode::TLumEncode(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLumEncode::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
    else
        painter.fillRect(rect(), palette().base());
}

void TLumEncode::keyPressEvent(QKeyEvent* event)
{
    if (OnKey && OnKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TLumEncode::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // High-resolution wheels send parts of a notch; they add up.
    wheelRemainder_ -= event->angleDelta().y();
    const int notches = wheelRemainder_ / kNotch;
    wheelRemainder_ -= notches * kNotch;
    if (notches != 0 && OnWheel)
        OnWheel(notches);
}

void TLumEncode::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint());
}

void TLumEncode::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
}

void TLumEncode::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave();
}

void TLumEncode::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}
