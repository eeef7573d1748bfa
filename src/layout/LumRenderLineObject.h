#pragma once
// One laid-out line of a unit: its words, its vertical metrics and the
// byte range of the book text that fed it.
#include "layout/LumRenderScreenLine.h"
#include "layout/LumRenderWordObject.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class LumRenderParagObject;

class LumRenderLineObject {
public:
    LumRenderParagObject* Parag = nullptr;
    int Index = 0;            // position in its unit
    // Words are stored by value: they are created while the unit is formatted
    // and never added or removed afterwards, so their addresses are stable
    // from the moment anyone else can see them.
    std::vector<LumRenderWordObject> Words;
    int RenderedWords = 0;
    bool HasScreenNode = false;
    std::list<LumRenderScreenLine>::iterator ScreenNode;
    bool HasWaveNode = false;
    std::list<LumRenderScreenLineWave>::iterator WaveNode;
    // Rows from this line's top to the next one's. Placing the line sets
    // it from the logical rows below, so it may differ by one from line to
    // line on a screen of a fractional ratio.
    int Pitch = 0;
    int ExtraTop = 0;
    int BoxBottom = 0;
    int Y = 0;
    // The pitch in logical rows, and the line's logical row in the frame
    // the cached lines share. Device rows are converted from logical rows
    // once per line, so that rounding never piles up from line to line.
    int LogicalPitch = 0;
    int64_t LogicalY = 0;
    uint32_t TextStart = 0;
    uint32_t TextEnd = 0;
    int TextTotal = 0;
    int WordCount = 0;
    int SpaceCount = 0;

    LumRenderWordObject* FirstWord() { return Words.empty() ? nullptr : &Words.front(); }
    LumRenderWordObject* LastWord() { return Words.empty() ? nullptr : &Words.back(); }
    LumRenderWordObject* WordAfter(const LumRenderWordObject* w)
    {
        const size_t next = size_t(w->Index) + 1;
        return next < Words.size() ? &Words[next] : nullptr;
    }
    LumRenderWordObject* WordBefore(const LumRenderWordObject* w)
    {
        return w->Index > 0 ? &Words[size_t(w->Index) - 1] : nullptr;
    }
    // The glyph box lies wholly inside a surface of the given height.
    bool WhollyOn(int height) const { return Y + ExtraTop >= 0 && Y + BoxBottom <= height; }
    // Brings every word's Index in line with its place after insertions.
    void Renumber()
    {
        for (size_t i = 0; i < Words.size(); ++i) {
            Words[i].Index = int(i);
            Words[i].Line = this;
        }
    }
};
