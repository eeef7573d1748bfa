#pragma once
// A focusable painted control for text previews: the import preview's text
// area and, through TLumBookView, the book properties dialog's preview
// lines. It owns no picture; its owner paints it and answers its keys,
// wheel and mouse through the handlers below. A click focuses it, and the
// arrow keys come to it rather than moving the focus.
#include <QWidget>

#include <functional>

class TLumEncode : public QWidget {
    Q_OBJECT
public:
    explicit TLumEncode(QWidget* parent = nullptr);

    std::function<void(QPainter& painter)> OnPaint;
    // Returns whether the key was used.
    std::function<bool(QKeyEvent* event)> OnKey;
    // Whole notches, positive when the wheel turned towards the user.
    std::function<void(int notches)> OnWheel;
    std::function<void(Qt::MouseButton button, QPoint pos)> OnMouseDown;
    std::function<void(QPoint pos)> OnMouseMove;
    std::function<void()> OnMouseLeave;
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int wheelRemainder_ = 0;
};
