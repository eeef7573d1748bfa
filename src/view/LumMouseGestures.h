#pragma once
// The mouse on the reading surface: a left press selects the word under
// it and starts a gesture; dragging extends the selection, seeks through
// the book with Ctrl held (the surface's height spans the whole book) or
// drags the text with Shift held; the middle button starts or stops
// automatic scrolling.
#include <QPoint>
#include <Qt>

#include <cstdint>

class LumReadingView;

class LumMouseGestures {
public:
    // Shift drags move the text five times as far as the mouse.
    static constexpr int kDragFactor = 5;

    explicit LumMouseGestures(LumReadingView& owner) : owner_(owner) {}

    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseUp(Qt::MouseButton button);

    bool SelectDrag() const { return selectDrag_; }
    // After the text moved under a held button: the selection follows the
    // word now under the remembered mouse position.
    void FollowSelection();

private:
    void Seek(int y);
    void DragText(int y);
    bool TextReachable(int d) const;

    LumReadingView& owner_;
    bool selectDrag_ = false;
    int pressY_ = 0;
    uint32_t pressPos_ = 0;
    int pressTop_ = 0;
    QPoint mouse_;
    bool haveMouse_ = false;
};
