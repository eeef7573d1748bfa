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

class LumRenderParag;
class LumRenderParagObject;
class LumRenderLineObject;
class LumRenderWordObject;

class LumPrerenderer {
public:
    enum class Stage : int {
        Choose = 0,
        Geometry = 2,
        ClearRows = 3,
        DrawChars = 4,
        ToGray = 5,
        PlainSize = 6,
        PlainRows = 7,
        PlainDone = 8,
        PhaseSize = 9,
        PhaseRows = 10,
        Finish = 13,
    };

    explicit LumPrerenderer(LumRenderParag& owner);

    // Forgets the current word and the scan place.
    void Reset();
    // Resets when the cursor points into the unit about to be deleted.
    void ForgetUnit(const LumRenderParagObject* unit);
    // Sizes the scratch bitmap and the accumulator for the current metrics.
    void ResizeWork();
    bool Step(int64_t deadline);
    void RenderWord(LumRenderWordObject* word);

    Stage CurrentStage() const { return stage_; }
    LumRenderWordObject* CurrentWord() const { return curWord_; }
    const LumBitmap24& WorkBitmap() const { return work_; }
    // The phases the current options prepare besides phase 0.
    std::vector<int> ExtraPhases() const;

private:
    enum class Choice { Found, Continue, AllDone };

    Choice Choose();
    Choice TakeFirstUnrendered(LumRenderLineObject* line);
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

    LumRenderParag& p_;
    LumBitmap24 work_;
    LumMatrix workMatrix_{LumMatrixKind::Pixel24};
    std::vector<uint32_t> acc_;

    Stage stage_ = Stage::Choose;
    int step_ = 0;
    LumRenderWordObject* curWord_ = nullptr;
    LumRenderLineObject* scanLine_ = nullptr;
    int progress_ = 0;   // row, character or output row within the stage
    int drawX_ = 0;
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
