#pragma once
// The tool bar's gauge (PaintBoxToolBarGauge): the reading position in
// percent in digit images, a text column with the speed, the time to the
// next page turn or the measured reading speed, and, while auto scroll
// runs, a column with the "faster" and "slower" buttons that flash for a
// fifth of a second when clicked.
#include "view/LumGaugeTexts.h"

#include <QFont>
#include <QRect>

class LumPictures;
class QPainter;

struct LumGaugeState {
    LumGaugeTexts::ColumnInputs column;
    bool autoScroll = false;  // ToolButtonScroll is down
    int permille = -1;        // -1: no book shown
    bool teleprompter = false;
};

class LumToolBarGauge {
public:
    static constexpr double kFlashSeconds = 0.2;
    // A click time this far in the past shows no flash.
    static constexpr double kNoClick = 10.0;

    enum class Click { None, Faster, Slower, GoToPercent };

    explicit LumToolBarGauge(const LumPictures& pictures);

    // Paints the whole gauge of `size` at `now` seconds on the clock.
    void Paint(QPainter& painter, const QSize& size, const QFont& font, const LumGaugeState& state,
        const LumGaugeTexts::ColumnLabels& labels, double now);

    // What a press at `pos` asks for: the speed buttons while auto scroll
    // has made steps and they were painted, else the go-to-percent dialog
    // when a book is shown.
    Click MouseDown(QPoint pos, int64_t stepsPerHalfSecond, bool bookShown) const;

    void NoteFasterClick(double now) { fasterAt_ = now; }
    void NoteSlowerClick(double now) { slowerAt_ = now; }
    bool ButtonsShown() const { return buttonsShown_; }
    QRect FasterRect() const { return fasterRect_; }
    QRect SlowerRect() const { return slowerRect_; }
    // The grey level of a button's flash t seconds after its click, or -1
    // when it shows none.
    static int FlashLevel(double t);

private:
    int PaintButtons(QPainter& painter, const QSize& size, bool autoScroll, double now);
    void PaintColumn(QPainter& painter, const QSize& size, const QFont& font, int left, int right,
        const LumGaugeTexts::Column& column);

    const LumPictures& pictures_;
    double fasterAt_ = -kNoClick;
    double slowerAt_ = -kNoClick;
    QRect fasterRect_;
    QRect slowerRect_;
    bool buttonsShown_ = false;
};
