/*
 * Draws each bookmark-window image on a transparent pixmap of 23 logical pixels at the requested
 * device pixel ratio, using the main tool bar's pen helpers and colours. The drawer is picked by
 * index from a table whose order follows the Image enum.
 */
#include "view/LumBookmarkIcons.h"

#include "view/LumPictures.h"
#include "view/LumToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <array>
#include <cmath>
#include <functional>

namespace {

using LumToolBarIcons::kPenWidth;
using LumToolBarIcons::kThinPen;
using LumToolBarIcons::Line;
using LumToolBarIcons::StrokePen;

// A ribbon with a notch cut into its foot: the centre of the bottom edge rises by 0.55 of the
// width, which is 3.85 units for the usual width of 7.
void FillRibbon(QPainter& p, qreal x, qreal top, qreal w, qreal h)
{
    QPainterPath path;
    path.moveTo(x, top);
    path.lineTo(x + w, top);
    path.lineTo(x + w, top + h);
    path.lineTo(x + w / 2, top + h - w * 0.55);
    path.lineTo(x, top + h);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(LumToolBarIcons::kAccent);
    p.drawPath(path);
    // The brush is cleared so that later paths, such as the arrow head in DrawGoto, are stroked
    // and not filled.
    p.setBrush(Qt::NoBrush);
}

void Cross(QPainter& p, qreal cx, qreal cy, qreal r, const QColor& colour)
{
    p.setPen(StrokePen(colour));
    Line(p, cx - r, cy - r, cx + r, cy + r);
    Line(p, cx - r, cy + r, cx + r, cy - r);
}

void DrawSet(QPainter& p)
{
    LumToolBarIcons::Draw(p, LumPictures::AddBookmark);
}

void DrawGoto(QPainter& p)
{
    FillRibbon(p, 3.0, 2.5, 7.0, 16.0);
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    Line(p, 12.5, 11.5, 20.5, 11.5);
    QPainterPath head;
    head.moveTo(17.0, 8.0);
    head.lineTo(20.5, 11.5);
    head.lineTo(17.0, 15.0);
    p.drawPath(head);
}

void DrawCustomPosition(QPainter& p)
{
    // A percent sign over a track with a marker: a place given by number.
    p.setPen(StrokePen(LumToolBarIcons::kStroke));
    Line(p, 15.5, 2.5, 7.5, 12.5);
    p.drawEllipse(QPointF(8.0, 4.5), 2.2, 2.2);
    p.drawEllipse(QPointF(15.0, 10.5), 2.2, 2.2);
    Line(p, 2.5, 18.5, 20.5, 18.5);
    p.setPen(StrokePen(LumToolBarIcons::kAccent, kThinPen * 1.4));
    Line(p, 13.0, 15.0, 13.0, 21.5);
}

void DrawDelete(QPainter& p)
{
    FillRibbon(p, 3.0, 2.5, 7.0, 16.0);
    Cross(p, 16.5, 13.0, 3.5, LumToolBarIcons::kWarning);
}

void DrawDeleteAll(QPainter& p)
{
    // Three smaller ribbons, each 4.5 to the right of and 1.5 lower than the one before.
    for (int i = 0; i < 3; ++i)
        FillRibbon(p, 2.0 + 4.5 * i, 2.5 + 1.5 * i, 4.0, 11.0);
    Cross(p, 16.5, 15.0, 3.5, LumToolBarIcons::kWarning);
}

void DrawClose(QPainter& p)
{
    Cross(p, 11.5, 11.5, 6.0, LumToolBarIcons::kStroke);
}

}  // namespace

namespace LumBookmarkIcons {

QPixmap Picture(int index, qreal pixelRatio)
{
    // Entry order must match the Image values, from SetBookmark at 0 through Close at 5.
    static const std::array<std::function<void(QPainter&)>, kImageCount> drawers = {
        DrawSet,
        DrawGoto,
        DrawCustomPosition,
        DrawDelete,
        DrawDeleteAll,
        DrawClose,
    };
    if (index < 0 || index >= kImageCount)
        return QPixmap();
    // Rounded up so the picture covers the scaled size: a ratio of 1.5 gives ceil(34.5) = 35
    // pixels.
    const int side = int(std::ceil(kImageSize * pixelRatio));
    QPixmap picture(side, side);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawers[size_t(index)](painter);
    return picture;
}

}  // namespace LumBookmarkIcons
