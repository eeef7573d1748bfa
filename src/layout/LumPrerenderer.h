#pragma once
// Turns words into coverage images ahead of need. The work is a resumable
// state machine: choosing the next word, then for that word computing its
// geometry, clearing the scratch rows, drawing its characters, converting
// the samples to gray and averaging them down to screen resolution (with
// the sub-pixel phases and the anti-flicker window when the video-surface
// presentation asks for them). It stops between two units of work once a
// deadline has passed and carries on from there at the next call.
#include "layout/LumBitmap24.h"
#include "layout/LumMatrix.h"

#include <cstdint>
#include <vector>

struct LumLayoutSetup;
class LumRenderParagObject;
class LumRenderLineObject;
class LumRenderWordObject;
class LumUnitCache;

class LumPrerenderer {
public:
    // What the current unit of work does.
    enum class Stage {
        Choose,     // find the next word that is not rendered
        Geometry,   // work out the word's sample rectangle and screen column
        ClearRows,  // zero the scratch rows the word needs, one a step
        DrawChars,  // draw its characters, one a step
        ToGray,     // turn each sample row into 8-bit coverage
        PlainSize,  // size and clear phase 0 (window presentation)
        PlainRows,  // average A x A samples into each phase 0 row
        PhaseSize,  // size and clear every phase the video surfaces need
        PhaseRows,  // average with the anti-flicker window, sliding it for the phases
        Finish,     // mark the word rendered
    };
    // Where the search for the next word stands: the screen first, then
    // outwards from it through the cache, then anything left.
    enum class Scan {
        Start,             // look at the screen, or at the cache when nothing is on it
        BelowScreen,       // from the last screen line down to two surface heights
        AboveScreen,       // from the first screen line up to one surface height above
        DownThroughCache,  // from the last screen line to the end of the cache
        UpThroughCache,    // from the first screen line to the start of the cache
        WholeCache,        // unit by unit from the first, passing finished ones
    };

    LumPrerenderer(const LumLayoutSetup& setup, LumUnitCache& cache);

    // Forgets the current word and the scan place.
    void Reset();
    // Resets when the cursor points into the unit about to be deleted.
    void ForgetUnit(const LumRenderParagObject* unit);
    // Sizes the scratch bitmap and the accumulator for the current metrics.
    void ResizeWork();
    bool Step(int64_t deadline);
    void RenderWord(LumRenderWordObject* word);

    [[nodiscard]] Stage CurrentStage() const { return stage_; }
    [[nodiscard]] Scan CurrentScan() const { return scan_; }
    [[nodiscard]] LumRenderWordObject* CurrentWord() const { return curWord_; }
    [[nodiscard]] const LumBitmap24& WorkBitmap() const { return work_; }
    // The phases the current options prepare besides phase 0.
    [[nodiscard]] std::vector<int> ExtraPhases() const;

private:
    enum class Choice { Found, Continue, AllDone };

    Choice Choose();
    Choice NextInLine();
    Choice ScanNearScreen(bool below);
    Choice ScanThroughCache(bool down);
    Choice ScanWholeCache();
    Choice TakeFirstUnrendered(LumRenderLineObject* line);
    LumRenderLineObject* FirstCachedLine() const;
    void RunUnit();
    void Geometry();
    void ClearRow();
    void DrawChar();
    void GrayRow();
    void SizePhases();
    void PlainRow();
    void PhaseRow();
    void Finish();
    void EnsureWorkSize(int width, int rows);

    const LumLayoutSetup& setup_;
    LumUnitCache& cache_;
    LumBitmap24 work_;
    LumMatrix workMatrix_{LumMatrixKind::Pixel24};
    std::vector<uint32_t> acc_;

    Stage stage_ = Stage::Choose;
    Scan scan_ = Scan::Start;
    LumRenderWordObject* curWord_ = nullptr;
    LumRenderLineObject* scanLine_ = nullptr;
    int progress_ = 0;   // row, character or output row within the stage
    int drawX_ = 0;
    int64_t measured_ = 0;  // the measured advance of the letters drawn so far
    int sampleRows_ = 0;
    int subX_ = 0;
    int sampleWidth_ = 0;
    int outWidth_ = 0;
    int outRows_ = 0;
    int accBytes_ = 0;
    // The part of the scratch bitmap that may hold ink: rows [dirtyTop_,
    // dirtyBottom_), pixels [0, dirtyRight_). Everything else is known to
    // be zero, so clearing, gray conversion and averaging skip it.
    int dirtyTop_ = 0;
    int dirtyBottom_ = 0;
    int dirtyRight_ = 0;
    bool RowDirty(int r) const { return r >= dirtyTop_ && r < dirtyBottom_; }
};
