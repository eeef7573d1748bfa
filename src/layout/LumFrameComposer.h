#pragma once
// Composes surface rows from prerendered words: background, selection
// band, the coverage of every word crossing the row blended in its colour,
// the teleprompter mirror, and the copy to the target. Also the wave
// compositor and the end-of-book marker.
#include <cstdint>
#include <vector>

struct LumBitmap24;
struct LumLayoutSetup;
class LumPrerenderer;
class LumRenderLineObject;
class LumRenderWordObject;
class LumUnitCache;
class LumWave;

class LumFrameComposer {
public:
    // Words not yet rendered when a row needs them are rendered on the spot
    // through `renderer`.
    LumFrameComposer(const LumLayoutSetup& setup, LumUnitCache& cache, const LumWave& wave, LumPrerenderer& renderer)
        : setup_(setup),
          cache_(cache),
          wave_(wave),
          renderer_(renderer)
    {
    }

    void DrawRows(LumBitmap24& target, int xOffset, bool cropRequested, int phase, int yOffset, int firstRow,
        int endRow);
    void DrawWaveRows(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow);

private:
    struct SelectionSpan {
        const LumRenderLineObject* line;
        int left;
        int right;
    };

    void PrepareRow();
    std::vector<SelectionSpan> SelectionSpans();
    void PaintSelection(const std::vector<SelectionSpan>& spans, int row);
    LumRenderLineObject* FirstLineOnSurface() const;
    void BlendLine(LumRenderLineObject& line, int lineTop, int row, int phase);
    void FinishRow(LumBitmap24& target, int xOffset, int y);
    // Copies the row buffer to target row y from column xOffset, clipped.
    void CopyRow(LumBitmap24& target, int xOffset, int y);
    void DrawEndMarker(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow);
    void DrawWaveBar(LumBitmap24& target, int xOffset, int yOffset);

    const LumLayoutSetup& setup_;
    LumUnitCache& cache_;
    const LumWave& wave_;
    LumPrerenderer& renderer_;
    std::vector<uint8_t> row_;
    std::vector<uint8_t> background_;
    uint32_t backgroundColour_ = 0;
};
