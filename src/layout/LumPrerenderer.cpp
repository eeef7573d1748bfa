/*
 * Runs a resumable state machine that prerenders words. Choose picks the next unrendered word: the
 * rest of the current line first, then the lines below the screen, the lines above it, the rest of
 * the cache in both directions, and finally every unit in order. RunUnit then performs one small
 * step of that word's current stage. Step repeats these steps until the deadline passes or nothing
 * is left to render. RenderWord pushes one word through every stage at once. Words share the
 * scratch bitmap work_, the accumulator acc_ and the dirty rectangle, so ink a word leaves behind
 * is cleared only when a later word's area covers it.
 */
#include "layout/LumPrerenderer.h"

#include "layout/LumLayoutConstants.h"
#include "layout/LumLayoutSetup.h"
#include "layout/LumRowOps.h"
#include "layout/LumUnitCache.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace LumLayoutConstants;

// Remainder in [0, m) even when v is negative; m must be positive. Example: v = -3, m = 4 gives -3
// % 4 = -3, which becomes 1.
int FloorMod(int v, int m)
{
    const int r = v % m;
    return r < 0 ? r + m : r;
}

}  // namespace

LumPrerenderer::LumPrerenderer(const LumLayoutSetup& setup, LumUnitCache& cache) : setup_(setup), cache_(cache) {}

// Leaves the scratch bitmap and the dirty rectangle alone, so ink from a half-drawn word is still
// cleared before the next word is drawn.
void LumPrerenderer::Reset()
{
    stage_ = Stage::Choose;
    scan_ = Scan::Start;
    curWord_ = nullptr;
    scanLine_ = nullptr;
    progress_ = 0;
}

// Must be called while the unit still exists, because the test reads curWord_->Line.
void LumPrerenderer::ForgetUnit(const LumRenderParagObject* unit)
{
    if ((curWord_ != nullptr && curWord_->Line->Parag == unit) || (scanLine_ != nullptr && scanLine_->Parag == unit))
        Reset();
}

// Only grows. Each dimension becomes the larger of its old and requested size. After a resize the
// dirty rectangle is emptied and workMatrix_ is rebuilt as a view of the new bitmap.
void LumPrerenderer::EnsureWorkSize(int width, int rows)
{
    if (width <= work_.width && rows <= work_.height)
        return;
    work_.Resize(std::max(width, work_.width), std::max(rows, work_.height));
    workMatrix_ = LumMatrix::ViewOf(work_);
    dirtyTop_ = dirtyBottom_ = dirtyRight_ = 0;
}

// Width is the surface width plus the italic overhang, in samples. Rows are the font height plus
// line padding, rounded up to whole output rows and at least kMinScratchRows, in samples. Example:
// height 20, linePadding 1, factor 3 gives (20 + 3 + 2) / 3 = 8, so 24 rows. work_ is emptied
// first so EnsureWorkSize does not keep an older, larger size.
void LumPrerenderer::ResizeWork()
{
    const int a = setup_.Factor();
    const LumFontMetrics& m = setup_.measure.FontMetrics();
    const int lineBox = setup_.metrics.lineBox;
    const int extra = setup_.measure.Italic() ? (lineBox + kItalicScratchRounding) / kItalicSlantDivisor : 0;
    const int rowsPerA = std::max(kMinScratchRows, (m.height + setup_.metrics.linePadding * a + a - 1) / a);
    const int width = std::max(0, setup_.Width());
    work_ = LumBitmap24();
    EnsureWorkSize((width + extra) * a, rowsPerA * a);
    acc_.assign(size_t(width) * kAccumulatorSlots, 0);
}

// Example: factor 4 with superScroll level 1 or 2 gives {2}; level 3 or more gives {1, 2, 3}.
// Factor 3 needs level 2 before it gives {1, 2}. With the video surfaces off, or a factor below 2
// or above 4, the list is empty.
std::vector<int> LumPrerenderer::ExtraPhases() const
{
    const int a = setup_.Factor();
    if (!setup_.inputs.directXActive || a < 2)
        return {};
    const int level = setup_.inputs.superScroll;
    switch (a) {
    case 2: return level >= 1 ? std::vector<int>{1} : std::vector<int>{};
    case 3: return level >= 2 ? std::vector<int>{1, 2} : std::vector<int>{};
    case 4:
        if (level >= 3)
            return {1, 2, 3};
        return level >= 1 ? std::vector<int>{2} : std::vector<int>{};
    default: return {};
    }
}

// --- Choosing the next word -----------------------------------------------------

LumRenderLineObject* LumPrerenderer::FirstCachedLine() const
{
    return cache_.Empty() ? nullptr : cache_.FirstUnit()->FirstLine();
}

// The per-line counters skip a finished line without walking its words.
LumPrerenderer::Choice LumPrerenderer::TakeFirstUnrendered(LumRenderLineObject* line)
{
    if (line->RenderedWords >= line->WordCount)
        return Choice::Continue;
    for (auto& w : line->Words) {
        if (!w.Rendered) {
            curWord_ = &w;
            return Choice::Found;
        }
    }
    return Choice::Continue;
}

// Continues left to right in the same line, so a started line is finished before the scan resumes.
LumPrerenderer::Choice LumPrerenderer::NextInLine()
{
    if (curWord_ == nullptr)
        return Choice::Continue;
    LumRenderWordObject* next = curWord_->Line->WordAfter(curWord_);
    if (next == nullptr || next->Rendered)
        return Choice::Continue;
    curWord_ = next;
    return Choice::Found;
}

// Below the screen, the walk stops once a line's Y passes 2 * h, then switches to AboveScreen.
// Above, it stops once a line's bottom edge is above -h. After that, DownThroughCache starts again
// from the last screen line. With no screen lines, the scan falls back to the whole cache or to
// Start.
LumPrerenderer::Choice LumPrerenderer::ScanNearScreen(bool below)
{
    const auto& screen = cache_.ScreenLines();
    const int h = setup_.Height();
    if (below) {
        if (!screen.empty()) {
            for (LumRenderLineObject* l = screen.back().Line; l != nullptr && l->Y <= 2 * h; l = cache_.NextLine(l))
                if (TakeFirstUnrendered(l) == Choice::Found)
                    return Choice::Found;
        }
        scan_ = Scan::AboveScreen;
        return Choice::Continue;
    }
    if (!screen.empty()) {
        for (LumRenderLineObject* l = screen.front().Line; l != nullptr && l->Y + l->BoxBottom >= -h;
             l = cache_.PrevLine(l))
            if (TakeFirstUnrendered(l) == Choice::Found)
                return Choice::Found;
        scanLine_ = screen.back().Line;
        scan_ = Scan::DownThroughCache;
    } else if (!cache_.Empty()) {
        scanLine_ = FirstCachedLine();
        scan_ = Scan::WholeCache;
    } else {
        scan_ = Scan::Start;
    }
    return Choice::Continue;
}

// A null scanLine_ means the walk ran off the end of the cache. Going down, the walk turns to
// UpThroughCache from the first screen line. Going up, it turns to WholeCache from the first
// cached line.
LumPrerenderer::Choice LumPrerenderer::ScanThroughCache(bool down)
{
    if (scanLine_ == nullptr) {
        const auto& screen = cache_.ScreenLines();
        if (!down) {
            scanLine_ = FirstCachedLine();
            scan_ = Scan::WholeCache;
        } else if (!screen.empty()) {
            scanLine_ = screen.front().Line;
            scan_ = Scan::UpThroughCache;
        } else {
            scan_ = Scan::Start;
        }
        return Choice::Continue;
    }
    if (TakeFirstUnrendered(scanLine_) == Choice::Found)
        return Choice::Found;
    scanLine_ = down ? cache_.NextLine(scanLine_) : cache_.PrevLine(scanLine_);
    return Choice::Continue;
}

LumPrerenderer::Choice LumPrerenderer::ScanWholeCache()
{
    if (scanLine_ == nullptr) {
        // Everything is ready; the next call looks at the screen again,
        // where newly cached units may have appeared.
        scan_ = Scan::Start;
        return Choice::AllDone;
    }
    // A unit whose every line is rendered is skipped whole, using its line counter.
    if (scanLine_->Parag->RenderedLines >= scanLine_->Parag->LineCount) {
        LumRenderParagObject* next = cache_.NextUnit(scanLine_->Parag);
        scanLine_ = next != nullptr ? next->FirstLine() : nullptr;
        return Choice::Continue;
    }
    if (TakeFirstUnrendered(scanLine_) == Choice::Found)
        return Choice::Found;
    scanLine_ = cache_.NextLine(scanLine_);
    return Choice::Continue;
}

// Start only picks a scan and returns Continue; Step loops until a word is found or AllDone comes
// back.
LumPrerenderer::Choice LumPrerenderer::Choose()
{
    if (NextInLine() == Choice::Found)
        return Choice::Found;
    switch (scan_) {
    case Scan::Start:
        if (!cache_.ScreenLines().empty()) {
            scan_ = Scan::BelowScreen;
        } else if (!cache_.Empty()) {
            scan_ = Scan::WholeCache;
            scanLine_ = FirstCachedLine();
        } else {
            return Choice::AllDone;
        }
        return Choice::Continue;
    case Scan::BelowScreen:
        return ScanNearScreen(true);
    case Scan::AboveScreen:
        return ScanNearScreen(false);
    case Scan::DownThroughCache:
        return ScanThroughCache(true);
    case Scan::UpThroughCache:
        return ScanThroughCache(false);
    case Scan::WholeCache:
        return ScanWholeCache();
    }
    return Choice::Continue;
}

// --- Rendering one word -------------------------------------------------------------

void LumPrerenderer::Geometry()
{
    // Sets up the word's sample rectangle so it starts and ends on whole device pixels.
    LumRenderWordObject& w = *curWord_;
    const int a = setup_.Factor();
    const int lineBox = setup_.metrics.lineBox;
    // Kerning is in measuring units; the overlap it makes is as wide on
    // the device as the letters are.
    const int kerning = int(setup_.measure.ToDevice(setup_.measure.Kerning()));
    // The width covers the italic slant and any overlap from negative kerning.
    int l = w.W + (setup_.measure.Italic() ? lineBox * a / kItalicSlantDivisor : 0);
    l += kerning < 0 ? -kerning : 0;
    l = std::max(0, l);
    // Example: factor 3, X = 7, l = 10. Then subX_ = 1 and (7 + 10) mod 3 = 2, so pad = 1 and
    // sampleWidth_ = 12, which is 4 output columns. ScreenX = (7 - 1) / 3 = 2, and the division is
    // exact.
    subX_ = FloorMod(w.X, a);
    const int pad = a - FloorMod(w.X + l, a);
    sampleWidth_ = subX_ + l + pad;
    sampleRows_ = std::max(0, lineBox) * a;
    w.ScreenX = (w.X - subX_) / a;
    EnsureWorkSize(sampleWidth_, sampleRows_);
    progress_ = 0;
    stage_ = Stage::ClearRows;
}

// Only rows inside the dirty rectangle are zeroed, and only up to the narrower of the word's width
// and dirtyRight_, at 3 bytes a pixel.
void LumPrerenderer::ClearRow()
{
    if (progress_ < sampleRows_) {
        if (RowDirty(progress_))
            std::memset(work_.Row(progress_), 0, size_t(std::min(sampleWidth_, dirtyRight_)) * 3);
        ++progress_;
    }
    if (progress_ >= sampleRows_) {
        // The word's area is clear now; what lies outside it stays dirty.
        if (dirtyRight_ <= sampleWidth_ && dirtyTop_ >= 0 && dirtyBottom_ <= sampleRows_)
            dirtyTop_ = dirtyBottom_ = dirtyRight_ = 0;
        progress_ = 0;
        drawX_ = subX_;
        measured_ = 0;
        stage_ = Stage::DrawChars;
    }
}

// Each glyph's ink rectangle is merged into the dirty rectangle. A rectangle with top >= bottom
// counts as empty, and the first ink replaces it.
void LumPrerenderer::DrawChar()
{
    const std::u16string& text = curWord_->Text;
    if (progress_ < int(text.size())) {
        const char16_t c = text[size_t(progress_)];
        if (LumFont* font = setup_.measure.Font()) {
            const LumInkRect ink = font->DrawChar(c, drawX_, setup_.metrics.glyphTop * setup_.Factor(), work_);
            if (!ink.Empty()) {
                const bool clean = dirtyTop_ >= dirtyBottom_;
                dirtyTop_ = clean ? ink.y0 : std::min(dirtyTop_, ink.y0);
                dirtyBottom_ = clean ? ink.y1 : std::max(dirtyBottom_, ink.y1);
                dirtyRight_ = std::max(dirtyRight_, ink.x1);
            }
        }
        // Letters stand where they were measured, scaled to the device:
        // the word keeps the width its line was broken with.
        measured_ += setup_.measure.CharAdvance(c);
        // The position comes from the running sum of measured advances, converted once. Rounding
        // therefore never builds up across letters as it would if device advances were added.
        drawX_ = subX_ + int(setup_.measure.ToDevice(measured_));
        ++progress_;
    }
    if (progress_ >= int(text.size())) {
        progress_ = 0;
        stage_ = Stage::ToGray;
    }
}

void LumPrerenderer::GrayRow()
{
    if (progress_ < sampleRows_) {
        // A row without ink is zero and stays zero.
        if (RowDirty(progress_))
            LumRowOps::GrayInPlace(work_.Row(progress_), sampleWidth_);
        ++progress_;
    }
    if (progress_ >= sampleRows_) {
        // sampleWidth_ is a multiple of the factor, so outWidth_ is exact.
        outWidth_ = sampleWidth_ / setup_.Factor();
        outRows_ = std::max(0, setup_.metrics.lineBox);
        accBytes_ = int(sizeof(uint32_t)) * sampleWidth_;
        progress_ = 0;
        stage_ = setup_.inputs.directXActive ? Stage::PhaseSize : Stage::PlainSize;
    }
}

// The phase array is allocated once per word. Every phase is first set to zero size, so phases
// left from earlier options are not kept. Phase 0 and the current extras are then sized and
// cleared.
void LumPrerenderer::SizePhases()
{
    LumRenderWordObject& w = *curWord_;
    if (!w.Phases)
        w.Phases = std::make_unique<std::array<LumMatrix, kPhaseCount>>();
    auto& ph = *w.Phases;
    std::vector<int> phases{0};
    if (stage_ == Stage::PhaseSize) {
        const auto extra = ExtraPhases();
        phases.insert(phases.end(), extra.begin(), extra.end());
    }
    for (auto& m : ph) {
        m.SetRows(0);
        m.SetWidth(0);
    }
    for (int k : phases) {
        ph[size_t(k)].SetWidth(outWidth_);
        ph[size_t(k)].SetRows(outRows_);
        ph[size_t(k)].Clear();
    }
    if (acc_.size() < size_t(outWidth_))
        acc_.resize(size_t(outWidth_));
    progress_ = 0;
    stage_ = stage_ == Stage::PhaseSize ? Stage::PhaseRows : Stage::PlainRows;
}

// With factor 1 a gray row is copied straight across. Otherwise up to a sample rows are summed and
// divided by count * a. Clean rows add nothing but still count, so they darken nothing and dilute
// the mean. Example: factor 3 uses a divisor of 9 for each output pixel.
void LumPrerenderer::PlainRow()
{
    const int a = setup_.Factor();
    LumMatrix& out = (*curWord_->Phases)[0];
    if (progress_ < outRows_ && outWidth_ > 0) {
        const int r = progress_;
        if (a == 1) {
            if (RowDirty(r))
                std::memcpy(out.Row(r), work_.Row(r), size_t(outWidth_));
        } else {
            uint32_t count = 0;
            bool ink = false;
            for (int s = r * a; s < r * a + a && s < sampleRows_; ++s, ++count) {
                if (RowDirty(s)) {
                    if (!ink)
                        std::fill(acc_.begin(), acc_.begin() + outWidth_, 0u);
                    ink = true;
                    LumRowOps::AddSamples(acc_.data(), work_.Row(s), outWidth_, a);
                }
            }
            // Phase rows start cleared, so a row without ink needs nothing.
            if (ink)
                LumRowOps::DivideInto(out.Row(r), acc_.data(), outWidth_, std::max<uint32_t>(1, count * uint32_t(a)));
        }
    }
    if (++progress_ >= outRows_)
        stage_ = Stage::Finish;
}

// Phase 0 averages the sample rows [r*a - f, r*a + a + f), clipped to the bitmap. Phase j slides
// that window down by j rows, dropping one row and adding one at each slide. Example: factor 4, f
// = 1, r = 2 gives rows 7..12 for phase 0, 8..13 for phase 1 and 9..14 for phase 2. count tracks
// only the rows inside the bitmap.
void LumPrerenderer::PhaseRow()
{
    const int a = setup_.Factor();
    auto& ph = *curWord_->Phases;
    if (progress_ < outRows_ && outWidth_ > 0) {
        const int r = progress_;
        if (a == 1) {
            std::memcpy(ph[0].Row(r), work_.Row(r), size_t(outWidth_));
        } else {
            const int f = std::clamp(setup_.inputs.antiFlicker, 0, kMaxAntiFlicker);
            std::fill(acc_.begin(), acc_.begin() + outWidth_, 0u);
            uint32_t count = 0;
            const int top = r * a - f;
            const int bottom = r * a + a + f;  // one past the window
            for (int s = std::max(0, top); s < bottom && s < sampleRows_; ++s, ++count)
                if (RowDirty(s))
                    LumRowOps::AddSamples(acc_.data(), work_.Row(s), outWidth_, a);
            LumRowOps::DivideInto(ph[0].Row(r), acc_.data(), outWidth_, std::max<uint32_t>(1, count * uint32_t(a)));
            const auto extra = ExtraPhases();
            const int slides = extra.empty() ? 0 : extra.back();
            for (int j = 1; j <= slides; ++j) {
                const int leaving = top + j - 1;
                const int entering = bottom + j - 1;
                if (leaving >= 0 && leaving < sampleRows_) {
                    if (RowDirty(leaving))
                        LumRowOps::SubtractSamples(acc_.data(), work_.Row(leaving), outWidth_, a);
                    --count;
                }
                if (entering >= 0 && entering < sampleRows_) {
                    if (RowDirty(entering))
                        LumRowOps::AddSamples(acc_.data(), work_.Row(entering), outWidth_, a);
                    ++count;
                }
                // Every slide up to the last extra phase updates the sums, but only the listed
                // phases are written. With extras {2}, phase 1 is passed over.
                if (std::find(extra.begin(), extra.end(), j) != extra.end())
                    LumRowOps::DivideInto(ph[size_t(j)].Row(r), acc_.data(), outWidth_,
                        std::max<uint32_t>(1, count * uint32_t(a)));
            }
        }
    }
    if (++progress_ >= outRows_)
        stage_ = Stage::Finish;
}

// The Rendered guard keeps the counters from counting a word twice. A completed line raises its
// unit's RenderedLines, which the scans use to skip finished units.
void LumPrerenderer::Finish()
{
    LumRenderWordObject& w = *curWord_;
    if (!w.Rendered) {
        w.Rendered = true;
        LumRenderLineObject& line = *w.Line;
        if (++line.RenderedWords == line.WordCount)
            ++line.Parag->RenderedLines;
    }
    progress_ = 0;
    stage_ = Stage::Choose;
}

// One unit of work of the current stage.
void LumPrerenderer::RunUnit()
{
    switch (stage_) {
    case Stage::Geometry: Geometry(); break;
    case Stage::ClearRows: ClearRow(); break;
    case Stage::DrawChars: DrawChar(); break;
    case Stage::ToGray: GrayRow(); break;
    case Stage::PlainSize:
    case Stage::PhaseSize: SizePhases(); break;
    case Stage::PlainRows: PlainRow(); break;
    case Stage::PhaseRows: PhaseRow(); break;
    case Stage::Finish: Finish(); break;
    default: stage_ = Stage::Choose; break;
    }
}

// A deadline of 0 means no limit. The deadline is checked only after the first unit, so each call
// makes progress. Returns true once Choose reports AllDone and false when time runs out.
bool LumPrerenderer::Step(int64_t deadline)
{
    bool first = true;
    for (;;) {
        if (!first && deadline != 0 && PerfCounterNow() >= deadline)
            return false;
        first = false;
        if (stage_ == Stage::Choose) {
            const Choice c = Choose();
            if (c == Choice::AllDone)
                return true;
            if (c == Choice::Found)
                stage_ = Stage::Geometry;
            continue;
        }
        RunUnit();
    }
}

// If a different word was in progress, its partial work is dropped and this word starts at
// Geometry. The same word already in progress resumes where it stopped. Reset afterwards makes the
// next Step search from Start.
void LumPrerenderer::RenderWord(LumRenderWordObject* word)
{
    if (word == nullptr || word->Rendered)
        return;
    if (word != curWord_ || stage_ == Stage::Choose) {
        curWord_ = word;
        stage_ = Stage::Geometry;
    }
    while (stage_ != Stage::Choose)
        RunUnit();
    Reset();
}
