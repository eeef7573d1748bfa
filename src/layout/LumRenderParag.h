#pragma once
// The view model of the reading surface. For the open book it keeps a
// cache of laid-out units around the reading position, gives every line
// its place on the surface, keeps the list of lines wholly on the surface,
// prerenders words in idle time and composes frames into 24-bit buffers.
//
// The reading surface hands it its inputs in one value (Configure); the
// model works out what the change needs. Everything derived (metrics, the
// cache, the screen and wave lists, the selection) is its own: callers read
// it through Metrics(), Cache() and Wave() and change it only through the
// commands below.
#include "books/LumBookFile.h"
#include "layout/LumBitmap24.h"
#include "layout/LumBookFileText.h"
#include "layout/LumBookText.h"
#include "layout/LumFont.h"
#include "layout/LumFrameComposer.h"
#include "layout/LumLayoutInputs.h"
#include "layout/LumLayoutSetup.h"
#include "layout/LumLinePlacer.h"
#include "layout/LumPrerenderer.h"
#include "layout/LumUnitCache.h"
#include "layout/LumWave.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct LumAnchor {
    uint32_t position = 0;
    int y = 0;
    LumRenderLineObject* line = nullptr;
};

// Which cached line a move of the whole text is made from.
enum class LumShiftFrom { FirstLine, LastLine };

// What the owner hears from the model; either may be empty.
struct LumLayoutHooks {
    // After every move of the text (the tool-bar gauge repaints).
    std::function<void()> moved;
    // After the text was laid out afresh (the reading-speed meter restarts).
    std::function<void()> laidOut;
};

class LumRenderParag : private LumLinePlacer {
public:
    LumRenderParag();
    ~LumRenderParag();
    LumRenderParag(const LumRenderParag&) = delete;
    LumRenderParag& operator=(const LumRenderParag&) = delete;

    // ---- Configuration ----
    // Where fonts come from; the next Configure measures afresh.
    void SetFontFactory(LumFontFactory* fonts);
    void SetHooks(LumLayoutHooks hooks);
    // Takes new inputs and does what the difference to the present ones
    // needs: ApplyMetrics, Relayout, or nothing (a repaint is the caller's).
    // The first call after construction or SetFontFactory always measures.
    LumLayoutChange Configure(const LumLayoutInputs& inputs);
    [[nodiscard]] const LumLayoutInputs& Inputs() const { return setup_.inputs; }
    [[nodiscard]] const LumLayoutMetrics& Metrics() const { return setup_.metrics; }
    [[nodiscard]] const LumTextMeasure& Measure() const { return setup_.measure; }
    // Measures the font again, derives the metrics and lays the text out
    // afresh around the reading position.
    void ApplyMetrics();
    // Breaks the cached units into lines again with the present metrics and
    // puts the reading position back where it stood.
    void Relayout();

    // ---- The book ----
    // The open book file; it stays attached while the book is shown.
    [[nodiscard]] LumBookFile& Book() { return book_; }
    [[nodiscard]] const LumBookFile& Book() const { return book_; }
    // Opens a book as the reading view does: the book shown before is
    // closed (its state saved with the given formatting and font width),
    // the file is checked and loaded, `applyBookOptions` receives the
    // book's record tree (the owner applies the book's font width and
    // formatting and configures the model), and the stored reading
    // position is laid out. After a failure no book is open. With
    // LumTextCheck::Beside the text digest may still be unsettled when it
    // returns Opened: nothing of the text may be shown before AwaitBookText.
    LumBookOpenResult OpenBook(const std::u16string& path, int32_t formatting, bool proportional,
        const std::function<void(LumOpt*)>& applyBookOptions, LumProgressSink* progress = nullptr,
        LumBookAccess access = LumBookAccess::ReadWrite, LumTextCheck check = LumTextCheck::Before);
    // Settles the text digest of the open book (LumBookFile::AwaitText);
    // when it fails the book is closed unsaved and the cache dropped.
    LumBookOpenResult AwaitBookText();
    // Writes the reading position, the given formatting and font width and
    // the bookmarks into the open book. Raises IoFailure.
    void SaveBookState(int32_t formatting, bool proportional);
    // Saves the state and closes the book; the cache is dropped.
    void CloseBook(int32_t formatting, bool proportional);
    // The reading position as it is stored: the first screen line's text
    // offset and its place in 1/65536 of the height.
    [[nodiscard]] std::pair<int32_t, int32_t> StoredReadingPosition() const;

    // The text is not owned; null detaches it and drops the cache.
    void AttachText(LumBookText* text);
    [[nodiscard]] LumBookText* Text() const { return text_; }
    // The index the current formatting uses.
    [[nodiscard]] const std::vector<uint32_t>& UnitIndex() const;
    // Units exist for indexes 0 .. LastUnitIndex(); -1 without text.
    [[nodiscard]] int LastUnitIndex() const;
    // The unit of `position` in the given index: the greatest i with
    // index[i] <= position, clamped to the units that exist.
    [[nodiscard]] static int FindUnit(const std::vector<uint32_t>& index, uint32_t position);

    // ---- Positioning ----
    // Makes the line that holds `position` start at row y.
    void GoTo(uint32_t position, int y);
    // A jump: GoTo, then the wave starts afresh with the text where it is.
    void JumpTo(uint32_t position, int y);
    [[nodiscard]] LumAnchor GetAnchor() const;
    [[nodiscard]] bool CanMove(bool backward) const;
    // Puts the line at y and brings the cache and screen list up to date:
    // the one entry point of every vertical move.
    void Anchor(LumRenderLineObject* line, int y);
    // Moves the whole text by d rows (positive = down), anchoring the first
    // or the last cached line. Without text nothing happens.
    void Shift(int d, LumShiftFrom from);
    // The wave starts afresh at the top with no gap.
    void ResetWave() { wave_.Reset(); }
    // While off, moves do not move the wave (trial moves, relayouts).
    [[nodiscard]] bool WaveAdjustment() const { return placing_; }
    void SetWaveAdjustment(bool on) { placing_ = on; }

    // ---- What the cache holds ----
    [[nodiscard]] const LumUnitCache& Cache() const { return cache_; }
    [[nodiscard]] const LumWave& Wave() const { return wave_; }
    void Select(const LumRenderWordObject* first, const LumRenderWordObject* last) { cache_.Select(first, last); }
    void ClearSelection() { cache_.ClearSelection(); }
    [[nodiscard]] bool HasSelection() const { return cache_.SelectionFirst() != nullptr; }

    // ---- Rendering ----
    // True when every cached word is rendered. deadline is a PerfCounterNow
    // value, 0 for none.
    bool PrerenderStep(int64_t deadline) { return prerender_.Step(deadline); }
    void RenderWord(LumRenderWordObject* word) { prerender_.RenderWord(word); }
    // Renders every word of the lines wholly on the surface, which the
    // first frame needs before anything else.
    void PrerenderScreen();
    [[nodiscard]] const LumPrerenderer& Prerenderer() const { return prerender_; }
    // Composes surface rows [firstRow, endRow) and copies them to the target
    // at (xOffset, yOffset + row).
    void DrawRows(LumBitmap24& target, int xOffset, bool cropRequested, int phase, int yOffset, int firstRow,
        int endRow)
    {
        composer_.DrawRows(target, xOffset, cropRequested, phase, yOffset, firstRow, endRow);
    }
    void DrawWaveRows(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow)
    {
        composer_.DrawWaveRows(target, xOffset, yOffset, firstRow, endRow);
    }

private:
    void PlaceFrom(LumRenderLineObject* line, int y) override;
    LumRenderParagObject* CreateUnit(int index);
    void FormatUnit(LumRenderParagObject& unit);
    void PlaceDown(LumRenderParagObject* unit, LumRenderLineObject* line);
    // The device row of a logical row in the frame of the last placement.
    [[nodiscard]] int64_t RowOf(int64_t logicalY) const;
    void SetRow(LumRenderLineObject* line, int64_t logicalY);
    static int ClampRow(int64_t row);
    void PlaceUp(LumRenderParagObject* unit, LumRenderLineObject* line);
    void TrimCache();
    void UpdateScreenList();
    void DeriveMetrics();
    // The device rows of the lengths the formatter reads; they change
    // without new metrics (the intervals).
    void DeriveLengths();
    void PlaceAgainAt(const LumAnchor& anchor);

    LumLayoutSetup setup_;
    LumUnitCache cache_;
    LumPrerenderer prerender_{setup_, cache_};
    LumWave wave_{setup_, cache_, *this};
    LumFrameComposer composer_{setup_, cache_, wave_, prerender_};
    LumFontFactory* fonts_ = nullptr;
    bool measured_ = false;
    bool placing_ = true;
    // The device row of logical row 0 in the last placement.
    int64_t rowOrigin_ = 0;
    // The pixel ratio the cached lines were placed at.
    double placedRatio_ = 1.0;
    LumLayoutHooks hooks_;
    LumBookFile book_;
    LumBookFileText bookText_{book_};
    LumBookText* text_ = nullptr;
};
