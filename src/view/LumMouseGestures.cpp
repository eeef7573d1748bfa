/*
 * Turns mouse input on the reading surface into actions on the owner's view. MouseDown records the
 * press row and the anchor's text position and top, and arms selectDrag_. MouseMove then seeks
 * with Ctrl, drags the text with Shift, or else extends an existing selection, remembering the
 * mouse so FollowSelection can extend it again after the text moves. MouseUp, or a move without
 * the left button, ends the gesture.
 */
#include "view/LumMouseGestures.h"

#include "layout/LumRenderParag.h"
#include "settings/LumOptions.h"
#include "view/LumReadingView.h"
#include "view/LumSelection.h"

#include <algorithm>

void LumMouseGestures::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    LumRenderParag& v = owner_.View();
    // The middle button only toggles auto scroll; it neither clears the selection nor starts a
    // gesture.
    if (button == Qt::MiddleButton) {
        owner_.ToggleAutoScroll();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // hadSelection makes the surface repaint so that the cleared highlight disappears.
    const bool hadSelection = v.HasSelection();
    v.ClearSelection();
    pressY_ = pos.y();
    const LumAnchor anchor = v.GetAnchor();
    pressPos_ = anchor.position;
    pressTop_ = anchor.y;
    // FollowSelection waits until a move has given it a mouse position.
    haveMouse_ = false;
    bool repaint = hadSelection;
    if (!v.Cache().ScreenLines().empty() && owner_.Options().TextSelection() && !owner_.AutoScrollOn()) {
        const bool held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
        // With Shift or Ctrl held, or in Wave mode, no word is selected, so a plain drag that
        // follows finds no selection and does nothing.
        if (v.Inputs().autoMode != LumAutoMode::Wave && !held)
            LumSelection::SelectWordAt(v, pos.x(), pos.y());
        repaint = true;
    }
    if (repaint)
        owner_.Invalidate();
    // Set even when nothing was selected, so a Ctrl or Shift drag also works with text selection
    // off.
    selectDrag_ = true;
}

void LumMouseGestures::MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        selectDrag_ = false;
}

void LumMouseGestures::MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (!(held & Qt::LeftButton)) {
        selectDrag_ = false;
        return;
    }
    // Ctrl is tested first, so it wins when both modifiers are held.
    if (selectDrag_ && (modifiers & Qt::ControlModifier)) {
        Seek(pos.y());
        return;
    }
    if (selectDrag_ && (modifiers & Qt::ShiftModifier)) {
        DragText(pos.y());
        return;
    }
    LumRenderParag& v = owner_.View();
    if (!v.HasSelection())
        return;
    mouse_ = pos;
    haveMouse_ = true;
    if (LumSelection::ExtendSelectionTo(v, pos.x(), pos.y()))
        owner_.Invalidate();
}

void LumMouseGestures::FollowSelection()
{
    LumRenderParag& v = owner_.View();
    if (selectDrag_ && haveMouse_ && v.HasSelection() && LumSelection::ExtendSelectionTo(v, mouse_.x(), mouse_.y()))
        owner_.Invalidate();
}

void LumMouseGestures::Seek(int y)
{
    LumRenderParag& v = owner_.View();
    const int64_t start = owner_.TextStart();
    const int64_t end = owner_.TextEnd();
    const int height = v.Inputs().surface.height;
    if (end <= start || height <= 0)
        return;
    // Dragging over the whole height runs through the whole book.
    const int64_t perRow = (end - start) / height;
    // Example: positions 0 to 600000 on a 600-pixel surface give perRow 1000; dragging 30 rows
    // down from a press at 50000 goes to 80000, clamped to start..end-1, with the text placed at
    // the press anchor's top.
    const int64_t position = std::clamp<int64_t>(int64_t(pressPos_) + perRow * (y - pressY_), start, end - 1);
    v.GoTo(uint32_t(position), pressTop_);
    owner_.Invalidate();
}

bool LumMouseGestures::TextReachable(int d) const
{
    const LumRenderParag& v = owner_.View();
    const LumRenderParagObject* firstUnit = v.Cache().FirstUnit();
    const LumRenderParagObject* lastUnit = v.Cache().LastUnit();
    const int height = v.Inputs().surface.height;
    if (firstUnit == nullptr)
        return false;
    // A wholly visible line means the text is on screen, so a move in either direction is allowed.
    if (!v.Cache().ScreenLines().empty())
        return true;
    const LumRenderLineObject* first = firstUnit->FirstLine();
    const LumRenderLineObject* last = lastUnit->LastLine();
    const int top = first->Y + first->ExtraTop;
    const int bottom = last->Y + last->BoxBottom;
    if ((top >= 0 && top < height) || (bottom > 0 && bottom <= height))
        return true;
    // Wholly below the surface it may come up; wholly above it may come
    // down; never further away.
    return (top >= height && d < 0) || (bottom <= 0 && d > 0);
}

void LumMouseGestures::DragText(int y)
{
    // Example: the mouse 4 pixels above the previous row gives d = 5 * 4 = 20.
    const int d = kDragFactor * (pressY_ - y);
    if (d == 0)
        return;
    if (TextReachable(d))
        owner_.PresentMove(d, LumMoveKind::Step);
    // The row is reset even when the text could not move, so the next step counts from here and
    // the blocked distance is not made up later.
    pressY_ = y;
}
