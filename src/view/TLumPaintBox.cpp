#include "view/TLumPaintBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// One notch of a classic wheel, in eighths of a degree.
constexpr int kNotch = 120;

}  // namespace

TLumPaintBox::TLumPaintBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLumPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}

void TLumPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint());
    event->accept();
}

void TLumPaintBox::wheelEvent(QWheelEvent* event)
{
    // Turning the wheel towards the user gives a negative angle.
    wheelRemainder_ -= event->angleDelta().y();
    const int notches = wheelRemainder_ / kNotch;
    wheelRemainder_ -= notches * kNotch;
    if (notches != 0 && OnWheel)
        OnWheel(notches);
    event->accept();
}
