#pragma once
// The wave presentation: the screen is a ring of rows, text read stays
// where it is and a bar moves down while the following text is written in
// above it. The layout still moves the text up row by row; this class
// keeps the wave's row and gap in step with every move and works out the
// screen row of every line.
#include "layout/LumLayoutConstants.h"

struct LumLayoutSetup;
class LumLinePlacer;
class LumRenderLineObject;
class LumUnitCache;

class LumWave {
public:
    LumWave(const LumLayoutSetup& setup, LumUnitCache& cache, LumLinePlacer& placer);

    // The wave starts afresh at the top with no gap (jumps, relayouts).
    void Reset() { pos_ = gap_ = 0; }
    // The row of the wave, 0 .. height - 1; rows above it show the text
    // that follows.
    [[nodiscard]] int Pos() const { return pos_; }
    // Rows at the bottom of the ring left empty because the next line did
    // not fit there.
    [[nodiscard]] int Gap() const { return gap_; }

    // Adjusts a requested move of `line` to `y` (inside Anchor).
    void Adjust(LumRenderLineObject*& line, int& y);
    // Rebuilds the screen and wave lists after a move.
    void RebuildList();

private:
    void MoveDown(LumRenderLineObject*& line, int& y, int b);
    void AppendVisibleLines();
    void PlaceRows();

    const LumLayoutSetup& setup_;
    LumUnitCache& cache_;
    LumLinePlacer& placer_;
    int pos_ = 0;
    int gap_ = 0;
};
