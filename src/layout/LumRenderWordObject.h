#pragma once
// One word of a laid-out line: its text, place, colour and, once rendered,
// its coverage images at screen resolution (one per sub-pixel phase).
#include "layout/LumLayoutConstants.h"
#include "layout/LumMatrix.h"

#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>

class LumRenderLineObject;

class LumRenderWordObject {
public:
    LumRenderLineObject* Line = nullptr;
    int Index = 0;            // position in its line
    bool Rendered = false;
    // The four coverage images exist only once the word is rendered: a
    // book's cached paragraphs can hold millions of words, most of which
    // are never drawn.
    std::unique_ptr<std::array<LumMatrix, LumLayoutConstants::kPhaseCount>> Phases;
    int ScreenX = 0;          // pixel x of column 0 of the phase images
    int X = 0;                // layout units from the surface's left edge
    int W = 0;                // layout units
    int SpaceRun = 0;         // spaces this word stands for, while formatting only
    int SpacesBefore = 0;     // source spaces that preceded it (Original formatting)
    std::u16string Text;
    uint32_t Colour = 0;      // 0x00BBGGRR
    bool Glued = false;       // the rest of a word split after its first letter

    // Phase k's coverage image; an empty matrix while not rendered.
    const LumMatrix& Phase(int k) const
    {
        static const LumMatrix none;
        return Phases ? (*Phases)[size_t(k)] : none;
    }
};
