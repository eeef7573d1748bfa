#pragma once
// A caption beside a check box that flips the box when clicked, as the
// captions of the options panel and the profile dialog do (their check
// boxes carry no text of their own).
#include <QLabel>

class QAbstractButton;

class TLumClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLumClickLabel(QWidget* parent = nullptr);

    // The button a click on the label clicks; null for a label without a
    // click action.
    void SetBuddyButton(QAbstractButton* button) { button_ = button; }
    QAbstractButton* BuddyButton() const { return button_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QAbstractButton* button_ = nullptr;
};
