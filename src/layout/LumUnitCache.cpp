/*
 * Keeps the chain of cached paragraph units ordered by Index, the screen and wave line lists whose
 * nodes point at those units' lines, and the word selection. Each unit stores its own list
 * iterator, so its neighbours are found in constant time and it can erase itself. Clearing a
 * unit's lines first moves the selection out of it, tells the clearing listener, and unlinks each
 * line from both lists. Line and word walks cross unit boundaries and skip units or lines that are
 * empty.
 */
#include "layout/LumUnitCache.h"

// The wave cursor starts at the end of the empty wave list, the same value DeleteWaveNodes
// restores.
LumUnitCache::LumUnitCache() : waveCursor_(wave_.end()) {}

LumUnitCache::~LumUnitCache()
{
    // Lines go before the lists their nodes point into.
    clearing_ = nullptr;
    // With the listener already dropped, this unlinks every line from both lists and clears the
    // selection without calling out.
    DeleteAllUnits();
}

void LumUnitCache::SetClearingListener(std::function<void(const LumRenderParagObject&)> listener)
{
    clearing_ = std::move(listener);
}

// --- The chain -------------------------------------------------------------------

LumRenderParagObject* LumUnitCache::NextUnit(const LumRenderParagObject* u) const
{
    auto it = std::next(u->Self);
    return it == units_.end() ? nullptr : &*it;
}

LumRenderParagObject* LumUnitCache::PrevUnit(const LumRenderParagObject* u) const
{
    return u->Self == units_.begin() ? nullptr : &*std::prev(u->Self);
}

LumRenderParagObject* LumUnitCache::FindUnit(int index)
{
    // A linear scan; it returns nullptr when no cached unit has that index.
    for (auto& u : units_)
        if (u.Index == index)
            return &u;
    return nullptr;
}

LumRenderLineObject* LumUnitCache::NextLine(const LumRenderLineObject* l) const
{
    // The unit's own next line first; otherwise the first line of the next unit that has any
    // lines.
    if (LumRenderLineObject* n = l->Parag->LineAfter(l))
        return n;
    for (LumRenderParagObject* u = NextUnit(l->Parag); u != nullptr; u = NextUnit(u))
        if (LumRenderLineObject* f = u->FirstLine())
            return f;
    return nullptr;
}

LumRenderLineObject* LumUnitCache::PrevLine(const LumRenderLineObject* l) const
{
    if (LumRenderLineObject* p = l->Parag->LineBefore(l))
        return p;
    for (LumRenderParagObject* u = PrevUnit(l->Parag); u != nullptr; u = PrevUnit(u))
        if (LumRenderLineObject* last = u->LastLine())
            return last;
    return nullptr;
}

LumRenderWordObject* LumUnitCache::NextWordInText(const LumRenderWordObject* w) const
{
    if (LumRenderWordObject* n = w->Line->WordAfter(w))
        return n;
    for (LumRenderLineObject* l = NextLine(w->Line); l != nullptr; l = NextLine(l))
        if (LumRenderWordObject* f = l->FirstWord())
            return f;
    return nullptr;
}

LumRenderWordObject* LumUnitCache::PrevWordInText(const LumRenderWordObject* w) const
{
    if (LumRenderWordObject* p = w->Line->WordBefore(w))
        return p;
    for (LumRenderLineObject* l = PrevLine(w->Line); l != nullptr; l = PrevLine(l))
        if (LumRenderWordObject* last = l->LastWord())
            return last;
    return nullptr;
}

bool LumUnitCache::WordBefore(const LumRenderWordObject* a, const LumRenderWordObject* b)
{
    const LumRenderLineObject* la = a->Line;
    const LumRenderLineObject* lb = b->Line;
    // Orders by unit index, then line index, then word index; two equal positions give false.
    if (la->Parag->Index != lb->Parag->Index)
        return la->Parag->Index < lb->Parag->Index;
    if (la->Index != lb->Index)
        return la->Index < lb->Index;
    return a->Index < b->Index;
}

LumRenderParagObject& LumUnitCache::InsertUnit(int index)
{
    auto at = units_.begin();
    // The new unit goes after every unit whose index is not above it, so a duplicate index lands
    // after the existing one.
    while (at != units_.end() && at->Index <= index)
        ++at;
    auto it = units_.emplace(at);
    // The stored iterator stays valid while other units are inserted or erased, which NextUnit,
    // PrevUnit and DeleteUnit rely on.
    it->Self = it;
    it->Index = index;
    it->IsFirst = index == 0;
    return *it;
}

LumRenderWordObject* LumUnitCache::FirstWordAfter(const LumRenderParagObject& unit) const
{
    for (LumRenderParagObject* u = NextUnit(&unit); u != nullptr; u = NextUnit(u))
        for (auto& l : u->Lines)
            if (LumRenderWordObject* w = l->FirstWord())
                return w;
    return nullptr;
}

LumRenderWordObject* LumUnitCache::LastWordBefore(const LumRenderParagObject& unit) const
{
    for (LumRenderParagObject* u = PrevUnit(&unit); u != nullptr; u = PrevUnit(u))
        for (auto l = u->Lines.rbegin(); l != u->Lines.rend(); ++l)
            if (LumRenderWordObject* w = (*l)->LastWord())
                return w;
    return nullptr;
}

void LumUnitCache::KeepSelectionOutside(const LumRenderParagObject& unit)
{
    // A selection boundary inside the unit moves to the nearest word
    // outside it, exactly where deleting the words one by one would leave
    // it; a selection that no longer spans any word is cleared.
    const bool firstInside = selFirst_ != nullptr && selFirst_->Line->Parag == &unit;
    const bool lastInside = selLast_ != nullptr && selLast_->Line->Parag == &unit;
    if (!firstInside && !lastInside)
        return;
    if (firstInside)
        selFirst_ = FirstWordAfter(unit);
    if (lastInside)
        selLast_ = LastWordBefore(unit);
    // For example, when both ends lie in the unit, first moves to the next unit's first word and
    // last to the previous unit's last word, so last precedes first and the selection is cleared.
    if (selFirst_ == nullptr || selLast_ == nullptr || WordBefore(selLast_, selFirst_))
        ClearSelection();
}

void LumUnitCache::ClearUnitLines(LumRenderParagObject& unit)
{
    // This reads the selected words' lines, so it has to run while those lines still exist.
    KeepSelectionOutside(unit);
    if (clearing_)
        clearing_(unit);
    for (auto& line : unit.Lines) {
        // Both nodes are unlinked before the lines are destroyed, so neither list keeps a pointer
        // to a freed line.
        RemoveScreenNode(*line);
        RemoveWaveNode(*line);
    }
    unit.Lines.clear();
    unit.LineCount = 0;
    unit.RenderedLines = 0;
}

void LumUnitCache::DeleteUnit(LumRenderParagObject& unit)
{
    ClearUnitLines(unit);
    units_.erase(unit.Self);
}

void LumUnitCache::DeleteUnitsAfter(const LumRenderParagObject& unit)
{
    // Each deletion erases the current neighbour, so the neighbour is fetched again until none is
    // left.
    while (LumRenderParagObject* after = NextUnit(&unit))
        DeleteUnit(*after);
}

void LumUnitCache::DeleteUnitsBefore(const LumRenderParagObject& unit)
{
    while (LumRenderParagObject* before = PrevUnit(&unit))
        DeleteUnit(*before);
}

void LumUnitCache::DeleteAllUnits()
{
    while (!units_.empty())
        DeleteUnit(units_.back());
    ClearSelection();
}

// --- Screen list ---------------------------------------------------------------------

void LumUnitCache::AddScreenNode(LumRenderLineObject& line)
{
    if (line.HasScreenNode)
        return;
    // Nodes are kept in Y order; a new node goes after every node whose
    // line is not below it.
    auto at = screen_.end();
    // Scanning back from the end keeps lines of equal Y in insertion order: with Ys 0, 20 and 40,
    // a new line at 20 goes between 20 and 40.
    while (at != screen_.begin() && std::prev(at)->Line->Y > line.Y)
        --at;
    line.ScreenNode = screen_.insert(at, LumRenderScreenLine{&line});
    line.HasScreenNode = true;
}

void LumUnitCache::AddScreenNodeIfWhole(LumRenderLineObject& line, int height)
{
    if (line.WhollyOn(height))
        AddScreenNode(line);
}

void LumUnitCache::RemoveScreenNode(LumRenderLineObject& line)
{
    if (!line.HasScreenNode)
        return;
    screen_.erase(line.ScreenNode);
    line.HasScreenNode = false;
}

void LumUnitCache::DropScreenNodesOff(int height)
{
    for (auto it = screen_.begin(); it != screen_.end();) {
        LumRenderLineObject* l = it->Line;
        // The iterator moves on before RemoveScreenNode erases the node it pointed to.
        ++it;
        if (!l->WhollyOn(height))
            RemoveScreenNode(*l);
    }
}

// --- Wave list -----------------------------------------------------------------------

void LumUnitCache::AppendWaveNode(LumRenderLineObject& line)
{
    line.WaveNode = wave_.insert(wave_.end(), LumRenderScreenLineWave{&line});
    line.HasWaveNode = true;
}

void LumUnitCache::RemoveWaveNode(LumRenderLineObject& line)
{
    if (!line.HasWaveNode)
        return;
    // A cursor on the removed node moves to the next node, so it never holds an erased iterator.
    if (waveCursor_ == line.WaveNode)
        waveCursor_ = std::next(waveCursor_);
    wave_.erase(line.WaveNode);
    line.HasWaveNode = false;
}

void LumUnitCache::DeleteWaveNodes()
{
    // The flags are reset before the clear, so a later RemoveWaveNode does not erase a stale
    // iterator.
    for (auto& node : wave_)
        node.Line->HasWaveNode = false;
    wave_.clear();
    waveCursor_ = wave_.end();
}

// --- Selection -----------------------------------------------------------------------

void LumUnitCache::Select(const LumRenderWordObject* first, const LumRenderWordObject* last)
{
    // A selection needs both ends; if either one is null, the selection is cleared.
    if (first == nullptr || last == nullptr) {
        ClearSelection();
        return;
    }
    selFirst_ = first;
    selLast_ = last;
}
