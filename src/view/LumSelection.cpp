#include "view/LumSelection.h"

#include "layout/LumRenderParag.h"

#include <algorithm>

namespace LumSelection {

namespace {

constexpr char16_t kLineBreak[] = u"\r\n";

// The first part of a split word and its glued rest belong together.
LumRenderWordObject* WithFirstPart(LumRenderParag& view, LumRenderWordObject* w)
{
    if (w->Glued)
        if (LumRenderWordObject* before = view.PrevWordInText(w))
            return before;
    return w;
}

LumRenderWordObject* WithGluedRest(LumRenderParag& view, LumRenderWordObject* w)
{
    LumRenderWordObject* next = view.NextWordInText(w);
    return next != nullptr && next->Glued ? next : w;
}

bool HoldsRow(const LumRenderLineObject* l, int y)
{
    return l->Y + l->ExtraTop <= y && y < l->Y + l->BoxBottom;
}

bool IsParagraphStart(const LumRenderWordObject* w)
{
    const LumRenderLineObject* line = w->Line;
    return line->Index == 0 && w->Index == 0;
}

// Lines without words strictly between the lines of a and b.
int EmptyLinesBetween(LumRenderParag& view, LumRenderWordObject* a, LumRenderWordObject* b)
{
    int count = 0;
    for (LumRenderLineObject* l = view.NextLine(a->Line); l != nullptr && l != b->Line; l = view.NextLine(l))
        if (l->Words.empty())
            ++count;
    return count;
}

}  // namespace

LumRenderWordObject* LastWordAtOrBefore(LumRenderLineObject* line, int xA)
{
    LumRenderWordObject* found = nullptr;
    for (auto& w : line->Words) {
        if (w.X <= xA)
            found = &w;
        else
            break;
    }
    return found;
}

bool SelectWordAt(LumRenderParag& view, int x, int y)
{
    for (const auto& node : view.ScreenLines) {
        LumRenderLineObject* l = node.Line;
        if (l->Y + l->ExtraTop > y)
            return false;
        if (!HoldsRow(l, y))
            continue;
        LumRenderWordObject* w = LastWordAtOrBefore(l, x * view.A);
        if (w == nullptr)
            return false;
        view.SelFirst = WithFirstPart(view, w);
        view.SelLast = WithGluedRest(view, w);
        return true;
    }
    return false;
}

bool ExtendSelectionTo(LumRenderParag& view, int x, int y)
{
    if (view.SelFirst == nullptr)
        return false;
    for (auto it = view.ScreenLines.rbegin(); it != view.ScreenLines.rend(); ++it) {
        LumRenderLineObject* l = it->Line;
        if (y >= l->Y + l->BoxBottom)
            return false;
        if (!HoldsRow(l, y))
            continue;
        LumRenderWordObject* w = LastWordAtOrBefore(l, x * view.A);
        if (w == nullptr)
            w = l->FirstWord();
        if (w == nullptr)
            return false;
        w = WithGluedRest(view, w);
        // Back before the start the selection shrinks to its first word,
        // which keeps its glued rest: a split word is never cut apart.
        if (LumRenderParag::WordBefore(w, view.SelFirst))
            w = WithGluedRest(view, view.SelFirst);
        view.SelLast = w;
        return true;
    }
    return false;
}

std::u16string SelectionText(LumRenderParag& view)
{
    std::u16string text;
    if (view.SelFirst == nullptr || view.SelLast == nullptr)
        return text;
    LumRenderWordObject* previous = nullptr;
    for (LumRenderWordObject* w = view.SelFirst; w != nullptr; w = view.NextWordInText(w)) {
        if (previous != nullptr) {
            for (int i = EmptyLinesBetween(view, previous, w); i > 0; --i)
                text += kLineBreak;
            if (IsParagraphStart(w))
                text += kLineBreak;
            if (view.Proportional) {
                if (!w->Glued)
                    text += u' ';
            } else {
                text.append(size_t(std::max(0, w->SpacesBefore)), u' ');
            }
        }
        text += w->Text;
        previous = w;
        if (w == view.SelLast)
            break;
    }
    return text;
}

}  // namespace LumSelection
