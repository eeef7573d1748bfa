/*
 * Press, drag and copy on the lines the view's unit cache has laid out. SelectWordAt scans the
 * screen lines from the top and ExtendSelectionTo from the bottom; both turn the device x into
 * layout units with the supersampling factor, pick the word through LastWordAtOrBefore and pass a
 * range to view.Select that holds a split word whole. SelectionText walks the words in text order
 * from the cache's selection start to its end and rebuilds the breaks and spaces between them.
 */
#include "view/LumSelection.h"

#include "layout/LumRenderParag.h"

#include <algorithm>

namespace LumSelection {

namespace {

// Used both for each wordless line and for the start of a paragraph.
constexpr char16_t kLineBreak[] = u"\r\n";

// The first part of a split word and its glued rest belong together.
const LumRenderWordObject* WithFirstPart(const LumUnitCache& cache, const LumRenderWordObject* w)
{
    // A glued word's previous word in the text is the first part it was split from; when there is
    // none, the word stands for itself.
    if (w->Glued)
        if (const LumRenderWordObject* before = cache.PrevWordInText(w))
            return before;
    return w;
}

const LumRenderWordObject* WithGluedRest(const LumUnitCache& cache, const LumRenderWordObject* w)
{
    const LumRenderWordObject* next = cache.NextWordInText(w);
    return next != nullptr && next->Glued ? next : w;
}

// The glyph box runs from Y + ExtraTop up to, but not including, Y + BoxBottom: with Y 100,
// ExtraTop 2 and BoxBottom 20, rows 102 to 119 belong to the line.
bool HoldsRow(const LumRenderLineObject* l, int y)
{
    return l->Y + l->ExtraTop <= y && y < l->Y + l->BoxBottom;
}

bool IsParagraphStart(const LumRenderWordObject* w)
{
    const LumRenderLineObject* line = w->Line;
    // Only the first word of a paragraph's first line counts, so later lines of the same paragraph
    // get no extra break.
    return line->Index == 0 && w->Index == 0;
}

// Lines without words strictly between the lines of a and b.
int EmptyLinesBetween(const LumUnitCache& cache, const LumRenderWordObject* a, const LumRenderWordObject* b)
{
    int count = 0;
    for (const LumRenderLineObject* l = cache.NextLine(a->Line); l != nullptr && l != b->Line; l = cache.NextLine(l))
        if (l->Words.empty())
            ++count;
    return count;
}

}  // namespace

LumRenderWordObject* LastWordAtOrBefore(LumRenderLineObject* line, int xA)
{
    LumRenderWordObject* found = nullptr;
    // The loop stops at the first word right of xA, so it relies on the words being in rising X
    // order.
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
    const LumUnitCache& cache = view.Cache();
    for (const auto& node : cache.ScreenLines()) {
        LumRenderLineObject* l = node.Line;
        // The lines come top down, so a line whose box starts below y means y falls in a gap above
        // it and no word is selected.
        if (l->Y + l->ExtraTop > y)
            return false;
        if (!HoldsRow(l, y))
            continue;
        // Device pixels times the supersampling factor give layout units: with factor 2, x 50
        // looks for words at X <= 100.
        const LumRenderWordObject* w = LastWordAtOrBefore(l, x * view.Inputs().supersampling.Factor());
        if (w == nullptr)
            return false;
        view.Select(WithFirstPart(cache, w), WithGluedRest(cache, w));
        return true;
    }
    return false;
}

bool ExtendSelectionTo(LumRenderParag& view, int x, int y)
{
    const LumUnitCache& cache = view.Cache();
    const LumRenderWordObject* first = cache.SelectionFirst();
    if (first == nullptr)
        return false;
    const auto& screen = cache.ScreenLines();
    for (auto it = screen.rbegin(); it != screen.rend(); ++it) {
        LumRenderLineObject* l = it->Line;
        // Scanning bottom up, a line whose box ends at or above y means y lies below every line
        // still to come.
        if (y >= l->Y + l->BoxBottom)
            return false;
        if (!HoldsRow(l, y))
            continue;
        const LumRenderWordObject* w = LastWordAtOrBefore(l, x * view.Inputs().supersampling.Factor());
        // Left of the line's first word, a drag snaps to that word instead of failing.
        if (w == nullptr)
            w = l->FirstWord();
        if (w == nullptr)
            return false;
        w = WithGluedRest(cache, w);
        // Back before the start the selection shrinks to its first word,
        // which keeps its glued rest: a split word is never cut apart.
        if (LumUnitCache::WordBefore(w, first))
            w = WithGluedRest(cache, first);
        view.Select(first, w);
        return true;
    }
    return false;
}

std::u16string SelectionText(const LumRenderParag& view)
{
    std::u16string text;
    const LumUnitCache& cache = view.Cache();
    const LumRenderWordObject* first = cache.SelectionFirst();
    const LumRenderWordObject* last = cache.SelectionLast();
    if (first == nullptr || last == nullptr)
        return text;
    const LumRenderWordObject* previous = nullptr;
    for (const LumRenderWordObject* w = first; w != nullptr; w = cache.NextWordInText(w)) {
        if (previous != nullptr) {
            // A paragraph that follows one blank line therefore gets two breaks: one for the empty
            // line, one for its start.
            for (int i = EmptyLinesBetween(cache, previous, w); i > 0; --i)
                text += kLineBreak;
            if (IsParagraphStart(w))
                text += kLineBreak;
            if (view.Inputs().proportional) {
                if (!w->Glued)
                    text += u' ';
            } else {
                // A negative SpacesBefore adds no spaces.
                text.append(size_t(std::max(0, w->SpacesBefore)), u' ');
            }
        }
        text += w->Text;
        previous = w;
        if (w == last)
            break;
    }
    return text;
}

}  // namespace LumSelection
