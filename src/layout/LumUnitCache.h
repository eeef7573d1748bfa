#pragma once
// The laid-out text the model keeps around the reading position: the chain
// of cached units in index order, the list of lines wholly on the surface,
// the wave presentation's list of lines, and the text selection. Deleting
// lines keeps all of them consistent: their nodes leave the lists, and a
// selection boundary inside moves to the nearest word that stays.
#include "layout/LumRenderParagObject.h"
#include "layout/LumRenderScreenLine.h"

#include <functional>
#include <list>

class LumUnitCache {
public:
    using UnitList = std::list<LumRenderParagObject>;
    using ScreenList = std::list<LumRenderScreenLine>;
    using WaveList = std::list<LumRenderScreenLineWave>;

    LumUnitCache();
    ~LumUnitCache();
    LumUnitCache(const LumUnitCache&) = delete;
    LumUnitCache& operator=(const LumUnitCache&) = delete;

    // Told about a unit just before its lines go, so whoever points into
    // them can let go.
    void SetClearingListener(std::function<void(const LumRenderParagObject&)> listener);

    // ---- The chain ----
    [[nodiscard]] bool Empty() const { return units_.empty(); }
    [[nodiscard]] const UnitList& Units() const { return units_; }
    UnitList& Units() { return units_; }
    [[nodiscard]] LumRenderParagObject* FirstUnit() { return units_.empty() ? nullptr : &units_.front(); }
    [[nodiscard]] LumRenderParagObject* LastUnit() { return units_.empty() ? nullptr : &units_.back(); }
    [[nodiscard]] const LumRenderParagObject* FirstUnit() const { return units_.empty() ? nullptr : &units_.front(); }
    [[nodiscard]] const LumRenderParagObject* LastUnit() const { return units_.empty() ? nullptr : &units_.back(); }
    [[nodiscard]] LumRenderParagObject* NextUnit(const LumRenderParagObject* u) const;
    [[nodiscard]] LumRenderParagObject* PrevUnit(const LumRenderParagObject* u) const;
    // The cached unit with this index, or null.
    [[nodiscard]] LumRenderParagObject* FindUnit(int index);
    // Lines and words in text order, across units.
    [[nodiscard]] LumRenderLineObject* NextLine(const LumRenderLineObject* l) const;
    [[nodiscard]] LumRenderLineObject* PrevLine(const LumRenderLineObject* l) const;
    [[nodiscard]] LumRenderWordObject* NextWordInText(const LumRenderWordObject* w) const;
    [[nodiscard]] LumRenderWordObject* PrevWordInText(const LumRenderWordObject* w) const;
    // a comes before b in the text.
    [[nodiscard]] static bool WordBefore(const LumRenderWordObject* a, const LumRenderWordObject* b);

    // A new unit without lines, linked before the first unit with a greater
    // index (at the end if none).
    LumRenderParagObject& InsertUnit(int index);
    // Drops the unit's lines with their screen and wave nodes.
    void ClearUnitLines(LumRenderParagObject& unit);
    void DeleteUnit(LumRenderParagObject& unit);
    void DeleteUnitsAfter(const LumRenderParagObject& unit);
    void DeleteUnitsBefore(const LumRenderParagObject& unit);
    // Everything goes, the selection too.
    void DeleteAllUnits();

    // ---- The lines wholly on the surface, top to bottom ----
    [[nodiscard]] const ScreenList& ScreenLines() const { return screen_; }
    // Gives the line a node, in Y order, unless it has one.
    void AddScreenNode(LumRenderLineObject& line);
    void AddScreenNodeIfWhole(LumRenderLineObject& line, int height);
    // Takes the nodes of lines no longer wholly on a surface this high.
    void DropScreenNodesOff(int height);

    // ---- The wave presentation's lines, top to bottom ----
    [[nodiscard]] const WaveList& WaveLines() const { return wave_; }
    WaveList& WaveLines() { return wave_; }
    // The first node shown above the wave; WaveLines().end() when the text
    // does not wrap.
    [[nodiscard]] WaveList::const_iterator WaveCursor() const { return waveCursor_; }
    void SetWaveCursor(WaveList::iterator cursor) { waveCursor_ = cursor; }
    void AppendWaveNode(LumRenderLineObject& line);
    void DeleteWaveNodes();

    // ---- The selection: first and last selected word, both or neither ----
    [[nodiscard]] const LumRenderWordObject* SelectionFirst() const { return selFirst_; }
    [[nodiscard]] const LumRenderWordObject* SelectionLast() const { return selLast_; }
    void Select(const LumRenderWordObject* first, const LumRenderWordObject* last);
    void ClearSelection() { selFirst_ = selLast_ = nullptr; }

private:
    void RemoveScreenNode(LumRenderLineObject& line);
    void RemoveWaveNode(LumRenderLineObject& line);
    void KeepSelectionOutside(const LumRenderParagObject& unit);
    LumRenderWordObject* FirstWordAfter(const LumRenderParagObject& unit) const;
    LumRenderWordObject* LastWordBefore(const LumRenderParagObject& unit) const;

    UnitList units_;
    ScreenList screen_;
    WaveList wave_;
    WaveList::iterator waveCursor_;
    const LumRenderWordObject* selFirst_ = nullptr;
    const LumRenderWordObject* selLast_ = nullptr;
    std::function<void(const LumRenderParagObject&)> clearing_;
};
