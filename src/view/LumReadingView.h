#pragma once
// The reading controller of the main window: it owns the view model of the
// open book and drives it from the reading surface. It hands the options to
// the layout and rebuilds it when they or the surface size change, paints
// the surface, moves the text for the navigation commands (animated or in
// one jump, always through the presenter's one move entry point), handles
// the mouse (selection, seek drag, shift drag), copies the selection,
// keeps the bookmarks' reading-view side, runs automatic scrolling (step,
// page turn, speed changes, the statistics beat) and owns the reading
// loop.
//
// The main window owns one and composes it:
// - it forwards the option events: OnChange to OptionsChanged, OnLayoutChange
//   to ApplyViewOptions, OnViewReset to ViewReset (OnSpeedChange and the
//   appearance events are the window's own);
// - it sends its menu and tool-bar commands here (ToggleAutoScroll,
//   FasterScroll, SlowerScroll, FlipPriority, AddBookmarkHere,
//   ChangeTextFormatting, GoToPercent, PageDown/PageUp from the title
//   scroller...);
// - it calls RunMainLoop once start-up is done and EndMainLoop on close.
// All positions and sizes here are device pixels of the reading surface.
#include "books/LumBookFile.h"
#include "layout/LumRenderParag.h"
#include "settings/OptionValues.h"
#include "settings/SurfaceKeyDispatch.h"
#include "view/LumScrollTiming.h"
#include "view/LumSpeedControl.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class LumClock;
class LumEventPump;
class LumMouseGestures;
class LumOptions;
class LumPresenter;
class LumProcessPriority;
class LumProgressSink;
class LumReadingLoop;
class LumScreenSaver;
class LumStateSaver;
class LumShortcutTable;
class LumTimer;
class QtFontBackend;
class TLumScroll;

// Which presentation the move entry point uses for a move.
enum class LumMoveKind { Tick, Step, Full };

// The manual reading-speed measurement of two page downs.
struct LumManualSpeed {
    int lps = 0;
    int cps = 0;
    bool valid = false;
};

class LumReadingView {
public:
    // Navigation durations in seconds.
    static constexpr double kPageSeconds = 0.5;
    static constexpr double kLineSeconds = 0.125;

    // Without a clock or pump the view uses the steady clock and Qt's event
    // processing. The shortcut table is read at every key press.
    LumReadingView(LumOptions& options, const LumShortcutTable& shortcuts, TLumScroll& surface,
        LumClock* clock = nullptr, LumEventPump* pump = nullptr);
    ~LumReadingView();
    LumReadingView(const LumReadingView&) = delete;
    LumReadingView& operator=(const LumReadingView&) = delete;

    LumRenderParag& View() { return view_; }
    const LumRenderParag& View() const { return view_; }
    LumOptions& Options() { return options_; }
    TLumScroll& Surface() { return surface_; }
    LumClock& Clock() { return *clock_; }
    LumEventPump& Pump() { return *pump_; }
    LumPresenter& Presenter() { return *presenter_; }

    // ---- Hooks to the main window (each may be left empty) ----
    // The tool-bar gauge should repaint (after every move of the text).
    std::function<void()> OnGaugeRepaint;
    // Ctrl+F and F3 on the reading surface: the find window's commands.
    std::function<void()> OnStartSearch;
    std::function<void()> OnFindNext;
    // The contents key on the reading surface.
    std::function<void()> OnShowContents;

    // ---- The book ----
    // Closes the book shown (saving its state), opens `path` and lays it out
    // at its stored position. `applyBookOptions` applies the book's own
    // options (the configuration's ApplyBookOptions); it runs while the
    // book is attached, and the layout event it raises rebuilds the view.
    // The text digest is checked beside the layout of the first frame; it
    // returns only once it is settled, and a book whose text fails is
    // closed unshown (Corrupted) with the formatting and font width left
    // as they were.
    LumBookOpenResult OpenBook(const std::u16string& path, const std::function<void(LumOpt*)>& applyBookOptions,
        LumProgressSink* progress = nullptr);
    // Writes the reading state into the open book. Raises IoFailure.
    void SaveBookState();
    // Saves the state and closes the book.
    void CloseBook();
    bool BookShown() const;
    // The text area of the open book (both 0 without a book).
    uint32_t TextStart() const;
    uint32_t TextEnd() const;

    // ---- Option events ----
    void OptionsChanged();
    void ApplyViewOptions();
    void ViewReset(bool clearSelection);
    // Whether a "Super Scroll" level (1..3) or an "Anti Flicker" level
    // (1..4) can be chosen with the current presentation and antialiasing.
    bool SuperScrollLevelEnabled(int level) const;
    bool AntiFlickerLevelEnabled(int level) const;
    // The "Direct X" presentation is running (its surfaces exist).
    bool DirectXRunning() const;

    // ---- Navigation ----
    void PageDown();
    void PageUp();
    void LineDown();
    void LineUp();
    void WheelDown(int n);
    void WheelUp(int n);
    void GoHome();
    void GoEnd();
    // Moves the whole text by d pixels (positive = down) over `seconds`,
    // animated with "Text Movement" set to "Scroll", else at once.
    void MoveText(int d, double seconds);
    // The go-to-percent dialog's result: shows start + floor(percent x
    // (end - start - 1) x 0.01) at the top, when start < end.
    void GoToPercent(double percent);
    // The gauge's position in tenths of a percent, -1 without a book.
    int PositionPermille() const;
    // The reading position the title scroller feeds the speed meter with.
    uint32_t ReadingPosition() const;
    void CopySelection();
    // The "Change Text Formatting" button: down switches to "Original" with
    // the fixed-width font, up restores the remembered formatting with the
    // proportional font.
    void ChangeTextFormatting(bool down);
    // The reading surface's key handler.
    void HandleSurfaceKey(uint16_t key, ShiftState shift);
    void SurfaceResized();
    void PaintSurface(const QRect& deviceRect);
    // Asks for a full repaint of the surface.
    void Invalidate();
    // The move entry point (the presenter's PresentMove).
    void PresentMove(int d, LumMoveKind kind, const QRect& rect = QRect());

    // ---- Bookmarks ----
    // The text offset of the first line on the screen; the end of the text
    // minus 1 when text is laid out but no line is on the screen; else the
    // start of the text (0 without a book).
    uint32_t CurrentOffset() const;
    void AddBookmarkHere();
    void NextBookmark();
    void PreviousBookmark();
    void JumpToBookmark(int32_t offset);
    // A search match: the line holding `position` goes to the top, EndGap
    // below the edge.
    void ShowFound(uint32_t position);
    // Lines of the book lie wholly on the surface.
    bool HasScreenLines() const;

    // ---- Automatic scrolling ----
    void ToggleAutoScroll();
    bool AutoScrollOn() const;
    void FasterScroll();
    void SlowerScroll();
    // "Quality / Speed": flips "Priority" inside one update of the options.
    void FlipPriority();
    // One tick of "Scroll" or "Wave" motion.
    void ScrollStep();
    // "Page Down" motion: turn the page (or only restart its timing).
    void PageStep(bool turn);
    void ComputeVariableInterval();
    // Characters on the screen lines: their words' lengths plus 2 per line.
    int64_t ScreenCharacters() const;
    // The statistics beat (ten a second while auto scroll runs).
    void StatisticsBeat();
    const LumScrollTiming& Timing() const { return timing_; }
    // The tick interval (performance-counter counts) from which on "Super
    // Scroll" shows each phase before the step instead of after it.
    int64_t SuperScrollLimit() const { return superScrollLimit_; }
    LumScrollTiming& MutableTiming() { return timing_; }
    // One prerender step that stops at the clock time `deadline`; true when
    // nothing is left to prerender.
    bool PrerenderUntil(int64_t deadline);
    // The due time of the step being made, for the sub-pixel steps.
    int64_t TickDue() const { return tickDue_; }
    void SetTickDue(int64_t due) { tickDue_ = due; }
    LumTimer& StatisticsTimer() { return *statsTimer_; }

    // ---- Reading speed ----
    const LumManualSpeed& ManualSpeed() const { return manual_; }
    // No move or relayout has happened since the last page down.
    bool MeasureArmed() const { return measureArmed_; }
    LumSpeedControl& SpeedMeter() { return speedMeter_; }

    // ---- The loop ----
    void RunMainLoop();
    void EndMainLoop();
    LumReadingLoop& Loop() { return *loop_; }
    // Saves the reading state while the book is read (see LumStateSaver).
    LumStateSaver& StateSaver() { return *stateSaver_; }

private:
    void RestoreOptionsOfFailedOpen(TextFormatting formatting, bool proportional);
    void AnchorMoved();
    // The nearest bookmark after (or before) the first screen line.
    void StepToBookmark(bool forward);
    void MeasureManualSpeed();
    void AnchorFirst(int d);
    void ShowAt(uint32_t position, int y);
    void MoveAnimated(int d, double seconds);
    void SuspendAutoScroll(const std::function<void()>& rebuild);
    bool ApplyLevelRules(const LumLayoutInputs& wanted);
    // The layout's inputs as the options and the surface give them now.
    LumLayoutInputs InputsFromOptions() const;
    LumSurfaceSize DeviceSurfaceSize() const;
    // The surface's screen: its pixel ratio and logical dpi.
    LumScreenScale ScreenScale() const;
    int AdvanceOfA();
    int64_t FallbackChars();

    LumOptions& options_;
    const LumShortcutTable& shortcuts_;
    TLumScroll& surface_;
    std::unique_ptr<LumClock> ownClock_;
    std::unique_ptr<LumEventPump> ownPump_;
    LumClock* clock_ = nullptr;
    LumEventPump* pump_ = nullptr;
    std::unique_ptr<QtFontBackend> fonts_;
    LumRenderParag view_;
    std::unique_ptr<LumPresenter> presenter_;
    std::unique_ptr<LumMouseGestures> mouse_;
    std::unique_ptr<LumReadingLoop> loop_;
    std::unique_ptr<LumStateSaver> stateSaver_;
    std::unique_ptr<LumTimer> statsTimer_;
    std::unique_ptr<LumScreenSaver> screenSaver_;
    std::unique_ptr<LumProcessPriority> priority_;
    LumSpeedControl speedMeter_;
    LumScrollTiming timing_;
    LumManualSpeed manual_;
    bool measureArmed_ = false;
    bool inPageDown_ = false;
    int64_t tickDue_ = 0;
    int64_t superScrollLimit_ = 0;
    TextFormatting savedFormatting_ = TextFormatting::FullHyphen;
};
