/*
 * Builds two auto-repeating arrow buttons that split the control's height, and turns each click of
 * the upper or lower one into a step of +1 or -1 on the linked field's text.
 */
#include "view/TLumUpDown.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Held down, an arrow repeats after this delay at this interval.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

}  // namespace

TLumUpDown::TLumUpDown(QLineEdit* edit, OptionRange range, QWidget* parent)
    : QWidget(parent),
      edit_(edit),
      range_(range)
{
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
        button->setAutoRepeatInterval(kRepeatIntervalMs);
        // The buttons never take focus on a click, so focus stays on whichever widget held it.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TLumUpDown::Step(int delta)
{
    const std::optional<int32_t> typed = ParsePanelNumber(edit_->text().toStdU16String(), range_);
    // A number the field parses within the range wins; otherwise CurrentValue is used, and without
    // that handler the range's minimum.
    int64_t value = typed ? *typed : (CurrentValue ? CurrentValue() : range_.min);
    // Adding in 64 bits keeps a step from a value at the int32 limit from overflowing before the
    // clamp.
    value = std::clamp<int64_t>(value + delta, range_.min, range_.max);
    edit_->setText(QString::number(value));
}

void TLumUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With an odd height the lower button gets the extra pixel, e.g. 21 gives 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
