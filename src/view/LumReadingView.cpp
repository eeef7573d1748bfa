#include "view/LumReadingView.h"

#include "layout/LumLayoutOptions.h"
#include "platform/PerfCounter.h"
#include "adapters/LumClipboard.h"
#include "adapters/LumClock.h"
#include "adapters/LumProcessPriority.h"
#include "adapters/LumScreenSaver.h"
#include "adapters/LumSteadyClock.h"
#include "adapters/QtFontBackend.h"
#include "settings/LumOptions.h"
#include "settings/LumShortcutTable.h"
#include "view/LumBookmarkExcerpt.h"
#include "view/LumMouseGestures.h"
#include "view/LumMoveDistances.h"
#include "view/LumPresenter.h"
#include "view/LumQtEventPump.h"
#include "view/LumReadingLoop.h"
#include "view/LumSelection.h"
#include "view/LumTimer.h"
#include "view/TLumScroll.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kSpeedMin = 1;
constexpr int kSpeedMax = 500;
constexpr int kSamplesPerStatistic = 5;

}  // namespace

LumReadingView::LumReadingView(LumOptions& options, const LumShortcutTable& shortcuts, TLumScroll& surface,
    LumClock* clock, LumEventPump* pump)
    : options_(options), shortcuts_(shortcuts), surface_(surface)
{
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
    view_.Fonts = fonts_.get();
    presenter_ = std::make_unique<LumPresenter>(*this);
    mouse_ = std::make_unique<LumMouseGestures>(*this);
    loop_ = std::make_unique<LumReadingLoop>(*this, *clock_, *pump_);
    statsTimer_ = std::make_unique<LumTimer>([this] { StatisticsBeat(); }, *clock_);
    screenSaver_ = std::make_unique<LumScreenSaver>();
    priority_ = std::make_unique<LumProcessPriority>();

    timing_.freq = std::max<int64_t>(1, clock_->Frequency());
    timing_.tickInterval = timing_.freq;
    speedMeter_.SetFrequency(timing_.freq);
    speedMeter_.Reset(clock_->Now());

    view_.OnGaugeRepaint = [this] { AnchorMoved(); };
    view_.OnSpeedMeterReset = [this] { speedMeter_.Reset(clock_->Now()); };
    const QSize size = surface_.DeviceSize();
    view_.Width = size.width();
    view_.Height = size.height();

    surface_.OnPaint = [this](const QRect& r) { PaintSurface(r); };
    surface_.OnKeyDown = [this](uint16_t key, ShiftState shift) { HandleSurfaceKey(key, shift); };
    surface_.OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { mouse_->MouseDown(b, m, p); };
    surface_.OnMouseMove = [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint p) { mouse_->MouseMove(b, m, p); };
    surface_.OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { mouse_->MouseUp(b); };
    surface_.OnMouseWheel = [this](int notches, QPoint) {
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
    auto apply = [&](LumOpt* node) {
        if (applyBookOptions)
            applyBookOptions(node);
        else
            ApplyViewOptions();
    };
    const LumBookOpenResult result =
        view_.OpenBook(path, int32_t(options_.Formatting()), options_.Proportional(), apply, progress);
    speedMeter_.Reset(clock_->Now());
    Invalidate();
    return result;
}

void LumReadingView::SaveBookState()
{
    view_.SaveBookState(int32_t(options_.Formatting()), options_.Proportional());
}

void LumReadingView::CloseBook()
{
    view_.CloseBook(int32_t(options_.Formatting()), options_.Proportional());
    Invalidate();
}

bool LumReadingView::BookShown() const
{
    return view_.Text() != nullptr && view_.UnitIndex().size() >= 2;
}

uint32_t LumReadingView::TextStart() const
{
    return BookShown() ? view_.UnitIndex().front() : 0;
}

uint32_t LumReadingView::TextEnd() const
{
    return BookShown() ? view_.UnitIndex().back() : 0;
}

// --- Options -----------------------------------------------------------------------

void LumReadingView::OptionsChanged()
{
    const int64_t freq = timing_.freq;
    if (options_.SpeedConstant())
        timing_.tickInterval = LumScrollMath::ConstantInterval(freq, options_.Lps());
    else
        ComputeVariableInterval();
    view_.SuperScrollLimit = freq / std::max(1, options_.SuperScrollThreshold());
    const bool running = options_.AutoScrollRunning();
    view_.AutoScrollRunning = running;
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
    if (view_.AutoMode == LumAutoMode::Wave)
        return false;
    const int s = presenter_->SurfaceCount();
    const int a = view_.A;
    switch (level) {
    case 1:
        return s >= 2 && (a == 2 || a == 4);
    case 2:
        return s >= 3 && a == 3;
    case 3:
        return s >= 4 && a == 4;
    default:
        return level == 0;
    }
}

bool LumReadingView::AntiFlickerLevelEnabled(int level) const
{
    if (view_.AutoMode == LumAutoMode::Wave)
        return false;
    const int s = presenter_->SurfaceCount();
    const int a = view_.A;
    switch (level) {
    case 0:
        return true;
    case 1:
    case 2:
        return s >= 2 && a >= 2;
    case 3:
        return s >= 2 && a >= 3;
    case 4:
        return s >= 2 && a == 4;
    default:
        return false;
    }
}

bool LumReadingView::DirectXRunning() const
{
    return presenter_->DirectRunning();
}

bool LumReadingView::ApplyLevelRules()
{
    // A chosen level that can no longer be shown falls back to
    // "Disabled"; the setter's layout event then applies everything again.
    const int superScroll = options_.EffectiveSuperScroll();
    const int antiFlicker = options_.EffectiveAntiFlicker();
    bool changed = false;
    if (superScroll != 0 && !SuperScrollLevelEnabled(superScroll)) {
        options_.BeginUpdate();
        options_.SetSuperScroll(0);
        changed = true;
    }
    if (antiFlicker != 0 && !AntiFlickerLevelEnabled(antiFlicker)) {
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
    if (options_.EffectiveScrollMode() == ScrollMode::DirectX) {
        if (!presenter_->DirectRunning())
            presenter_->StartDirect();
    } else if (presenter_->DirectRunning()) {
        presenter_->StopDirect();
    }
    view_.DirectXActive = presenter_->DirectRunning();
    LumLayoutOptions::Copy(options_, view_);
    if (ApplyLevelRules())
        return;
    SuspendAutoScroll([this] {
        const QSize size = surface_.DeviceSize();
        view_.Width = size.width();
        view_.Height = size.height();
        presenter_->FitSurfaces();
        view_.ApplyMetrics();
        Invalidate();
    });
}

void LumReadingView::SuspendAutoScroll(const std::function<void()>& rebuild)
{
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
    if (clearSelection && view_.SelFirst != nullptr) {
        view_.ClearSelection();
        Invalidate();
    }
}

void LumReadingView::SurfaceResized()
{
    SuspendAutoScroll([this] {
        const QSize size = surface_.DeviceSize();
        view_.Width = size.width();
        view_.Height = size.height();
        presenter_->FitSurfaces();
        view_.ApplyMetrics();
        Invalidate();
    });
}

void LumReadingView::ChangeTextFormatting(bool down)
{
    options_.BeginUpdate();
    if (down) {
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
    presenter_->InvalidateFrames();
    surface_.update();
}

void LumReadingView::PresentMove(int d, LumMoveKind kind, const QRect& rect)
{
    presenter_->PresentMove(d, kind, rect);
}

void LumReadingView::AnchorMoved()
{
    if (!inPageDown_)
        measureArmed_ = false;
    if (OnGaugeRepaint)
        OnGaugeRepaint();
}

void LumReadingView::AnchorFirst(int d)
{
    if (LumRenderParagObject* u = view_.FirstUnit()) {
        LumRenderLineObject* l = u->FirstLine();
        view_.Anchor(l, l->Y + d);
    }
}

void LumReadingView::MoveText(int d, double seconds)
{
    if (d != 0) {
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
    const bool crop = view_.Crop;
    if (crop) {
        // The band the text enters through is drawn without cropping, so
        // the partly visible line there scrolls in whole.
        const int band = std::clamp(view_.EndGap + 2 * view_.LineIntervalAdj + view_.LineBox, 0, view_.Height);
        const QRect rect = d > 0 ? QRect(0, 0, view_.Width, band) : QRect(0, view_.Height - band, view_.Width, band);
        presenter_->PresentMove(0, LumMoveKind::Step, rect);
    }
    const int64_t total = std::abs(int64_t(d));
    const int direction = d > 0 ? 1 : -1;
    const int64_t span = std::max<int64_t>(1, int64_t(seconds * double(timing_.freq)));
    const int64_t start = clock_->Now();
    int64_t done = 0;
    while (done < total) {
        const int64_t elapsed = clock_->Now() - start;
        const int64_t s = elapsed >= span ? total : int64_t(std::floor(double(elapsed) / double(span) * double(total) + 0.5));
        if (s != done) {
            if (!view_.CanMove(direction > 0))
                break;
            presenter_->PresentMove(int(direction * (s - done)), LumMoveKind::Step, QRect());
            done = s;
            continue;
        }
        // Sleep, handling input, until the next row is due.
        const int64_t next = start + int64_t(std::ceil((double(done) + 0.5) * double(span) / double(total)));
        pump_->WaitForEvents(std::max(next, clock_->Now() + 1));
    }
    if (crop)
        Invalidate();
}

void LumReadingView::PageDown()
{
    if (measureArmed_)
        MeasureManualSpeed();
    const int d = LumMoveDistances::PageDown(view_);
    inPageDown_ = true;
    MoveText(d, kPageSeconds);
    inPageDown_ = false;
    measureArmed_ = true;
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
    const bool placing = view_.PlacingEnabled;
    view_.PlacingEnabled = false;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const int d = LumMoveDistances::LineDown(view_);
        AnchorFirst(d);
        sum += d;
    }
    AnchorFirst(-sum);
    view_.PlacingEnabled = placing;
    MoveText(sum, kLineSeconds);
}

void LumReadingView::WheelUp(int n)
{
    const bool placing = view_.PlacingEnabled;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        pump_->ProcessPending();
        view_.PlacingEnabled = false;
        const int d = LumMoveDistances::LineUp(view_);
        AnchorFirst(d);
        sum += d;
        view_.PlacingEnabled = placing;
    }
    view_.PlacingEnabled = false;
    AnchorFirst(-sum);
    view_.PlacingEnabled = placing;
    MoveText(sum, kLineSeconds);
}

void LumReadingView::ShowAt(uint32_t position, int y)
{
    // A jump: the wave starts afresh at the new place.
    view_.GoTo(position, y);
    view_.WavePos = view_.WaveGap = 0;
    if (LumRenderParagObject* u = view_.FirstUnit())
        view_.Anchor(u->FirstLine(), u->FirstLine()->Y);
    Invalidate();
}

void LumReadingView::GoHome()
{
    if (!BookShown())
        return;
    AddBookmarkHere();
    const int y = view_.Height / 4;
    view_.GoTo(TextStart(), y);
    view_.WavePos = view_.WaveGap = 0;
    view_.GoTo(TextStart(), y);
    Invalidate();
}

void LumReadingView::GoEnd()
{
    if (!BookShown())
        return;
    AddBookmarkHere();
    const uint32_t last = TextEnd() - 1;
    view_.GoTo(last, view_.EndGap);
    const LumRenderParagObject* u = view_.LastUnit();
    const int a = u != nullptr ? u->LastLine()->Y + u->LastLine()->BoxBottom : 0;
    const int y = 3 * view_.Height / 4 - a;
    view_.GoTo(last, y);
    view_.WavePos = view_.WaveGap = 0;
    view_.GoTo(last, y);
    Invalidate();
}

void LumReadingView::GoToPercent(double percent)
{
    const uint32_t start = TextStart();
    const uint32_t end = TextEnd();
    if (!BookShown() || start >= end || !(percent >= 0.0 && percent <= 100.0))
        return;
    const double span = double(end - start - 1);
    ShowAt(start + uint32_t(std::floor(percent * span * 0.01)), 0);
}

int LumReadingView::PositionPermille() const
{
    if (!BookShown())
        return -1;
    if (!view_.ScreenLines.empty()) {
        const double start = TextStart();
        const double span = double(TextEnd()) - start;
        const double at = double(view_.ScreenLines.front().Line->TextStart) - start;
        return span > 0 ? int(std::floor(1000.0 * at / span + 0.5)) : 0;
    }
    const LumRenderParagObject* u = view_.FirstUnit();
    return u != nullptr && u->FirstLine()->Y < 1 ? 1000 : 0;
}

uint32_t LumReadingView::ReadingPosition() const
{
    if (!view_.ScreenLines.empty())
        return view_.ScreenLines.front().Line->TextStart;
    const LumRenderParagObject* u = view_.FirstUnit();
    return u != nullptr && u->FirstLine()->Y < 1 ? TextEnd() : TextStart();
}

void LumReadingView::CopySelection()
{
    LumClipboard::SetText(LumSelection::SelectionText(view_));
}

void LumReadingView::HandleSurfaceKey(uint16_t key, ShiftState shift)
{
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
    case SurfaceCommand::None: break;
    }
}

// --- Bookmarks ---------------------------------------------------------------------

uint32_t LumReadingView::CurrentOffset() const
{
    if (!view_.ScreenLines.empty())
        return view_.ScreenLines.front().Line->TextStart;
    if (!view_.Units.empty())
        return TextEnd() - 1;
    return TextStart();
}

void LumReadingView::AddBookmarkHere()
{
    const uint32_t p = CurrentOffset();
    if (p == 0 || view_.Text() == nullptr)
        return;
    view_.Book.Bookmarks().AddBookmark(int32_t(p), LumBookmarkExcerpt::Read(*view_.Text(), p, TextEnd()));
}

void LumReadingView::JumpToBookmark(int32_t offset)
{
    if (!BookShown())
        return;
    ShowAt(uint32_t(std::max(0, offset)), 0);
}

void LumReadingView::NextBookmark()
{
    const int64_t c = CurrentOffset();
    if (c <= 0)
        return;
    std::vector<int32_t> offsets;
    for (const auto& b : view_.Book.Bookmarks().Items())
        offsets.push_back(b.offset);
    for (int32_t offset : offsets) {
        if (offset <= c)
            continue;
        JumpToBookmark(offset);
        if (CurrentOffset() != c)
            return;
    }
}

void LumReadingView::PreviousBookmark()
{
    const int64_t c = CurrentOffset();
    if (c <= 0)
        return;
    std::vector<int32_t> offsets;
    for (const auto& b : view_.Book.Bookmarks().Items())
        offsets.push_back(b.offset);
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
        if (*it >= c)
            continue;
        JumpToBookmark(*it);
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
    options_.SetAutoScrollRunning(running);
    options_.FireViewReset(running);
    Invalidate();
}

void LumReadingView::FasterScroll()
{
    if (options_.SpeedConstant()) {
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
    for (const auto& node : view_.ScreenLines) {
        for (const auto& w : node.Line->Words)
            chars += int64_t(w.Text.size());
        chars += 2;
    }
    return chars;
}

int LumReadingView::AdvanceOfA()
{
    LumFont* font = view_.Font();
    return font != nullptr ? font->CharWidth(u'A') : 0;
}

int64_t LumReadingView::FallbackChars()
{
    return LumScrollMath::FallbackChars(view_.Width, AdvanceOfA());
}

void LumReadingView::ComputeVariableInterval()
{
    int64_t rows = 0;
    if (!view_.ScreenLines.empty()) {
        const LumRenderLineObject* first = view_.ScreenLines.front().Line;
        const LumRenderLineObject* last = view_.ScreenLines.back().Line;
        rows = int64_t(last->Y) + last->Pitch - first->Y;
    }
    timing_.tickInterval = LumScrollMath::VariableInterval(timing_.freq, options_.Cps(), ScreenCharacters(), rows,
        FallbackChars(), view_.FontMetrics().height);
}

void LumReadingView::MeasureManualSpeed()
{
    const double t = double(clock_->Now() - timing_.pageStart) / double(timing_.freq);
    if (t <= 0)
        return;
    int64_t chars = ScreenCharacters();
    if (chars == 0)
        chars = FallbackChars();
    const int64_t lps = int64_t(std::floor(view_.Height / t + 0.5));
    const int64_t cps = int64_t(std::floor(double(chars) / t + 0.5));
    if (lps >= kSpeedMin && lps <= kSpeedMax && cps >= kSpeedMin && cps <= kSpeedMax)
        manual_ = LumManualSpeed{int(lps), int(cps), true};
}

void LumReadingView::ScrollStep()
{
    ++timing_.steps;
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
    if (!options_.SpeedConstant()) {
        chars = ScreenCharacters();
        if (chars == 0)
            chars = FallbackChars();
    }
    timing_.pageTime =
        LumScrollMath::PageTime(options_.SpeedConstant(), view_.Height, options_.Lps(), options_.Cps(), chars);
}

void LumReadingView::StatisticsBeat()
{
    if (++timing_.beats < kSamplesPerStatistic)
        return;
    timing_.stepsPerHalfSecond = timing_.steps;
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
    loop_->Run();
}

void LumReadingView::EndMainLoop()
{
    loop_->End();
}
