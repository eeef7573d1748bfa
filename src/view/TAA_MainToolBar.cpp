/*
 * Paints and handles the two painted tool-bar areas, the speed gauge and the title scroller, and
 * does the work of the timer tick. Each paint gathers a snapshot of the reading view, the options
 * and the language texts in GaugeState or TitleState. It hands that snapshot, with the current
 * time, to gauge_ or title_, which do the drawing. Mouse results come back as actions that are
 * dispatched to the scroll, page and percent commands. The timer tick hides or shows the cursor
 * and the tool bar, repaints both areas and checks the alarm, with times in seconds from the
 * reading view's clock.
 */
#include "view/TAA_Main.h"

#include "adapters/LumClock.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumGaugeTexts.h"
#include "view/LumReadingView.h"
#include "view/TAA_Percent.h"
#include "view/TLumPaintBox.h"
#include "view/TLumScroll.h"
#include "view/TLumToolBar.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QToolButton>

namespace {

// The font of the painted areas: small enough for two lines in 30 pixels.
QFont ToolBarFont(const QWidget& area)
{
    // An 11-pixel font for both painted areas.
    QFont font = area.font();
    font.setPixelSize(11);
    return font;
}

}  // namespace

double TAA_Main::NowSeconds() const
{
    const LumClock& clock = reading_->Clock();
    // Divides the clock's ticks by its frequency, held at 1 or more so that a zero frequency never
    // divides. For example 5000000 ticks at 1000000 per second give 5.0 seconds.
    return double(clock.Now()) / double(std::max<int64_t>(1, clock.Frequency()));
}

void TAA_Main::BindToolBarAreas()
{
    PaintBoxToolBarGauge->OnPaint = [this](QPainter& p) { PaintGauge(p); };
    PaintBoxToolBarGauge->OnMouseDown = [this](Qt::MouseButton b, QPoint pos) { GaugeMouseDown(b, pos); };
    PaintBoxToolBarFloat->OnPaint = [this](QPainter& p) { PaintTitle(p); };
    PaintBoxToolBarFloat->OnMouseDown = [this](Qt::MouseButton b, QPoint) { TitleMouseDown(b); };
    PaintBoxToolBarFloat->OnWheel = [this](int notches) { TitleWheel(notches); };
}

// ---- The gauge -------------------------------------------------------------------------

LumGaugeState TAA_Main::GaugeState() const
{
    const LumReadingView& reading = *reading_;
    const LumScrollTiming& timing = reading.Timing();
    const double now = NowSeconds();
    // The same lower bound of 1 guards the timing's own frequency.
    const double freq = double(std::max<int64_t>(1, timing.freq));
    LumGaugeState state;
    LumGaugeTexts::ColumnInputs& c = state.column;
    c.sinceSpeedChange = now - speedChangedAt_;
    c.speedConstant = options_.SpeedConstant();
    c.lps = options_.Lps();
    c.cps = options_.Cps();
    c.autoScroll = reading.AutoScrollOn();
    c.pageDownMotion = options_.EffectiveAutomatical() == AutoMotion::PageDown;
    c.pageTime = timing.pageTime;
    // The time spent on the current page, in seconds. For example, a page started 3000000 ticks
    // ago at 1000000 per second gives 3.0.
    c.pageElapsed = double(reading_->Clock().Now() - timing.pageStart) / freq;
    c.stepsPerHalfSecond = timing.stepsPerHalfSecond;
    c.latePerHalfSecond = timing.latePerHalfSecond;
    c.manualValid = reading.ManualSpeed().valid;
    c.manualArmed = reading.MeasureArmed();
    c.manualLps = reading.ManualSpeed().lps;
    c.manualCps = reading.ManualSpeed().cps;
    // The top-level flag reads the Scroll button's checked state, while the column's flag reads
    // the view.
    state.autoScroll = ToolButtonScroll->isChecked();
    // The position is -1 when no book is shown.
    state.permille = reading.BookShown() ? reading.PositionPermille() : -1;
    state.teleprompter = options_.Teleprompter();
    return state;
}

void TAA_Main::PaintGauge(QPainter& painter)
{
    LumGaugeTexts::ColumnLabels labels;
    labels.speedConst = language_.LookupText("TAA_Main", "SpeedConst");
    labels.speedVar = language_.LookupText("TAA_Main", "SpeedVar");
    labels.speedReal = language_.LookupText("TAA_Main", "SpeedReal");
    labels.lps = language_.LookupText("TAA_Main", "GaugeLps");
    labels.cps = language_.LookupText("TAA_Main", "GaugeCps");
    gauge_.Paint(painter, PaintBoxToolBarGauge->size(), ToolBarFont(*PaintBoxToolBarGauge), GaugeState(), labels,
        NowSeconds());
}

void TAA_Main::GaugeMouseDown(Qt::MouseButton, QPoint pos)
{
    // The gauge decides what the click hit from the position, the steps per half second and
    // whether a book is shown; the gauge is repainted whatever it returns.
    switch (gauge_.MouseDown(pos, reading_->Timing().stepsPerHalfSecond, reading_->BookShown())) {
    case LumToolBarGauge::Click::Faster:
        FasterScroll();
        break;
    case LumToolBarGauge::Click::Slower:
        SlowerScroll();
        break;
    case LumToolBarGauge::Click::GoToPercent:
        GoToPercentDialog();
        break;
    case LumToolBarGauge::Click::None:
        break;
    }
    PaintBoxToolBarGauge->update();
}

void TAA_Main::GoToPercentDialog()
{
    // With no book there is no position to go to.
    if (!reading_->BookShown())
        return;
    const int permille = reading_->PositionPermille();
    // Permille is shown as a percent with one decimal in the user's locale; 457 shows as "45.7",
    // or "45,7" where the comma is the decimal sign.
    Percent->SetEditText(QLocale().toString(permille / 10.0, 'f', 1));
    if (Percent->exec() == QDialog::Accepted) {
        reading_->GoToPercent(Percent->Percent());
        Surface->update();
    }
}

// ---- The title scroller ------------------------------------------------------------------

LumTitleState TAA_Main::TitleState()
{
    LumTitleState state;
    LumReadingView& reading = *reading_;
    const int64_t now = reading.Clock().Now();
    // With negative time on, each paint feeds the reading position into the speed meter and shows
    // the estimated time left. Otherwise the meter is reset to now and the wall clock is shown.
    if (options_.NegativeTime() && reading.BookShown()) {
        reading.SpeedMeter().AddPosition(reading.ReadingPosition(), now);
        state.timeText = LumGaugeTexts::ReadingTimeLeft(reading.SpeedMeter().Estimate(now, reading.TextEnd()));
    } else {
        reading.SpeedMeter().Reset(now);
        const QTime time = wallClock_();
        state.timeText = LumGaugeTexts::Clock(time.hour(), time.minute());
    }
    state.bookShown = reading.BookShown();
    // The label keys follow the same order as the values at the end: file name, size, author,
    // title.
    const char* labelKeys[4] = {"Filename", "FileSize", "Author", "Title"};
    for (size_t i = 0; i < 4; ++i)
        state.labels[i] = language_.LookupText("TAA_Main", labelKeys[i]);
    state.values = {facts_.fileName, facts_.fileSize, facts_.author, facts_.title};
    state.scrollTitle = options_.ScrollTitle();
    state.teleprompter = options_.Teleprompter();
    return state;
}

void TAA_Main::PaintTitle(QPainter& painter)
{
    title_.Paint(painter, PaintBoxToolBarFloat->size(), ToolBarFont(*PaintBoxToolBarFloat), TitleState(),
        NowSeconds());
}

void TAA_Main::TitleMouseDown(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        reading_->PageDown();
        break;
    case Qt::RightButton:
        reading_->PageUp();
        break;
    case Qt::MiddleButton:
        reading_->ToggleAutoScroll();
        break;
    default:
        break;
    }
}

void TAA_Main::TitleWheel(int notches)
{
    // Over the title scroller the wheel pages: towards the user down.
    for (int i = 0; i < std::abs(notches); ++i) {
        if (notches > 0)
            reading_->PageDown();
        else
            reading_->PageUp();
    }
}

// ---- The 200 ms timer -------------------------------------------------------------------------

void TAA_Main::TimerTimeTimer()
{
    // The time is read once for the cursor rest check.
    const double now = NowSeconds();
    RestCursor(now);
    PaintBoxToolBarGauge->update();
    PaintBoxToolBarFloat->update();
    RingAlarm();
}

void TAA_Main::RestCursor(double now)
{
    // Tick returns whether to hide or show, given the cursor position, the time and whether auto
    // scroll is on.
    switch (cursorRest_.Tick(QCursor::pos(), now, reading_->AutoScrollOn())) {
    case LumCursorRest::Action::Hide:
        // cursorHidden_ keeps the pushes and pops paired, because QGuiApplication keeps a stack of
        // override cursors.
        if (!cursorHidden_) {
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
            cursorHidden_ = true;
        }
        // The tool bar hides only when the option asks for it, and the children are laid out again
        // for the freed height.
        if (options_.HideToolBar()) {
            ToolBar->hide();
            LayoutChildren();
        }
        break;
    case LumCursorRest::Action::Show:
        if (cursorHidden_) {
            QGuiApplication::restoreOverrideCursor();
            cursorHidden_ = false;
        }
        // The tool bar is shown again whenever it is hidden, whatever the option says.
        if (ToolBar->isHidden()) {
            ToolBar->show();
            LayoutChildren();
        }
        break;
    case LumCursorRest::Action::None:
        break;
    }
}

void TAA_Main::RingAlarm()
{
    const QTime time = wallClock_();
    // Check gets the wall-clock hour and minute and whether the options panel is open; a false
    // result means the alarm does not ring.
    if (!alarm_.Check(time.hour(), time.minute(), OptionsPanelOpen()))
        return;
    // Auto scroll stops before the modal message is shown.
    StopAutoScroll();
    ShowMessage(ApplicationTitle(),
        QString::fromStdU16String(alarm_.Message(language_.LookupText("TAA_Main", "AlarmClock"))));
}
