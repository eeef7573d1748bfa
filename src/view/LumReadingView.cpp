/*
 * Ties the layout view, the presenter, the reading loop, mouse gestures, the state saver and the
 * statistics timer to one reading surface and to the options. The constructor routes the surface's
 * paint, key, mouse, wheel and resize callbacks into this object, and the layout's hooks back into
 * the gauge, the speed meter and the presenter. Every move of the text ends in
 * LumPresenter::PresentMove, either at once or row by row over a time span. Automatic scrolling
 * keeps its counters in timing_, which the loop, ScrollStep, PageStep and the statistics beats all
 * update. Option changes go through ApplyViewOptions, which stops automatic scrolling around the
 * rebuild.
 */
#include "view/LumReadingView.h"

#include "adapters/LumClipboard.h"
#include "adapters/LumClock.h"
#include "adapters/LumProcessPriority.h"
#include "adapters/LumScreenSaver.h"
#include "adapters/LumSteadyClock.h"
#include "adapters/QtFontBackend.h"
#include "layout/LumBookmarkExcerpt.h"
#include "layout/LumLayoutOptions.h"
#include "platform/PerfCounter.h"
#include "settings/LumOptions.h"
#include "settings/LumShortcutTable.h"
#include "view/LumMouseGestures.h"
#include "view/LumMoveDistances.h"
#include "view/LumPresenter.h"
#include "view/LumQtEventPump.h"
#include "view/LumReadingLoop.h"
#include "view/LumSelection.h"
#include "view/LumStateSaver.h"
#include "view/LumTimer.h"
#include "view/TLumScroll.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// These bounds hold for both LPS and CPS in FasterScroll and SlowerScroll, and for the speeds
// MeasureManualSpeed accepts.
constexpr int kSpeedMin = 1;
constexpr int kSpeedMax = 500;
// The statistics are published on every fifth beat of the statistics timer.
constexpr int kSamplesPerStatistic = 5;

// What a "Super Scroll" or "Anti Flicker" level needs: at least this many
// off-screen surfaces, and one of these supersampling factors (bit f).
struct LevelNeed {
    int surfaces;
    unsigned factors;
};

// Sets bit f for each factor: {2, 4} gives 4 + 16 = 20.
constexpr unsigned Factors(std::initializer_list<int> list)
{
    unsigned bits = 0;
    for (int f : list)
        bits |= 1u << f;
    return bits;
}

constexpr unsigned kAnyFactor = Factors({1, 2, 3, 4});
// The index is the level. For example, "Super Scroll" level 2 needs 3 surfaces and a factor of 3,
// while level 0 needs nothing.
constexpr LevelNeed kSuperScrollNeeds[] = {{0, kAnyFactor}, {2, Factors({2, 4})}, {3, Factors({3})}, {4, Factors({4})}};
constexpr LevelNeed kAntiFlickerNeeds[] = {{0, kAnyFactor}, {2, Factors({2, 3, 4})}, {2, Factors({2, 3, 4})},
    {2, Factors({3, 4})}, {2, Factors({4})}};

// Neither level can be chosen in wave motion; each level needs its
// surfaces and factor.
template <size_t N>
bool LevelAllowed(const LevelNeed (&needs)[N], int level, int surfaces, const LumLayoutInputs& in)
{
    // Out-of-range levels are refused before the table is indexed; in wave motion even level 0 is
    // refused.
    if (in.autoMode == LumAutoMode::Wave || level < 0 || level >= int(N))
        return false;
    const LevelNeed& need = needs[level];
    // "Anti Flicker" level 3 with 2 surfaces and factor 2: the mask Factors({3, 4}) is 24, bit 2
    // is 4, and 24 & 4 is 0, so the level is refused.
    return surfaces >= need.surfaces && (need.factors & (1u << in.supersampling.Factor())) != 0;
}

}  // namespace

LumReadingView::LumReadingView(LumOptions& options, const LumShortcutTable& shortcuts, TLumScroll& surface,
    LumClock* clock, LumEventPump* pump)
    : options_(options), shortcuts_(shortcuts), surface_(surface)
{
    // Without a given clock or pump, the view makes its own steady clock and Qt event pump and
    // owns them.
    if (clock == nullptr) {
        ownClock_ = std::make_unique<LumSteadyClock>();
        clock = ownClock_.get();
    }
    clock_ = clock;
    if (pump == nullptr) {
        ownPump_ = std::make_unique<LumQtEventPump>(*clock_);
        pump = ownPump_.get();
    }
    pump_ = pump;
    fonts_ = std::make_unique<QtFontBackend>();
    view_.SetFontFactory(fonts_.get());
    // These parts are built only after clock_ and pump_ are set, because the loop and the timer
    // take them by reference.
    presenter_ = std::make_unique<LumPresenter>(*this);
    mouse_ = std::make_unique<LumMouseGestures>(*this);
    loop_ = std::make_unique<LumReadingLoop>(*this, *clock_, *pump_);
    stateSaver_ = std::make_unique<LumStateSaver>(*this);
    statsTimer_ = std::make_unique<LumTimer>([this] { StatisticsBeat(); }, *clock_);
    screenSaver_ = std::make_unique<LumScreenSaver>();
    priority_ = std::make_unique<LumProcessPriority>();

    timing_.freq = std::max<int64_t>(1, clock_->Frequency());
    // The step interval starts at one second (freq counts) until OptionsChanged computes it.
    timing_.tickInterval = timing_.freq;
    speedMeter_.SetFrequency(timing_.freq);
    speedMeter_.Reset(clock_->Now());

    // The first hook runs on each anchor move; the second resets the speed meter and forgets every
    // frame the presenter holds.
    view_.SetHooks(LumLayoutHooks{[this] { AnchorMoved(); },
        [this] {
            speedMeter_.Reset(clock_->Now());
            presenter_->InvalidateFrames();
        }});
    LumLayoutInputs inputs = view_.Inputs();
    // The first layout uses the surface's device size and the screen's scale.
    inputs.surface = DeviceSurfaceSize();
    inputs.screen = ScreenScale();
    view_.Configure(inputs);

    surface_.OnPaint = [this](const QRect& r) { PaintSurface(r); };
    surface_.OnKeyDown = [this](uint16_t key, ShiftState shift) { HandleSurfaceKey(key, shift); };
    surface_.OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { mouse_->MouseDown(b, m, p); };
    surface_.OnMouseMove = [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint p) { mouse_->MouseMove(b, m, p); };
    surface_.OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { mouse_->MouseUp(b); };
    surface_.OnMouseWheel = [this](int notches, QPoint) {
        // At least one line per notch. With 3 lines per notch, 2 notches down give WheelDown(6);
        // negative notches scroll up.
        const int lines = std::max(1, QApplication::wheelScrollLines());
        if (notches > 0)
            WheelDown(notches * lines);
        else
            WheelUp(-notches * lines);
    };
    surface_.OnResize = [this] { SurfaceResized(); };
}

LumReadingView::~LumReadingView()
{
    // The timer thread goes first: its beats call into this object.
    statsTimer_.reset();
    // The callbacks are cleared so that the surface can no longer call into this object once it is
    // gone.
    surface_.OnPaint = nullptr;
    surface_.OnKeyDown = nullptr;
    surface_.OnMouseDown = nullptr;
    surface_.OnMouseMove = nullptr;
    surface_.OnMouseUp = nullptr;
    surface_.OnMouseWheel = nullptr;
    surface_.OnResize = nullptr;
}

// --- The book ------------------------------------------------------------------

LumBookOpenResult LumReadingView::OpenBook(const std::u16string& path,
    const std::function<void(LumOpt*)>& applyBookOptions, LumProgressSink* progress)
{
    // The caller's book options are applied when given; otherwise the view options are applied.
    auto apply = [&](LumOpt* node) {
        if (applyBookOptions)
            applyBookOptions(node);
        else
            ApplyViewOptions();
    };
    // The formatting and proportional setting are taken before opening so that a book found
    // damaged afterwards can restore them.
    const TextFormatting formatting = options_.Formatting();
    const bool proportional = options_.Proportional();
    LumBookOpenResult result = view_.OpenBook(path, int32_t(formatting), proportional, apply, progress,
        LumBookAccess::ReadWrite, LumTextCheck::Beside);
    // Only an opened book gets the first screen prerendered and the text check awaited.
    if (result == LumBookOpenResult::Opened) {
        // The first screen's words are drawn while the text digest is
        // checked beside; the frame is shown only once it holds.
        view_.PrerenderScreen();
        result = view_.AwaitBookText();
        if (result != LumBookOpenResult::Opened)
            RestoreOptionsOfFailedOpen(formatting, proportional);
    }
    // Whatever the result, the speed meter is reset, the state saver is told and the surface is
    // repainted.
    speedMeter_.Reset(clock_->Now());
    stateSaver_->BookOpened();
    Invalidate();
    return result;
}

void LumReadingView::RestoreOptionsOfFailedOpen(TextFormatting formatting, bool proportional)
{
    // The book's options were applied before its text was found damaged;
    // a refused book leaves them as they were, as when it is refused at
    // once.
    options_.BeginUpdate();
    options_.SetTextFormatting(formatting);
    options_.SetProportional(proportional);
    options_.EndUpdate();
}

void LumReadingView::SaveBookState()
{
    view_.SaveBookState(int32_t(options_.Formatting()), options_.Proportional());
}

void LumReadingView::CloseBook()
{
    view_.CloseBook(int32_t(options_.Formatting()), options_.Proportional());
    // Closing also tells the state saver through BookOpened.
    stateSaver_->BookOpened();
    Invalidate();
}

bool LumReadingView::BookShown() const
{
    // A book counts as shown only when it has a text and at least two unit-index entries, which
    // give its start and its end.
    return view_.Text() != nullptr && view_.UnitIndex().size() >= 2;
}

uint32_t LumReadingView::TextStart() const
{
    return BookShown() ? view_.UnitIndex().front() : 0;
}

uint32_t LumReadingView::TextEnd() const
{
    // Used as one past the last offset: GoEnd shows TextEnd() - 1. Without a shown book it is 0.
    return BookShown() ? view_.UnitIndex().back() : 0;
}

// --- Options -----------------------------------------------------------------------

void LumReadingView::OptionsChanged()
{
    const int64_t freq = timing_.freq;
    // In constant speed the interval follows LPS and the screen ratio; otherwise it follows CPS
    // and the characters on screen.
    if (options_.SpeedConstant())
        timing_.tickInterval = LumScrollMath::ConstantInterval(freq, options_.Lps(), view_.Inputs().screen.Ratio());
    else
        ComputeVariableInterval();
    // A threshold of 50 at a rate of 10,000,000 gives a limit of 200,000 counts; a threshold below
    // 1 counts as 1.
    superScrollLimit_ = freq / std::max(1, options_.SuperScrollThreshold());
    const bool running = options_.AutoScrollRunning();
    LumLayoutInputs inputs = view_.Inputs();
    inputs.autoScrollRunning = running;
    view_.Configure(inputs);
    // While scrolling runs, any manual speed measurement is dropped, the screen saver is inhibited
    // and the priority is raised. The statistics timer runs only during scrolling.
    if (running) {
        manual_.valid = false;
        screenSaver_->Inhibit();
        priority_->RaiseHigh();
    } else {
        priority_->Normal();
        screenSaver_->UnInhibit();
    }
    statsTimer_->SetEnabled(running);
}

bool LumReadingView::SuperScrollLevelEnabled(int level) const
{
    // The surface count comes from the presenter, so with no surfaces only level 0 can pass.
    return LevelAllowed(kSuperScrollNeeds, level, presenter_->SurfaceCount(), view_.Inputs());
}

bool LumReadingView::AntiFlickerLevelEnabled(int level) const
{
    return LevelAllowed(kAntiFlickerNeeds, level, presenter_->SurfaceCount(), view_.Inputs());
}

bool LumReadingView::DirectXRunning() const
{
    return presenter_->DirectRunning();
}

LumSurfaceSize LumReadingView::DeviceSurfaceSize() const
{
    const QSize size = surface_.DeviceSize();
    return LumSurfaceSize{size.width(), size.height()};
}

LumScreenScale LumReadingView::ScreenScale() const
{
    return LumScreenScale(double(surface_.PixelRatio()), surface_.logicalDpiY());
}

LumLayoutInputs LumReadingView::InputsFromOptions() const
{
    LumLayoutInputs inputs = view_.Inputs();
    inputs.screen = ScreenScale();
    LumLayoutOptions::Copy(options_, inputs);
    // These are set after the options copy so that they come from the presenter and the surface.
    inputs.directXActive = presenter_->DirectRunning();
    inputs.surface = DeviceSurfaceSize();
    return inputs;
}

bool LumReadingView::ApplyLevelRules(const LumLayoutInputs& wanted)
{
    // A chosen level that can no longer be shown falls back to
    // "Disabled"; the setter's layout event then applies everything again.
    const int superScroll = options_.EffectiveSuperScroll();
    const int antiFlicker = options_.EffectiveAntiFlicker();
    const int surfaces = presenter_->SurfaceCount();
    bool changed = false;
    if (superScroll != 0 && !LevelAllowed(kSuperScrollNeeds, superScroll, surfaces, wanted)) {
        // BeginUpdate is opened at most once for both setters and closed once after them.
        options_.BeginUpdate();
        options_.SetSuperScroll(0);
        changed = true;
    }
    if (antiFlicker != 0 && !LevelAllowed(kAntiFlickerNeeds, antiFlicker, surfaces, wanted)) {
        if (!changed)
            options_.BeginUpdate();
        options_.SetAntiFlicker(0);
        changed = true;
    }
    if (changed)
        options_.EndUpdate();
    return changed;
}

void LumReadingView::ApplyViewOptions()
{
    // Direct X is started or stopped before the level rules are checked, since those rules depend
    // on the presenter's surface count.
    if (options_.EffectiveScrollMode() == ScrollMode::DirectX) {
        if (!presenter_->DirectRunning())
            presenter_->StartDirect();
    } else if (presenter_->DirectRunning()) {
        presenter_->StopDirect();
    }
    // A reset level returns here; the layout event from its setter applies the options again.
    if (ApplyLevelRules(InputsFromOptions()))
        return;
    SuspendAutoScroll([this] {
        // The surfaces are fitted before the layout is configured, and the surface is repainted
        // last.
        presenter_->FitSurfaces();
        view_.Configure(InputsFromOptions());
        Invalidate();
    });
}

void LumReadingView::SuspendAutoScroll(const std::function<void()>& rebuild)
{
    // Scrolling is switched off and the view reset fired before the rebuild; the earlier running
    // state and its reset follow after it.
    const bool was = options_.AutoScrollRunning();
    options_.SetAutoScrollRunning(false);
    options_.FireViewReset(false);
    rebuild();
    options_.SetAutoScrollRunning(was);
    options_.FireViewReset(was);
}

void LumReadingView::ViewReset(bool clearSelection)
{
    speedMeter_.Reset(clock_->Now());
    // The speed meter is always reset; the selection is cleared and repainted only when asked for
    // and present.
    if (clearSelection && view_.HasSelection()) {
        view_.ClearSelection();
        Invalidate();
    }
}

void LumReadingView::SurfaceResized()
{
    SuspendAutoScroll([this] {
        presenter_->FitSurfaces();
        // A move to a screen of another density comes here too: the text is
        // measured and laid out again for the new ratio.
        LumLayoutInputs inputs = view_.Inputs();
        inputs.surface = DeviceSurfaceSize();
        // The options are copied again only when the density changed, because the layout depends
        // on the ratio.
        if (inputs.screen != ScreenScale()) {
            inputs.screen = ScreenScale();
            LumLayoutOptions::Copy(options_, inputs);
        }
        view_.Configure(inputs);
        Invalidate();
    });
}

void LumReadingView::ChangeTextFormatting(bool down)
{
    options_.BeginUpdate();
    if (down) {
        // Pressing saves the formatting and shows the original text in a fixed-width font;
        // releasing restores the saved formatting and turns proportional on.
        savedFormatting_ = options_.Formatting();
        options_.SetTextFormatting(TextFormatting::Original);
        options_.SetProportional(false);
    } else {
        options_.SetTextFormatting(savedFormatting_);
        options_.SetProportional(true);
    }
    options_.EndUpdate();
}

// --- Painting and moving ---------------------------------------------------------

void LumReadingView::PaintSurface(const QRect& deviceRect)
{
    presenter_->PaintSurface(deviceRect);
}

void LumReadingView::Invalidate()
{
    // The frames are forgotten first, so the next paint composes the frame anew instead of showing
    // a held surface.
    presenter_->InvalidateFrames();
    surface_.update();
}

void LumReadingView::PresentMove(int d, LumMoveKind kind, const QRect& rect)
{
    presenter_->PresentMove(d, kind, rect);
}

void LumReadingView::AnchorMoved()
{
    // Any anchor move outside PageDown disarms the measure, so a manual speed comes only from
    // consecutive page-downs with nothing else moving between them.
    if (!inPageDown_)
        measureArmed_ = false;
    if (OnGaugeRepaint)
        OnGaugeRepaint();
}

void LumReadingView::AnchorFirst(int d)
{
    view_.Shift(d, LumShiftFrom::FirstLine);
}

void LumReadingView::MoveText(int d, double seconds)
{
    // A zero move skips moving the text, but the selection still follows the mouse.
    if (d != 0) {
        // The move is animated only with text-movement scrolling on and a positive duration;
        // otherwise the text jumps and the surface is repainted.
        if (options_.EffectiveTextMovementScroll() && seconds > 0) {
            MoveAnimated(d, seconds);
        } else {
            AnchorFirst(d);
            Invalidate();
        }
    }
    mouse_->FollowSelection();
}

void LumReadingView::MoveAnimated(int d, double seconds)
{
    const LumLayoutInputs& in = view_.Inputs();
    const bool crop = in.crop;
    if (crop) {
        // The band the text enters through is drawn without cropping, so
        // the partly visible line there scrolls in whole.
        const LumLayoutMetrics& m = view_.Metrics();
        const int width = in.surface.width;
        const int height = in.surface.height;
        // For example, endGap 10, lineIntervalAdj 4 and lineBox 30 give a band of 48 rows, clamped
        // to the surface height. A positive d moves the text down, so it enters at the top.
        const int band = std::clamp(m.endGap + 2 * m.lineIntervalAdj + m.lineBox, 0, height);
        const QRect rect = d > 0 ? QRect(0, 0, width, band) : QRect(0, height - band, width, band);
        presenter_->PresentMove(0, LumMoveKind::Step, rect);
    }
    const int64_t total = std::abs(int64_t(d));
    const int direction = d > 0 ? 1 : -1;
    const int64_t span = std::max<int64_t>(1, int64_t(seconds * double(timing_.freq)));
    const int64_t start = clock_->Now();
    int64_t done = 0;
    while (done < total) {
        const int64_t elapsed = clock_->Now() - start;
        // The rows due by now, rounded. With total 300, span 500 and 125 counts elapsed, s is 75;
        // from span onwards it is all 300.
        const int64_t s = elapsed >= span ? total : int64_t(std::floor(double(elapsed) / double(span) * double(total) + 0.5));
        if (s != done) {
            // The animation stops early when the text cannot move further in this direction.
            if (!view_.CanMove(direction > 0))
                break;
            presenter_->PresentMove(int(direction * (s - done)), LumMoveKind::Step, QRect());
            done = s;
            continue;
        }
        // Sleep, handling input, until the next row is due.
        const int64_t next = start + int64_t(std::ceil((double(done) + 0.5) * double(span) / double(total)));
        // The wait always has a deadline at least one count ahead, so it never waits without one.
        pump_->WaitForEvents(std::max(next, clock_->Now() + 1));
    }
    // After a cropped move, the whole surface is repainted so the entry band is cropped again.
    if (crop)
        Invalidate();
}

void LumReadingView::PageDown()
{
    // The time since the previous page-down's pageStart gives the manual reading speed.
    if (measureArmed_)
        MeasureManualSpeed();
    const int d = LumMoveDistances::PageDown(view_);
    // inPageDown_ keeps AnchorMoved from disarming the measure during this page-down's own move.
    inPageDown_ = true;
    MoveText(d, kPageSeconds);
    inPageDown_ = false;
    measureArmed_ = true;
    // The page time starts after the animated move has ended.
    timing_.pageStart = clock_->Now();
}

void LumReadingView::PageUp()
{
    MoveText(LumMoveDistances::PageUp(view_), kPageSeconds);
}

void LumReadingView::LineDown()
{
    MoveText(LumMoveDistances::LineDown(view_), kLineSeconds);
}

void LumReadingView::LineUp()
{
    MoveText(LumMoveDistances::LineUp(view_), kLineSeconds);
}

void LumReadingView::WheelDown(int n)
{
    // The steps are found on the layout moved step by step, then the text
    // goes back and the whole distance is animated in one go. The trial
    // moves do not move the wave.
    const bool placing = view_.WaveAdjustment();
    // The trial moves are made with wave adjustment off; the total is then undone and animated in
    // one move.
    view_.SetWaveAdjustment(false);
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const int d = LumMoveDistances::LineDown(view_);
        AnchorFirst(d);
        sum += d;
    }
    AnchorFirst(-sum);
    view_.SetWaveAdjustment(placing);
    MoveText(sum, kLineSeconds);
}

void LumReadingView::WheelUp(int n)
{
    const bool placing = view_.WaveAdjustment();
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        // Each trial step first handles pending events, and wave adjustment is off only during the
        // step itself.
        pump_->ProcessPending();
        view_.SetWaveAdjustment(false);
        const int d = LumMoveDistances::LineUp(view_);
        AnchorFirst(d);
        sum += d;
        view_.SetWaveAdjustment(placing);
    }
    view_.SetWaveAdjustment(false);
    AnchorFirst(-sum);
    view_.SetWaveAdjustment(placing);
    MoveText(sum, kLineSeconds);
}

void LumReadingView::ShowAt(uint32_t position, int y)
{
    view_.JumpTo(position, y);
    Invalidate();
}

void LumReadingView::GoHome()
{
    if (!BookShown())
        return;
    AddBookmarkHere();
    // A bookmark keeps the place that is left. GoTo runs again after ResetWave so that the start
    // sits a quarter down the surface with the reset wave.
    const int y = view_.Inputs().surface.height / 4;
    view_.GoTo(TextStart(), y);
    view_.ResetWave();
    view_.GoTo(TextStart(), y);
    Invalidate();
}

void LumReadingView::GoEnd()
{
    if (!BookShown())
        return;
    AddBookmarkHere();
    const uint32_t last = TextEnd() - 1;
    view_.GoTo(last, view_.Metrics().endGap);
    const LumRenderParagObject* u = view_.Cache().LastUnit();
    // The bottom of the last unit's last line box, or 0 when the cache has no last unit.
    const int a = u != nullptr ? u->LastLine()->Y + u->LastLine()->BoxBottom : 0;
    // This puts that bottom three quarters down the surface: height 800 and a = 40 give y = 560.
    const int y = 3 * view_.Inputs().surface.height / 4 - a;
    view_.GoTo(last, y);
    view_.ResetWave();
    view_.GoTo(last, y);
    Invalidate();
}

void LumReadingView::GoToPercent(double percent)
{
    const uint32_t start = TextStart();
    const uint32_t end = TextEnd();
    // NaN also fails the range check.
    if (!BookShown() || start >= end || !(percent >= 0.0 && percent <= 100.0))
        return;
    const double span = double(end - start - 1);
    // With start 0 and end 1001, the span is 1000, so 50 % shows offset 500.
    ShowAt(start + uint32_t(std::floor(percent * span * 0.01)), 0);
}

int LumReadingView::PositionPermille() const
{
    if (!BookShown())
        return -1;
    const auto& screen = view_.Cache().ScreenLines();
    if (!screen.empty()) {
        const double start = TextStart();
        const double span = double(TextEnd()) - start;
        const double at = double(screen.front().Line->TextStart) - start;
        // With start 0, end 2000 and the first line at 500, the result is 250. An empty text span
        // gives 0.
        return span > 0 ? int(std::floor(1000.0 * at / span + 0.5)) : 0;
    }
    const LumRenderParagObject* u = view_.Cache().FirstUnit();
    // Without screen lines, a first unit whose first line lies above the top row (Y < 1) counts as
    // the end (1000); otherwise it counts as the start (0).
    return u != nullptr && u->FirstLine()->Y < 1 ? 1000 : 0;
}

uint32_t LumReadingView::ReadingPosition() const
{
    const auto& screen = view_.Cache().ScreenLines();
    if (!screen.empty())
        return screen.front().Line->TextStart;
    const LumRenderParagObject* u = view_.Cache().FirstUnit();
    // The same rule as PositionPermille, given as a text offset.
    return u != nullptr && u->FirstLine()->Y < 1 ? TextEnd() : TextStart();
}

void LumReadingView::CopySelection()
{
    LumClipboard::SetText(LumSelection::SelectionText(view_));
}

void LumReadingView::HandleSurfaceKey(uint16_t key, ShiftState shift)
{
    // Commands that open windows go through the callbacks, and each callback is called only when
    // set.
    switch (DispatchSurfaceKey(shortcuts_, key, shift)) {
    case SurfaceCommand::PageDown: PageDown(); break;
    case SurfaceCommand::PageUp: PageUp(); break;
    case SurfaceCommand::LineDown: LineDown(); break;
    case SurfaceCommand::LineUp: LineUp(); break;
    case SurfaceCommand::GoHome: GoHome(); break;
    case SurfaceCommand::GoEnd: GoEnd(); break;
    case SurfaceCommand::Faster: FasterScroll(); break;
    case SurfaceCommand::Slower: SlowerScroll(); break;
    case SurfaceCommand::CopySelection: CopySelection(); break;
    case SurfaceCommand::StartSearch:
        if (OnStartSearch)
            OnStartSearch();
        break;
    case SurfaceCommand::FindNext:
        if (OnFindNext)
            OnFindNext();
        break;
    case SurfaceCommand::StartScrollingIfStopped:
        if (!AutoScrollOn())
            ToggleAutoScroll();
        break;
    case SurfaceCommand::StopScrollingIfRunning:
        if (AutoScrollOn())
            ToggleAutoScroll();
        break;
    case SurfaceCommand::NextBookmark: NextBookmark(); break;
    case SurfaceCommand::PreviousBookmark: PreviousBookmark(); break;
    case SurfaceCommand::ShowContents:
        if (OnShowContents)
            OnShowContents();
        break;
    case SurfaceCommand::None: break;
    }
}

// --- Bookmarks ---------------------------------------------------------------------

uint32_t LumReadingView::CurrentOffset() const
{
    const auto& screen = view_.Cache().ScreenLines();
    if (!screen.empty())
        return screen.front().Line->TextStart;
    // No screen lines but a non-empty cache gives the last offset; an empty cache gives the start.
    if (!view_.Cache().Empty())
        return TextEnd() - 1;
    return TextStart();
}

void LumReadingView::AddBookmarkHere()
{
    const uint32_t p = CurrentOffset();
    // Offset 0 is never bookmarked.
    if (p == 0 || view_.Text() == nullptr)
        return;
    view_.Book().Bookmarks().AddBookmark(int32_t(p), LumBookmarkExcerpt::Read(*view_.Text(), p, TextEnd()));
}

void LumReadingView::JumpToBookmark(int32_t offset)
{
    if (!BookShown())
        return;
    // Negative offsets are clamped to 0.
    ShowAt(uint32_t(std::max(0, offset)), 0);
}

void LumReadingView::ShowFound(uint32_t position)
{
    if (!BookShown())
        return;
    // A found place is shown endGap rows below the top.
    ShowAt(position, view_.Metrics().endGap);
}

bool LumReadingView::HasScreenLines() const
{
    return !view_.Cache().ScreenLines().empty();
}

void LumReadingView::NextBookmark()
{
    StepToBookmark(true);
}

void LumReadingView::PreviousBookmark()
{
    StepToBookmark(false);
}

void LumReadingView::StepToBookmark(bool forward)
{
    const int64_t c = CurrentOffset();
    // Nothing is done at offset 0.
    if (c <= 0)
        return;
    // The jumps change the list's owner's state, so the offsets are taken
    // first; a bookmark that shows the same first line is passed over.
    std::vector<int32_t> offsets;
    for (const auto& b : view_.Book().Bookmarks().Items())
        offsets.push_back(b.offset);
    if (!forward)
        std::reverse(offsets.begin(), offsets.end());
    for (int32_t offset : offsets) {
        // Offsets that are not past the current one in the chosen direction are skipped, in the
        // list's order.
        if (forward ? offset <= c : offset >= c)
            continue;
        JumpToBookmark(offset);
        // A jump that leaves the same first line on top is passed over, and the next offset is
        // tried.
        if (CurrentOffset() != c)
            return;
    }
}

// --- Automatic scrolling ---------------------------------------------------------------

bool LumReadingView::AutoScrollOn() const
{
    return options_.AutoScrollRunning();
}

void LumReadingView::ToggleAutoScroll()
{
    const bool running = !options_.AutoScrollRunning();
    // The counters of the run before say nothing about this one, and the
    // first step is due one interval from now rather than at once.
    timing_.steps = timing_.lateTicks = 0;
    timing_.stepsPerHalfSecond = timing_.latePerHalfSecond = 0;
    timing_.beats = 0;
    timing_.lastTick = clock_->Now();
    // The new state is fired with the view reset, and the surface is repainted.
    options_.SetAutoScrollRunning(running);
    options_.FireViewReset(running);
    Invalidate();
}

void LumReadingView::FasterScroll()
{
    if (options_.SpeedConstant()) {
        // The speed stays within 1..500; at a limit nothing changes and no speed event is fired.
        if (options_.Lps() >= kSpeedMax)
            return;
        options_.SetLps(options_.Lps() + 1);
    } else {
        if (options_.Cps() >= kSpeedMax)
            return;
        options_.SetCps(options_.Cps() + 1);
    }
    options_.FireSpeedChange();
}

void LumReadingView::SlowerScroll()
{
    if (options_.SpeedConstant()) {
        if (options_.Lps() <= kSpeedMin)
            return;
        options_.SetLps(options_.Lps() - 1);
    } else {
        if (options_.Cps() <= kSpeedMin)
            return;
        options_.SetCps(options_.Cps() - 1);
    }
    options_.FireSpeedChange();
}

void LumReadingView::FlipPriority()
{
    options_.BeginUpdate();
    options_.SetPriorityQuality(!options_.PriorityQuality());
    options_.EndUpdate();
}

int64_t LumReadingView::ScreenCharacters() const
{
    int64_t chars = 0;
    for (const auto& node : view_.Cache().ScreenLines()) {
        for (const auto& w : node.Line->Words)
            chars += int64_t(w.Text.size());
        // Each line adds two characters on top of its words.
        chars += 2;
    }
    return chars;
}

int LumReadingView::AdvanceOfA()
{
    LumFont* font = view_.Measure().Font();
    // Without a font the advance is 0.
    return font != nullptr ? font->CharWidth(u'A') : 0;
}

int64_t LumReadingView::FallbackChars()
{
    return LumScrollMath::FallbackChars(view_.Inputs().surface.width, AdvanceOfA());
}

void LumReadingView::ComputeVariableInterval()
{
    int64_t rows = 0;
    const auto& screen = view_.Cache().ScreenLines();
    if (!screen.empty()) {
        const LumRenderLineObject* first = screen.front().Line;
        const LumRenderLineObject* last = screen.back().Line;
        // The rows from the top of the first screen line to the end of the last line's pitch.
        rows = int64_t(last->Y) + last->Pitch - first->Y;
    }
    timing_.tickInterval = LumScrollMath::VariableInterval(timing_.freq, options_.Cps(), ScreenCharacters(), rows,
        FallbackChars(), view_.Measure().FontMetrics().height);
}

void LumReadingView::MeasureManualSpeed()
{
    // t is the seconds since the previous page start; a zero or negative time gives no
    // measurement.
    const double t = double(clock_->Now() - timing_.pageStart) / double(timing_.freq);
    if (t <= 0)
        return;
    int64_t chars = ScreenCharacters();
    if (chars == 0)
        chars = FallbackChars();
    // LPS counts logical rows.
    const double rows = view_.Inputs().surface.height / view_.Inputs().screen.Ratio();
    const int64_t lps = int64_t(std::floor(rows / t + 0.5));
    const int64_t cps = int64_t(std::floor(double(chars) / t + 0.5));
    if (lps >= kSpeedMin && lps <= kSpeedMax && cps >= kSpeedMin && cps <= kSpeedMax)
        manual_ = LumManualSpeed{int(lps), int(cps), true};
}

void LumReadingView::ScrollStep()
{
    ++timing_.steps;
    // Each tick moves the text up one device row, and events are handled after it. At the end of
    // the book the tick only stops the scroll.
    if (view_.CanMove(false)) {
        if (!options_.SpeedConstant())
            ComputeVariableInterval();
        presenter_->PresentMove(-1, LumMoveKind::Tick, QRect());
        pump_->ProcessPending();
    } else if (AutoScrollOn()) {
        // The end of the book stops the scroll by itself.
        ToggleAutoScroll();
    }
}

void LumReadingView::PageStep(bool turn)
{
    if (view_.CanMove(false)) {
        // A page turn runs a full PageDown; with turn false only the page clock restarts. The page
        // time is recomputed in both cases.
        if (turn) {
            PageDown();
            pump_->ProcessPending();
        } else {
            timing_.pageStart = clock_->Now();
        }
    } else {
        if (AutoScrollOn())
            ToggleAutoScroll();
        return;
    }
    int64_t chars = 0;
    // Characters are counted only in variable speed, with the fallback count for an empty screen.
    if (!options_.SpeedConstant()) {
        chars = ScreenCharacters();
        if (chars == 0)
            chars = FallbackChars();
    }
    timing_.pageTime = LumScrollMath::PageTime(options_.SpeedConstant(), view_.Inputs().surface.height, options_.Lps(),
        options_.Cps(), chars, view_.Inputs().screen.Ratio());
}

void LumReadingView::StatisticsBeat()
{
    if (++timing_.beats < kSamplesPerStatistic)
        return;
    // Steps are device rows; the gauge shows the rate in logical rows, as
    // LPS is set.
    const double ratio = view_.Inputs().screen.Ratio();
    // For example, 150 steps at ratio 1.5 are shown as 100 logical rows.
    timing_.stepsPerHalfSecond = ratio == 1.0 ? timing_.steps : int64_t(std::llround(double(timing_.steps) / ratio));
    timing_.latePerHalfSecond = timing_.lateTicks;
    timing_.steps = timing_.lateTicks = 0;
    timing_.beats = 0;
}

bool LumReadingView::PrerenderUntil(int64_t deadline)
{
    // The prerenderer keeps time with the performance counter; the clock's
    // deadline is turned into that time base.
    const int64_t left = std::max<int64_t>(0, deadline - clock_->Now());
    const int64_t perf = PerfCounterNow()
        + int64_t((long double)(left) * (long double)(PerfCounterFrequency()) / (long double)(timing_.freq));
    return view_.PrerenderStep(std::max<int64_t>(1, perf));
}

// --- The loop -----------------------------------------------------------------------

void LumReadingView::RunMainLoop()
{
    // Blocks until EndMainLoop clears the flag and the current pass ends.
    loop_->Run();
}

void LumReadingView::EndMainLoop()
{
    loop_->End();
}
