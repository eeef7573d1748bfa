#include "view/TLumClickLabel.h"

#include <QAbstractButton>
#include <QMouseEvent>

TLumClickLabel::TLumClickLabel(QWidget* parent) : QLabel(parent) {}

void TLumClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QLabel::mousePressEvent(event);
        return;
    }
    // A disabled box is not flipped through its caption either.
    if (button_ != nullptr && button_->isEnabled())
        button_->click();
    emit clicked();
    event->accept();
}
