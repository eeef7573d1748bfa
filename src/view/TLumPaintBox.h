#pragma once
// A painted area of the tool bar (the title scroller and the gauge): it
// owns no picture of its own and hands its paint, mouse press and wheel
// events to handlers its owner attaches.
#include <QWidget>

#include <functional>

class TLumPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TLumPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter& painter)> OnPaint;
    std::function<void(Qt::MouseButton button, QPoint pos)> OnMouseDown;
    // Whole wheel notches, positive when the wheel turned towards the user.
    std::function<void(int notches)> OnWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int wheelRemainder_ = 0;
};
