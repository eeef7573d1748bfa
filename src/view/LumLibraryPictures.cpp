/*
 * Draws the library's tool images and book icons with QPainter into transparent pixmaps at given
 * device pixel ratios. The constructor renders each tool image at every ratio in kToolRatios into
 * one QIcon per image, so Tool hands out a ready icon. Book icons are drawn on request for each
 * new ratio and kept in one deque per kind, which the const BookIcon appends to. Coordinates are
 * logical: a 23-pixel square for tools and 16 x 14 for icons, scaled by each pixmap's ratio.
 */
#include "view/LumLibraryPictures.h"

#include <QPainter>
#include <cmath>
#include <QPainterPath>

namespace {

const QColor kStroke(0xE8, 0xEC, 0xE0);
const QColor kAccent(0xF0, 0xB0, 0x40);
const QColor kDanger(0xE8, 0x60, 0x50);

// Ratios the tool images are drawn at ahead; the icon picks the nearest
// for the screen a button shows on.
constexpr qreal kToolRatios[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// A transparent picture of `width` x `height` logical pixels with the
// device pixels of `ratio`; a painter on it draws in logical units.
QPixmap Blank(int width, int height, qreal ratio)
{
    // Rounding up covers the whole logical area at fractional ratios: 23 x 1.25 = 28.75 gives 29
    // device pixels.
    QPixmap pixmap(int(std::ceil(width * ratio)), int(std::ceil(height * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap's contents are undefined, so it is cleared before any drawing.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void DrawBook(QPainter& p, const QRectF& r, const QColor& cover)
{
    p.setPen(QPen(kStroke, 1.2));
    p.setBrush(cover);
    p.drawRect(r);
    p.drawLine(QPointF(r.left() + 3, r.top()), QPointF(r.left() + 3, r.bottom()));
}

void DrawPlusMinus(QPainter& p, bool plus)
{
    p.setPen(QPen(kAccent, 2.0));
    // The minus runs from x 14 to 21 at y 17; the plus adds a vertical bar crossing it at x 17.5.
    p.drawLine(QPointF(14, 17), QPointF(21, 17));
    if (plus)
        p.drawLine(QPointF(17.5, 13.5), QPointF(17.5, 20.5));
}

void DrawLines(QPainter& p)
{
    p.setPen(QPen(kStroke, 1.5));
    // Three text lines at y 4, 8 and 12.
    for (int y = 4; y <= 12; y += 4)
        p.drawLine(3, y, 19, y);
}

QPixmap DrawToolImage(int index, qreal ratio)
{
    constexpr int s = LumLibraryPictures::kToolImageSize;
    QPixmap pixmap = Blank(s, s, ratio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Any index outside the named images falls to the default case and gets the Close cross.
    switch (index) {
    case LumLibraryPictures::Import:
        DrawBook(p, QRectF(3.5, 6.5, 11, 14), QColor(0x50, 0x78, 0x70));
        p.setPen(QPen(kAccent, 2.0));
        p.drawLine(QPointF(18, 2), QPointF(18, 11));
        p.drawLine(QPointF(14.5, 7.5), QPointF(18, 11));
        p.drawLine(QPointF(21.5, 7.5), QPointF(18, 11));
        break;
    case LumLibraryPictures::Read:
        p.setPen(QPen(kStroke, 1.2));
        p.setBrush(QColor(0xF4, 0xF0, 0xE0));
        // Two pages share the edge at x 11.5 and spread outward, making an open book.
        p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(11.5, 7), QPointF(11.5, 19), QPointF(2, 17)}));
        p.drawPolygon(QPolygonF({QPointF(21, 5), QPointF(11.5, 7), QPointF(11.5, 19), QPointF(21, 17)}));
        break;
    case LumLibraryPictures::Delete:
    case LumLibraryPictures::DeleteAll:
        // The extra book is drawn first, so the front book covers part of it.
        if (index == LumLibraryPictures::DeleteAll)
            DrawBook(p, QRectF(7.5, 2.5, 10, 13), QColor(0x50, 0x78, 0x70));
        DrawBook(p, QRectF(3.5, 6.5, 10, 13), QColor(0x50, 0x78, 0x70));
        p.setPen(QPen(kDanger, 2.2));
        p.drawLine(QPointF(12, 12), QPointF(21, 21));
        p.drawLine(QPointF(21, 12), QPointF(12, 21));
        break;
    case LumLibraryPictures::MoreLines:
    case LumLibraryPictures::FewerLines:
        DrawLines(p);
        DrawPlusMinus(p, index == LumLibraryPictures::MoreLines);
        break;
    case LumLibraryPictures::Emblem:
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3.5, 3.5, 16, 16));
        // The letter uses the painter's default font.
        p.drawText(QRectF(3.5, 3.5, 16, 16), Qt::AlignCenter, QStringLiteral("L"));
        break;
    case LumLibraryPictures::FullScreen:
        p.setPen(QPen(kStroke, 1.5));
        p.drawRect(QRectF(3.5, 5.5, 16, 12));
        p.setPen(QPen(kAccent, 1.5));
        // Two accent corners, one at the top left and one at the bottom right, inside the frame.
        p.drawLine(QPointF(6, 8), QPointF(10, 8));
        p.drawLine(QPointF(6, 8), QPointF(6, 11));
        p.drawLine(QPointF(17, 15), QPointF(13, 15));
        p.drawLine(QPointF(17, 15), QPointF(17, 12));
        break;
    case LumLibraryPictures::Close:
    default:
        p.setPen(QPen(kStroke, 2.2));
        p.drawLine(QPointF(6, 6), QPointF(17, 17));
        p.drawLine(QPointF(17, 6), QPointF(6, 17));
        break;
    }
    return pixmap;
}

QPixmap BookIconImage(bool open, qreal ratio)
{
    QPixmap pixmap = Blank(LumLibraryPictures::kIconWidth, LumLibraryPictures::kIconHeight, ratio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x40), 1.0));
    // The open book is the one shown for the selected entry in the tree.
    if (open) {
        p.setBrush(QColor(0xFF, 0xFF, 0xF0));
        p.drawPolygon(QPolygonF({QPointF(0.5, 2), QPointF(8, 3.5), QPointF(8, 13), QPointF(0.5, 11.5)}));
        p.drawPolygon(QPolygonF({QPointF(15.5, 2), QPointF(8, 3.5), QPointF(8, 13), QPointF(15.5, 11.5)}));
    } else {
        p.setBrush(QColor(0x40, 0x60, 0xA0));
        p.drawRect(QRectF(2.5, 0.5, 11, 13));
        p.setPen(QColor(0xFF, 0xFF, 0xFF));
        p.drawLine(QPointF(5, 1), QPointF(5, 13));
    }
    return pixmap;
}

} // namespace

LumLibraryPictures::LumLibraryPictures()
{
    // Each of the 9 images is drawn at all 7 ratios into its icon.
    for (int i = 0; i < kToolImageCount; ++i)
        for (qreal ratio : kToolRatios)
            tools_[size_t(i)].addPixmap(DrawToolImage(i, ratio));
}

const QPixmap& LumLibraryPictures::BookIcon(bool selected, qreal pixelRatio) const
{
    // A ratio of zero or below is drawn as 1.
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    auto& cache = selected ? openBooks_ : books_;
    // A cached picture is reused only when its ratio equals the requested one exactly; any other
    // ratio draws and keeps a new one.
    for (const QPixmap& p : cache)
        if (p.devicePixelRatio() == ratio)
            return p;
    // A handful of screens at most: the window moves between them.
    cache.push_back(BookIconImage(selected, ratio));
    return cache.back();
}
