/*
 * Paints the title scroller into an off-screen image at the device's pixel ratio, so the
 * teleprompter mode can mirror everything in one step before the image is copied to the painter.
 * Paint draws the time digits at the right and counts the width they take. PaintFacts gets that
 * reserve, measures the labels and values, and lets LumTitleColumns::Arrange decide how many
 * columns fit and how wide. It then asks each column's LumTitleSlide for its offset at `now`. The
 * two slides keep their cycle start between calls, so each paint carries on the motion of the one
 * before.
 */
#include "view/LumTitleScroller.h"

#include "view/LumPictures.h"
#include "view/LumTitleColumns.h"
#include "view/TLumToolBar.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kValueColour(0x00, 0xE0, 0x00);
const QColor kLabelColour(0xDC, 0xE8, 0xE4);
// The time ends this far from the right edge; the facts start this far
// from the left one.
constexpr int kEdge = 10;
constexpr int kLabelIndent = 8;
constexpr int kRoomSlack = 20;

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// A value's width: its extent plus 2.
int ValueWidth(const QFontMetrics& fm, const std::u16string& text)
{
    return fm.horizontalAdvance(Q(text)) + 2;
}

void DrawValue(QPainter& p, const QRect& cell, const std::u16string& text, int shift)
{
    p.save();
    p.setClipRect(cell);
    p.setPen(kValueColour);
    // The +1 uses one of the 2 pixels ValueWidth adds. The clip keeps a shifted or too-wide value
    // out of its neighbours, and save and restore keep the clip and pen from reaching the next
    // drawing.
    p.drawText(QPoint(cell.left() + 1 + shift, cell.top() + p.fontMetrics().ascent()), Q(text));
    p.restore();
}

}  // namespace

LumTitleScroller::LumTitleScroller(const LumPictures& pictures) : pictures_(pictures) {}

void LumTitleScroller::Paint(QPainter& painter, const QSize& size, const QFont& font, const LumTitleState& state,
    double now)
{
    // A painter without a device is treated as ratio 1.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    QImage picture(size * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(TLumToolBar::Colour());
    QPainter p(&picture);
    p.setFont(font);
    // This becomes kEdge plus the digits' width when a time shows, and stays kEdge when none does.
    int reserved = kEdge;
    if (!state.timeText.empty()) {
        const QImage digits = pictures_.DrawDigits(state.timeText);
        const int w = pictures_.DigitsWidth(state.timeText);
        p.drawImage(QPoint(size.width() - kEdge - w, 1), digits);
        reserved += w;
    }
    if (state.bookShown)
        PaintFacts(p, size, font, state, reserved, now);
    p.end();
    // Mirrored as one picture, the digits included, like the text.
    if (state.teleprompter)
        picture = picture.mirrored(true, false);
    painter.drawImage(QPoint(0, 0), picture);
}

void LumTitleScroller::PaintFacts(QPainter& p, const QSize& size, const QFont& font, const LumTitleState& state,
    int reserved, double now)
{
    const QFontMetrics fm(font);
    const auto label = [&](int i) { return fm.horizontalAdvance(Q(state.labels[size_t(i)])); };
    const auto value = [&](int i) { return ValueWidth(fm, state.values[size_t(i)]); };
    const int lw1 = std::max(label(FileName), label(FileSize));
    const int vw1 = std::max(value(FileName), value(FileSize));
    const int lw2 = std::max(label(Author), label(Title)) + kLabelIndent;
    const int vw2 = std::max(value(Author), value(Title));
    const int h = fm.height();
    // Example: a 600-pixel box with 70-pixel digits gives reserved 80 and room 600 - 80 - 20 =
    // 500.
    const LumTitleColumns columns = LumTitleColumns::Arrange(lw1, vw1, lw2, vw2, size.width() - reserved - kRoomSlack);
    if (columns.shown == 0)
        return;
    const QRect row1(0, 2, 0, h);
    // The second row starts under the first and is cut at the box's bottom, so in a box shorter
    // than two lines it is less than a line high.
    const QRect row2(0, h + 2, 0, std::min(2 * h + 2, size.height()) - (h + 2));
    const auto cell = [](const QRect& row, int x, int w) { return QRect(x, row.top(), w, row.height()); };

    p.setPen(kLabelColour);
    const int value1 = kEdge + lw1;
    p.drawText(cell(row1, kEdge, lw1), Qt::AlignLeft | Qt::AlignTop, Q(state.labels[FileName]));
    p.drawText(cell(row2, kEdge, lw1), Qt::AlignLeft | Qt::AlignTop, Q(state.labels[FileSize]));
    // There is one offset per column, taken from the column's widest value, so both rows of a
    // column move on the same cycle.
    const int slide1 = slide1_.Offset(columns.valueWidth1, vw1, now, state.scrollTitle);
    for (const auto& [row, fact] : {std::pair{row1, FileName}, std::pair{row2, FileSize}}) {
        // Each value stops where its own end shows. In a 100-pixel column with a slide of -45, a
        // 160-pixel value shifts -45, a 130-pixel one only -30, and one that fits stays at 0.
        const int shift = LumTitleSlide::ValueShift(columns.valueWidth1, value(fact), slide1);
        DrawValue(p, cell(row, value1, columns.valueWidth1), state.values[size_t(fact)], shift);
    }
    if (columns.shown < 2)
        return;
    const int label2 = value1 + columns.valueWidth1;
    p.setPen(kLabelColour);
    // lw2 includes the indent, so the label starts after the indent and its cell is narrowed by
    // the same amount.
    p.drawText(cell(row1, label2 + kLabelIndent, lw2 - kLabelIndent), Qt::AlignLeft | Qt::AlignTop,
        Q(state.labels[Author]));
    p.drawText(cell(row2, label2 + kLabelIndent, lw2 - kLabelIndent), Qt::AlignLeft | Qt::AlignTop,
        Q(state.labels[Title]));
    const int value2 = label2 + lw2;
    const int slide2 = slide2_.Offset(columns.valueWidth2, vw2, now, state.scrollTitle);
    for (const auto& [row, fact] : {std::pair{row1, Author}, std::pair{row2, Title}}) {
        const int shift = LumTitleSlide::ValueShift(columns.valueWidth2, value(fact), slide2);
        DrawValue(p, cell(row, value2, columns.valueWidth2), state.values[size_t(fact)], shift);
    }
}
