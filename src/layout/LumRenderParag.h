#pragma once
// The view model of the reading surface. For the open book it keeps a
// cache of laid-out units around the reading position, gives every line
// its place on the surface, keeps the list of lines wholly on the surface,
// prerenders words in idle time and composes frames into 24-bit buffers.
#include "books/LumBookFile.h"
#include "layout/LumBitmap24.h"
#include "layout/LumBookFileText.h"
#include "layout/LumBookText.h"
#include "layout/LumFont.h"
#include "layout/LumRenderParagObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LumPrerenderer;
class LumFrameComposer;

enum class LumAutoMode : int { Scroll = 0, PageDown = 1, Wave = 2 };
enum class LumAlignment : int { Full = 0, Left = 1, Center = 2 };

struct LumAnchor {
    uint32_t position = 0;
    int y = 0;
    LumRenderLineObject* line = nullptr;
};

class LumRenderParag {
public:
    LumRenderParag();
    ~LumRenderParag();
    LumRenderParag(const LumRenderParag&) = delete;
    LumRenderParag& operator=(const LumRenderParag&) = delete;

    // --- Inputs the caller sets before ApplyMetrics -----------------------
    LumFontFactory* Fonts = nullptr;
    LumFontRequest FontRequest;          // the reading font, its size already times A
    uint32_t BackgroundColour = 0;
    uint32_t FontColour = 0xFFFFFF;
    uint32_t HeadingColour = 0;
    uint32_t FirstLetterColour = 0;
    uint32_t SelectionColour = 0;
    int Width = 0;
    int Height = 0;
    int Margin = 0;
    int LineIntervalAdj = 0;
    int Kerning = 0;
    int ParagInterval = 0;
    int A = 1;
    int SuperScroll = 0;
    int AntiFlicker = 0;
    int CachePages = 1;
    bool Proportional = true;
    bool FullFormat = true;
    bool Dehyphenate = false;
    bool DirectXActive = false;
    bool Crop = false;
    bool Quality = true;
    bool Teleprompter = false;
    bool AutoScrollRunning = false;
    LumAutoMode AutoMode = LumAutoMode::Scroll;
    LumAlignment Alignment = LumAlignment::Full;
    int64_t SuperScrollLimit = 0;

    // --- Metrics derived by ApplyMetrics ------------------------------------
    int LineBox = 0;
    int SpaceWidth = 0;
    int EndGap = 0;
    int WaveStep = 2;
    int MarginA = 0;
    int TextWidthA = 0;
    int FixedCharWidth = 0;
    int CacheTop = 0;
    int CacheBottom = 0;
    int WavePos = 0;
    int WaveGap = 0;
    bool PlacingEnabled = true;
    bool RelayoutPending = false;
    std::array<bool, 4> FrameValid{};

    // --- Cache and lists ------------------------------------------------------
    std::list<LumRenderParagObject> Units;            // in index order
    std::list<LumRenderScreenLine> ScreenLines;       // top to bottom
    std::list<LumRenderScreenLineWave> WaveLines;     // top to bottom
    std::list<LumRenderScreenLineWave>::iterator WaveCursor;  // WaveLines.end() = none
    LumRenderWordObject* SelFirst = nullptr;
    LumRenderWordObject* SelLast = nullptr;

    // Called when the toolbar gauge should repaint and when the reading
    // speed meter should restart; both may be empty.
    std::function<void()> OnGaugeRepaint;
    std::function<void()> OnSpeedMeterReset;

    // --- The book -----------------------------------------------------------
    // The open book file; it stays attached while the book is shown.
    LumBookFile Book;
    // Opens a book as the reading view does: the book shown before is
    // closed (its state saved with the given formatting and font width),
    // the file is checked and loaded, `applyBookOptions` receives the
    // book's record tree (the owner applies the book's font width and
    // formatting, copies the options in and runs ApplyMetrics), and the
    // stored reading position is laid out. After a failure no book is open.
    LumBookOpenResult OpenBook(const std::u16string& path, int32_t formatting, bool proportional,
        const std::function<void(LumOpt*)>& applyBookOptions, LumProgressSink* progress = nullptr,
        LumBookAccess access = LumBookAccess::ReadWrite);
    // Writes the reading position, the given formatting and font width and
    // the bookmarks into the open book. Raises IoFailure.
    void SaveBookState(int32_t formatting, bool proportional);
    // Saves the state and closes the book; the cache is dropped.
    void CloseBook(int32_t formatting, bool proportional);
    // The reading position as it is stored: the first screen line's text
    // offset and its place in 1/65536 of the height.
    std::pair<int32_t, int32_t> StoredReadingPosition() const;

    // The text is not owned; null detaches it and drops the cache.
    void AttachText(LumBookText* text);
    LumBookText* Text() const { return text_; }
    // The index the current formatting uses.
    const std::vector<uint32_t>& UnitIndex() const;
    // Units exist for indexes 0 .. LastUnitIndex(); -1 without text.
    int LastUnitIndex() const;

    // --- Layout -------------------------------------------------------------
    void ApplyMetrics();
    int MeasureText(std::u16string_view s);
    // The same sum without the risk of overflow, for long joined runs.
    int64_t MeasureWide(std::u16string_view s);
    int CharAdvance(char16_t c);
    static std::u16string ExpandTabs(std::u16string_view s);
    void GoTo(uint32_t position, int y);
    LumAnchor GetAnchor() const;
    bool CanMove(bool backward) const;
    // Puts the line at y and brings the cache and screen list up to date.
    void Anchor(LumRenderLineObject* line, int y);
    void PlaceFrom(LumRenderLineObject* line, int y);
    // Reads the next text run from `position` (skipping space runs and
    // line breaks, counted in `breaks`), stopping at `limit`.
    std::u16string ReadNextRun(uint32_t& position, uint32_t limit, int& breaks);
    // The unit of `position` in the given index: the greatest i with
    // index[i] <= position, clamped to the units that exist.
    static int FindUnit(const std::vector<uint32_t>& index, uint32_t position);

    // --- Navigation helpers across units ---------------------------------------
    LumRenderParagObject* FirstUnit() { return Units.empty() ? nullptr : &Units.front(); }
    LumRenderParagObject* LastUnit() { return Units.empty() ? nullptr : &Units.back(); }
    const LumRenderParagObject* FirstUnit() const { return Units.empty() ? nullptr : &Units.front(); }
    const LumRenderParagObject* LastUnit() const { return Units.empty() ? nullptr : &Units.back(); }
    LumRenderParagObject* NextUnit(LumRenderParagObject* u);
    LumRenderParagObject* PrevUnit(LumRenderParagObject* u);
    LumRenderLineObject* NextLine(LumRenderLineObject* l);
    LumRenderLineObject* PrevLine(LumRenderLineObject* l);
    LumRenderWordObject* NextWordInText(LumRenderWordObject* w);
    LumRenderWordObject* PrevWordInText(LumRenderWordObject* w);
    // a before b in text order.
    static bool WordBefore(const LumRenderWordObject* a, const LumRenderWordObject* b);
    void ClearSelection() { SelFirst = SelLast = nullptr; }

    // --- Rendering (LumPrerenderer, LumFrameComposer) ---------------------------
    // True when every cached word is rendered. deadline is a PerfCounterNow
    // value, 0 for none.
    bool PrerenderStep(int64_t deadline);
    void RenderWord(LumRenderWordObject* word);
    LumPrerenderer& Prerenderer() { return *prerender_; }
    // Composes surface rows [firstRow, endRow) and copies them to the target
    // at (xOffset, yOffset + row).
    void DrawRows(LumBitmap24& target, int xOffset, bool cropRequested, int phase, int yOffset, int firstRow,
        int endRow);
    void DrawWaveRows(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow);

    LumFont* Font() { return font_.get(); }
    const LumFontMetrics& FontMetrics() const { return metrics_; }

    // --- Unit lifetime (LumRenderParagObject's Init and Clear) -----------------
    LumRenderParagObject* CreateUnit(int index);
    void DeleteUnit(LumRenderParagObject* unit);
    void ClearUnitLines(LumRenderParagObject* unit);
    void DeleteAllUnits();
    void RemoveScreenNode(LumRenderLineObject* line);
    void RemoveWaveNode(LumRenderLineObject* line);

private:
    void PlaceDown(LumRenderParagObject* unit, LumRenderLineObject* line);
    void PlaceUp(LumRenderParagObject* unit, LumRenderLineObject* line);
    void TrimCache();
    void UpdateScreenList();
    void AddScreenNode(LumRenderLineObject* line);
public:
    // Gives the line a screen node when it lies wholly on the surface.
    void AddScreenNodeIfWhole(LumRenderLineObject* line);
private:
    void SelectFont();

    LumBookText* text_ = nullptr;
    LumBookFileText bookText_{Book};
    std::unique_ptr<LumFont> font_;
    LumFontMetrics metrics_;
    std::vector<int32_t> charWidths_;  // cached advances, -1 when unknown
    std::unique_ptr<LumPrerenderer> prerender_;
    std::unique_ptr<LumFrameComposer> composer_;
};
