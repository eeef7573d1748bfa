#pragma once
// The small up and down arrows beside a number field of the options panel.
// A step reads the field's number (the option's value when the field holds
// no number), moves it by one within the range and writes it back, so the
// field's own change handler stores it like a typed number.
#include "settings/OptionRanges.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

class TLumUpDown : public QWidget {
    Q_OBJECT
public:
    TLumUpDown(QLineEdit* edit, OptionRange range, QWidget* parent = nullptr);

    // The value a step starts from when the field holds no number.
    std::function<int32_t()> CurrentValue;

    OptionRange Range() const { return range_; }
    // One step up (+1) or down (-1).
    void Step(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* edit_;
    OptionRange range_;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};
