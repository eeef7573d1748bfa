/*
 * Draws the program's pictures with QPainter in logical coordinates: the splash and about logo,
 * and the about box's button in two forms. Logo builds a background, the open book with its rays,
 * the name block and the version text, one layer over the next, so later layers cover earlier
 * ones. Button draws the button on pure red at one device pixel per logical pixel, so
 * IsTransparent can test a click position directly against it. ButtonForDrawing draws the same
 * shape antialiased on a transparent ground at the screen's pixel ratio, for display only.
 */
#include "shell/LumLogo.h"

#include "view/LumVersion.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

const QColor kPale(0xF0, 0xE6, 0xC8);
const QColor kStroke(0xDC, 0xE8, 0xE4);
const QColor kAccent(0xF0, 0xB4, 0x3C);
const QColor kRed(0xFF, 0x00, 0x00);
constexpr int kNameLargest = 19;
constexpr int kNameSmallest = 12;

// Sizes the buffer in device pixels and records the ratio, so painters still work in logical
// units. For example, 264 x 21 at ratio 1.25 gives ceil(330) by ceil(26.25), which is 330 x 27
// pixels.
QImage NewImage(int width, int height, qreal ratio, QImage::Format format)
{
    QImage image(int(std::ceil(width * ratio)), int(std::ceil(height * ratio)), format);
    image.setDevicePixelRatio(ratio);
    return image;
}

void DrawBackground(QPainter& p)
{
    // The vertical gradient runs over the full logo height, from the darker colour at the top to
    // the lighter one at the bottom.
    QLinearGradient sky(0, 0, 0, LumLogo::kLogoHeight);
    sky.setColorAt(0, QColor(0x0B, 0x24, 0x2C));
    sky.setColorAt(1, QColor(0x1F, 0x4A, 0x4E));
    p.fillRect(QRect(0, 0, LumLogo::kLogoWidth, LumLogo::kLogoHeight), sky);
    // The glow of a reading lamp behind the book.
    QRadialGradient glow(QPointF(58, 52), 62);
    glow.setColorAt(0, QColor(0xF0, 0xB4, 0x3C, 0x90));
    glow.setColorAt(1, QColor(0xF0, 0xB4, 0x3C, 0x00));
    // The glow is centred at (58, 52) with radius 62, so it spans x from -4 to 120 and y from -10
    // to 114. The 140-wide fill therefore ends where the gradient is already fully transparent,
    // and no hard edge shows.
    p.fillRect(QRect(0, 0, 140, LumLogo::kLogoHeight), glow);
}

void DrawBook(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPen pen(kStroke, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Both pages share one path with x mirrored about the spine at x = 58. Side -1 puts the left
    // page's outer edge at x 16, and side +1 puts the right page's at x 100.
    for (const int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(58, 40);
        page.cubicTo(58 + side * 12, 32, 58 + side * 30, 31, 58 + side * 42, 35);
        page.lineTo(58 + side * 42, 84);
        page.cubicTo(58 + side * 30, 80, 58 + side * 12, 81, 58, 89);
        p.fillPath(page, QColor(0xF8, 0xF0, 0xDC, 0x28));
        p.setPen(pen);
        p.drawPath(page);
        p.setPen(QPen(kAccent, 1.3, Qt::SolidLine, Qt::RoundCap));
        // Five text lines at y 45, 53, ... 77, each rising 3 pixels from the spine outwards.
        for (int line = 0; line < 5; ++line) {
            const qreal y = 45 + line * 8;
            p.drawLine(QPointF(58 + side * 8, y + 1), QPointF(58 + side * 35, y - 2));
        }
    }
    // The pen is set again because the page lines left it on the accent colour. The spine is drawn
    // after both pages so it lies over their inner edges.
    p.setPen(pen);
    p.drawLine(QPointF(58, 40), QPointF(58, 89));
    // Rays rising from the open pages.
    p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int ray = 0; ray < 5; ++ray) {
        // The angles are -60, -30, 0, 30 and 60 degrees. The x and y radii differ, so the rays fan
        // out on an ellipse; the 0 degree ray runs from (58, 20) up to (58, 13).
        const qreal angle = (-60 + ray * 30) * M_PI / 180;
        p.drawLine(QPointF(58 + 22 * std::sin(angle), 30 - 10 * std::cos(angle)),
            QPointF(58 + 30 * std::sin(angle), 30 - 17 * std::cos(angle)));
    }
}

void DrawName(QPainter& p)
{
    const QRect nameRect(108, 18, 152, 26);
    const QString nameText = QStringLiteral("Lumiscriptorium");
    QFont name(QStringLiteral("DejaVu Serif"));
    name.setBold(true);
    // The serif font the system substitutes may run wider: the name is
    // made smaller until it fits its place.
    for (int size = kNameLargest; size >= kNameSmallest; --size) {
        name.setPixelSize(size);
        if (QFontMetrics(name).horizontalAdvance(nameText) <= nameRect.width())
            break;
    }
    p.setFont(name);
    p.setPen(kPale);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, nameText);
    QFont edition(QStringLiteral("DejaVu Sans"));
    edition.setPixelSize(10);
    edition.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    p.setFont(edition);
    p.setPen(kAccent);
    p.drawText(QRect(110, 42, 150, 13), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PROFESSIONAL"));
    p.setPen(QPen(QColor(0xF0, 0xB4, 0x3C, 0x80), 1));
    // The thin rule under the name block, drawn in half-transparent accent.
    p.drawLine(110, 92, 256, 92);
}

// The button in logical pixels, on whatever ground the image has.
void DrawButton(QPainter& p, bool pressed)
{
    const QRect body(0, 0, LumLogo::kButtonWidth, LumLogo::kButtonHeight);
    QPainterPath shape;
    // Insetting by half a pixel puts the 1-pixel outline on pixel centres inside the 48 x 21 body.
    shape.addRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QLinearGradient face(0, 0, 0, LumLogo::kButtonHeight);
    face.setColorAt(0, pressed ? QColor(0x16, 0x30, 0x30) : QColor(0x3C, 0x6A, 0x68));
    face.setColorAt(1, pressed ? QColor(0x2B, 0x50, 0x50) : QColor(0x1E, 0x3E, 0x3E));
    p.fillPath(shape, face);
    p.setPen(QPen(pressed ? QColor(0x0E, 0x20, 0x20) : QColor(0x7A, 0xA0, 0x9C), 1));
    p.drawPath(shape);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPale);
    // Pressed, the face gradient is darker and the label moves one pixel right and down.
    p.drawText(body.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, QStringLiteral("OK"));
}

}  // namespace

namespace LumLogo {

QImage Logo(qreal pixelRatio)
{
    // RGB32 has no alpha; the background fills every pixel anyway.
    QImage image = NewImage(kLogoWidth, kLogoHeight, pixelRatio, QImage::Format_RGB32);
    QPainter p(&image);
    DrawBackground(p);
    DrawBook(p);
    DrawName(p);
    // The version text, on a clear background in the default font.
    p.setFont(QFont());
    p.setPen(kPale);
    // kVersionY is the top of the text; adding the ascent turns it into the baseline that drawText
    // with a point expects.
    p.drawText(QPoint(kVersionX, kVersionY + p.fontMetrics().ascent()), QString::fromUtf16(kLumVersionText));
    return image;
}

QImage Button(bool pressed)
{
    // No pixel ratio is set, so pixel (x, y) is logical point (x, y), which IsTransparent relies
    // on.
    QImage image(kButtonWidth, kButtonHeight, QImage::Format_RGB32);
    image.fill(kRed);
    QPainter p(&image);
    // No antialiasing at the outline: every pixel off the button stays
    // pure red, so the hit test is exact.
    DrawButton(p, pressed);
    return image;
}

QImage ButtonForDrawing(bool pressed, qreal pixelRatio)
{
    // Drawn afresh at the device pixels, on a clear ground; the edge may
    // blend with the logo under it.
    QImage image = NewImage(kButtonWidth, kButtonHeight, pixelRatio, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined data, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawButton(p, pressed);
    return image;
}

bool IsTransparent(const QImage& button, int x, int y)
{
    // Points outside the picture count as off the button.
    if (x < 0 || y < 0 || x >= button.width() || y >= button.height())
        return true;
    // Masking drops the alpha byte that pixel() reports, so 0xFFFF0000 compares as 0xFF0000 and is
    // treated as transparent.
    return (button.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
}

}  // namespace LumLogo
