/*
 * Paints the gauge from right to left. PaintButtons fixes the left edge d of the button column,
 * whether or not the buttons show, and the text column takes width h to its left. The percentage
 * digits end kPercentGap left of the text column. PaintButtons also stores the button rectangles
 * and whether they were painted, and MouseDown reads them, so a press is judged against the last
 * paint. Click times noted through NoteFasterClick and NoteSlowerClick become a fading grey fill,
 * through FlashLevel, on the paints that follow.
 */
#include "view/LumToolBarGauge.h"

#include "view/LumPictures.h"
#include "view/TLumToolBar.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTextColour(0x00, 0xE0, 0x00);
// The percentage ends this far left of the text column.
constexpr int kPercentGap = 10;

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Gives the image's size in logical pixels, rounded, so high-ratio digit and button images are
// placed by the area they cover on screen.
QRect Size(const QImage& image)
{
    const QSizeF s = image.deviceIndependentSize();
    return QRect(0, 0, int(std::lround(s.width())), int(std::lround(s.height())));
}

}  // namespace

LumToolBarGauge::LumToolBarGauge(const LumPictures& pictures) : pictures_(pictures) {}

int LumToolBarGauge::FlashLevel(double t)
{
    // Negative times and times from kFlashSeconds on show no flash; the negated test also turns a
    // NaN time into -1.
    if (!(t < kFlashSeconds) || t < 0)
        return -1;
    // The level falls linearly over the flash: t = 0.1 gives floor(0.1 * 5 * 256) = 128, and t = 0
    // gives 256, clamped to 255.
    return std::clamp(int(std::floor((kFlashSeconds - t) * 5 * 256)), 0, 255);
}

void LumToolBarGauge::Paint(QPainter& painter, const QSize& size, const QFont& font, const LumGaugeState& state,
    const LumGaugeTexts::ColumnLabels& labels, double now)
{
    painter.fillRect(QRect(QPoint(0, 0), size), TLumToolBar::Colour());
    const int d = PaintButtons(painter, size, state.autoScroll, now);

    const QFontMetrics fm(font);
    // The text column is as wide as the widest of this sample speed text and the three speed
    // labels.
    int h = fm.horizontalAdvance(QStringLiteral("000 - 000"));
    for (const std::u16string* label : {&labels.speedConst, &labels.speedVar, &labels.speedReal})
        h = std::max(h, fm.horizontalAdvance(Q(*label)));
    PaintColumn(painter, size, font, d - h, d, LumGaugeTexts::ChooseColumn(state.column, labels));

    if (state.permille < 0)
        return;
    QImage digits = pictures_.DrawDigits(LumGaugeTexts::Percent(state.permille));
    // Only the digit image is mirrored; where it is placed does not change.
    if (state.teleprompter)
        digits = digits.mirrored(true, false);
    const int right = d - h - kPercentGap;
    painter.drawImage(QPoint(right - Size(digits).width(), 1), digits);
}

int LumToolBarGauge::PaintButtons(QPainter& painter, const QSize& size, bool autoScroll, double now)
{
    const QRect fasterSize = Size(pictures_.Faster());
    const QRect slowerSize = Size(pictures_.Slower());
    const int c = std::max(fasterSize.width(), slowerSize.width());
    // Leaves the widest button plus 6 pixels at the right, because the buttons are placed 4 pixels
    // right of d.
    const int d = size.width() - c - 6;
    buttonsShown_ = false;
    if (!autoScroll) {
        // Pushing both click times back while the buttons are hidden keeps an old flash from
        // showing again when auto scroll is turned back on.
        fasterAt_ = slowerAt_ = now - kNoClick;
        return d;
    }
    fasterRect_ = fasterSize.translated(d + 4, 1);
    // Faster sits one pixel below the top edge and Slower one pixel above the bottom edge.
    slowerRect_ = slowerSize.translated(d + 4, size.height() - 1 - slowerSize.height());
    const struct {
        QRect rect;
        double clickedAt;
        const QImage& image;
    } buttons[] = {{fasterRect_, fasterAt_, pictures_.Faster()}, {slowerRect_, slowerAt_, pictures_.Slower()}};
    for (const auto& button : buttons) {
        const int level = FlashLevel(now - button.clickedAt);
        if (level >= 0)
            painter.fillRect(button.rect, QColor(level, level, level));
        painter.drawImage(button.rect.topLeft(), button.image);
    }
    buttonsShown_ = true;
    return d;
}

void LumToolBarGauge::PaintColumn(QPainter& painter, const QSize& size, const QFont& font, int left, int right,
    const LumGaugeTexts::Column& column)
{
    using LumGaugeTexts::ColumnKind;
    if (column.kind == ColumnKind::None)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(kTextColour);
    const QFontMetrics fm(font);
    const int width = right - left;
    const int lineHeight = fm.height();
    const QRect top(left, 0, width, lineHeight);
    const QRect bottom(left, size.height() - lineHeight, width, lineHeight);
    switch (column.kind) {
    case ColumnKind::PageTimeLeft:
        // This kind shows only its bottom text, centred over the whole height.
        painter.drawText(QRect(left, 0, width, size.height()), Qt::AlignCenter, Q(column.bottom));
        break;
    case ColumnKind::ManualSpeed: {
        // Right-aligned to the column's right edge, whatever its width.
        const QRect wideTop(0, top.y(), right, lineHeight);
        const QRect wideBottom(0, bottom.y(), right, lineHeight);
        painter.drawText(wideTop, Qt::AlignRight | Qt::AlignVCenter, Q(column.top));
        painter.drawText(wideBottom, Qt::AlignRight | Qt::AlignVCenter, Q(column.bottom));
        break;
    }
    default:
        painter.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter, Q(column.top));
        painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter, Q(column.bottom));
        break;
    }
    painter.restore();
}

LumToolBarGauge::Click LumToolBarGauge::MouseDown(QPoint pos, int64_t stepsPerHalfSecond, bool bookShown) const
{
    // While the buttons are painted and steps are made, a press beside them returns None; it does
    // not open the go-to-percent dialog.
    if (stepsPerHalfSecond > 0 && buttonsShown_) {
        if (fasterRect_.contains(pos))
            return Click::Faster;
        if (slowerRect_.contains(pos))
            return Click::Slower;
        return Click::None;
    }
    return bookShown ? Click::GoToPercent : Click::None;
}
