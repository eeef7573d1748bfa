/*
 * Draws the nine tool bar images with QPainter paths and lines in the icons' logical square. Draw
 * picks one drawer function by index from a fixed table and turns on antialiasing. It brackets the
 * call with save and restore, so the pens, brushes and hints a drawer sets do not reach the
 * caller. Most drawers use the header's pen helper and colours, and Ribbon gives the shared
 * bookmark shape. Each drawer that fills a shape clears the brush again afterwards.
 */
#include "view/LumToolBarIcons.h"

#include "view/LumPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <array>
#include <functional>

namespace {

using LumToolBarIcons::kPenWidth;
using LumToolBarIcons::kThinPen;
using LumToolBarIcons::Line;
using LumToolBarIcons::StrokePen;

// A bookmark ribbon hanging from (x, top), w wide and h long, with a notch
// at its lower end.
QPainterPath Ribbon(qreal x, qreal top, qreal w, qreal h)
{
    // The notch point lies in the middle, w * 0.55 above the lower end: for Ribbon(4, 2.5, 8, 17)
    // the ribbon ends at y 19.5 and the notch is at (8, 15.1).
    QPainterPath path;
    path.moveTo(x, top);
    path.lineTo(x + w, top);
    path.lineTo(x + w, top + h);
    path.lineTo(x + w / 2, top + h - w * 0.55);
    path.lineTo(x, top + h);
    path.closeSubpath();
    return path;
}

void DrawOpenBook(QPainter& p)
{
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    // Two mirror-image pages meet at the spine x = 11.5 between y 6.5 and 19.5 and curve out to x
    // 2 and x 21.
    QPainterPath left;
    left.moveTo(11.5, 6.5);
    left.cubicTo(8.5, 4.5, 5.0, 4.2, 2.0, 5.0);
    left.lineTo(2.0, 18.0);
    left.cubicTo(5.0, 17.2, 8.5, 17.5, 11.5, 19.5);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(11.5, 6.5);
    right.cubicTo(14.5, 4.5, 18.0, 4.2, 21.0, 5.0);
    right.lineTo(21.0, 18.0);
    right.cubicTo(18.0, 17.2, 14.5, 17.5, 11.5, 19.5);
    p.drawPath(right);
    Line(p, 11.5, 6.5, 11.5, 19.5);
    p.setPen(StrokePen(LumToolBarIcons::kAccent, kThinPen));
    // Three thin lines on each page slope down by 0.8 pixels toward the spine.
    for (const qreal y : {9.0, 12.0, 15.0}) {
        Line(p, 4.5, y - 0.6, 9.0, y + 0.2);
        Line(p, 14.0, y + 0.2, 18.5, y - 0.6);
    }
}

void DrawAutoScroll(QPainter& p)
{
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    // A page from (3, 2.5) to (14, 20.5) holds four thin lines, with an accent arrow beside it
    // pointing down.
    p.drawRoundedRect(QRectF(3.0, 2.5, 11.0, 18.0), 1.5, 1.5);
    p.setPen(StrokePen(LumToolBarIcons::kStroke, kThinPen));
    for (const qreal y : {6.5, 9.5, 12.5, 15.5})
        Line(p, 5.5, y, 11.5, y);
    p.setPen(StrokePen(LumToolBarIcons::kAccent));
    Line(p, 18.5, 4.0, 18.5, 18.5);
    QPainterPath head;
    head.moveTo(15.5, 15.0);
    head.lineTo(18.5, 19.5);
    head.lineTo(21.5, 15.0);
    p.drawPath(head);
}

void DrawTextFormatting(QPainter& p)
{
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    const std::array<qreal, 5> ends = {15.0, 15.0, 10.0, 15.0, 8.0};
    for (size_t i = 0; i < ends.size(); ++i) {
        const qreal y = 4.0 + 3.6 * qreal(i);
        Line(p, 2.5, y, ends[i], y);
    }
    // A pilcrow: the original line ends are kept.
    p.setPen(StrokePen(LumToolBarIcons::kAccent, kThinPen * 1.2));
    p.setBrush(LumToolBarIcons::kAccent);
    // The filled bowl and the two stems hang from the bar at y 9.2.
    p.drawEllipse(QRectF(15.8, 9.2, 3.2, 4.0));
    p.setBrush(Qt::NoBrush);
    Line(p, 19.0, 9.2, 19.0, 20.0);
    Line(p, 21.0, 9.2, 21.0, 20.0);
    Line(p, 17.4, 9.2, 21.2, 9.2);
}

void DrawOptions(QPainter& p)
{
    const std::array<qreal, 3> knobs = {7.0, 15.0, 10.0};
    for (size_t i = 0; i < knobs.size(); ++i) {
        // Three tracks at y 5.5, 11.5 and 17.5 each carry a knob at its x from `knobs`; the brush
        // is cleared after each knob before the next track is drawn.
        const qreal y = 5.5 + 6.0 * qreal(i);
        p.setPen(StrokePen(LumToolBarIcons::kStroke));
        Line(p, 2.5, y, 20.5, y);
        p.setPen(StrokePen(LumToolBarIcons::kAccent, kThinPen));
        p.setBrush(QColor(0x20, 0x40, 0x40));
        p.drawEllipse(QPointF(knobs[i], y), 2.4, 2.4);
        p.setBrush(Qt::NoBrush);
    }
}

void DrawBookmarks(QPainter& p)
{
    for (int i = 0; i < 3; ++i) {
        const qreal y = 3.5 + 6.0 * i;
        // Each ribbon is filled without an outline, and then the stroke pen is set again for the
        // line beside it; the middle line ends shorter, at x 16.
        p.setPen(Qt::NoPen);
        p.setBrush(LumToolBarIcons::kAccent);
        p.drawPath(Ribbon(2.5, y, 4.0, 5.5));
        p.setBrush(Qt::NoBrush);
        p.setPen(StrokePen(LumToolBarIcons::kStroke));
        Line(p, 9.0, y + 2.0, i == 1 ? 16.0 : 20.5, y + 2.0);
    }
}

void DrawMinimize(QPainter& p)
{
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    Line(p, 5.0, 18.5, 18.0, 18.5);
    p.setPen(StrokePen(LumToolBarIcons::kAccent));
    QPainterPath chevron;
    chevron.moveTo(7.0, 8.0);
    chevron.lineTo(11.5, 12.5);
    chevron.lineTo(16.0, 8.0);
    p.drawPath(chevron);
}

void DrawFullScreen(QPainter& p)
{
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    const qreal a = 3.0;
    const qreal b = 20.0;
    const qreal arm = 5.5;
    QPainterPath corners;
    // Each corner starts with moveTo, so one path holds four separate L shapes with 5.5-pixel
    // arms.
    corners.moveTo(a, a + arm);
    corners.lineTo(a, a);
    corners.lineTo(a + arm, a);
    corners.moveTo(b - arm, a);
    corners.lineTo(b, a);
    corners.lineTo(b, a + arm);
    corners.moveTo(b, b - arm);
    corners.lineTo(b, b);
    corners.lineTo(b - arm, b);
    corners.moveTo(a + arm, b);
    corners.lineTo(a, b);
    corners.lineTo(a, b - arm);
    p.drawPath(corners);
    p.setPen(StrokePen(LumToolBarIcons::kAccent, kThinPen));
    // A 7-pixel square is centred on 11.5, the middle of the corners.
    p.drawRect(QRectF(8.0, 8.0, 7.0, 7.0));
}

void DrawExit(QPainter& p)
{
    p.setPen(StrokePen(LumToolBarIcons::kWarning, kPenWidth * 1.15));
    // A power sign: an open ring with a bar through its gap.
    p.drawArc(QRectF(4.0, 4.5, 15.0, 15.0), 125 * 16, 290 * 16);
    Line(p, 11.5, 2.5, 11.5, 10.5);
}

void DrawAddBookmark(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(LumToolBarIcons::kAccent);
    p.drawPath(Ribbon(4.0, 2.5, 8.0, 17.0));
    p.setBrush(Qt::NoBrush);
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    Line(p, 17.0, 9.0, 17.0, 17.0);
    // A plus sign with 4-pixel arms is centred at (17, 13), beside the ribbon.
    Line(p, 13.0, 13.0, 21.0, 13.0);
}

}  // namespace

namespace LumToolBarIcons {

void Draw(QPainter& painter, int index)
{
    // The table is built once, on first use; a drawer's position in it is the index Draw receives.
    static const std::array<std::function<void(QPainter&)>, LumPictures::kToolImageCount> drawers = {
        DrawOpenBook, DrawAutoScroll, DrawTextFormatting, DrawOptions, DrawBookmarks,
        DrawMinimize, DrawFullScreen, DrawExit, DrawAddBookmark,
    };
    // An index out of range returns before the painter's state is touched.
    if (index < 0 || index >= int(drawers.size()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawers[size_t(index)](painter);
    painter.restore();
}

}  // namespace LumToolBarIcons
