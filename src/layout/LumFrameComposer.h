#pragma once
// Composes surface rows from prerendered words: background, selection
// band, the coverage of every word crossing the row blended in its colour,
// the teleprompter mirror, and the copy to the target. Also the wave
// compositor and the end-of-book marker.
#include <cstdint>
#include <vector>

struct LumBitmap24;
class LumRenderParag;
class LumRenderLineObject;
class LumRenderWordObject;
struct LumRenderScreenLineWave;

class LumFrameComposer {
public:
    explicit LumFrameComposer(LumRenderParag& owner) : p_(owner) {}

    void DrawRows(LumBitmap24& target, int xOffset, bool cropRequested, int phase, int yOffset, int firstRow,
        int endRow);
    void DrawWaveRows(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow);

    static constexpr char16_t kEndText[] = u"THE END";
    static constexpr int kEndHeight = 64;

private:
    struct SelectionSpan {
        const LumRenderLineObject* line;
        int left;
        int right;
    };

    void PrepareRow();
    std::vector<SelectionSpan> SelectionSpans();
    void PaintSelection(const std::vector<SelectionSpan>& spans, int row);
    void BlendLine(LumRenderLineObject& line, int lineTop, int row, int phase);
    void FinishRow(LumBitmap24& target, int xOffset, int y);
    void DrawEndMarker(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow);
    void DrawWaveBar(LumBitmap24& target, int xOffset, int yOffset);

    LumRenderParag& p_;
    std::vector<uint8_t> row_;
    std::vector<uint8_t> background_;
    uint32_t backgroundColour_ = 0;
};
