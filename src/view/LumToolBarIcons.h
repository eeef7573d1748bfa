#pragma once
// The drawings of the nine tool bar images, each on a 23 x 23 logical
// square with a transparent background. They share one pen (pale strokes
// of 1.6 pixels with round ends) and one amber accent, so the set reads as
// a whole on the tool bar's dark teal.
#include <QColor>
#include <QPainter>
#include <QPen>

namespace LumToolBarIcons {

inline const QColor kStroke{0xDC, 0xE8, 0xE4};
inline const QColor kAccent{0xF0, 0xB4, 0x3C};
inline const QColor kWarning{0xE8, 0x70, 0x5A};

// Pen widths in logical pixels; the thin one draws details inside a shape.
constexpr qreal kPenWidth = 1.6;
constexpr qreal kThinPen = 1.1;

inline QPen StrokePen(const QColor& colour, qreal width = kPenWidth)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

inline void Line(QPainter& p, qreal x0, qreal y0, qreal x1, qreal y1)
{
    p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

// Draws image `index` (0..8, see LumPictures::ToolImage) with the painter
// set up for logical coordinates; other indexes draw nothing.
void Draw(QPainter& painter, int index);

}  // namespace LumToolBarIcons
