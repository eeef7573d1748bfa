#pragma once
// Nodes of the two per-frame line lists: the lines wholly on the surface,
// and (wave presentation) the lines with the screen row they are shown at.
#include <climits>
#include <cstdint>

class LumRenderLineObject;

struct LumRenderScreenLine {
    LumRenderLineObject* Line = nullptr;
};

struct LumRenderScreenLineWave {
    static constexpr int kUnplaced = INT_MAX;
    LumRenderLineObject* Line = nullptr;
    int WaveRow = kUnplaced;
};
