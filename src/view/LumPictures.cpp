/*
 * Draws the main window's picture set at one pixel ratio and hands it out: tool images,
 * seven-segment digits, punctuation, a blank and the two speed buttons. Build redraws every
 * picture at ratio_. The constructor calls it, and so does SetPixelRatio when the ratio really
 * changes. Each picture starts from NewImage, which sizes it in device pixels and records the
 * ratio, so all painting works in logical pixels. Digit maps a character to its image, and
 * DigitsWidth and DrawDigits lay those images side by side by their logical widths.
 */
#include "view/LumPictures.h"

#include "view/LumToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// The gauge's green and the faint trace of the unlit segments.
const QColor kLit(0x00, 0xE0, 0x00);
// An alpha of 0x16 out of 255 leaves only a faint trace of the unlit segments.
const QColor kUnlit(0x00, 0xE0, 0x00, 0x16);

// Segment geometry of a digit, in logical pixels.
constexpr qreal kThickness = 3.0;
// kGap shortens each segment at both ends, so neighbouring segments do not touch at the corners.
constexpr qreal kGap = 0.7;
constexpr qreal kLeft = 3.0;
constexpr qreal kRight = 12.5;
constexpr qreal kTop = 2.5;
constexpr qreal kMiddle = 14.0;
constexpr qreal kBottom = 25.5;
// The digits lean a little, like those of a clock radio.
constexpr qreal kSlant = 0.08;

// Segment bits a..g of the digits 0 to 9.
constexpr uint8_t kSegments[10] = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};

QImage NewImage(int width, int height, qreal ratio)
{
    // Rounding up keeps the last logical column. For example, a width of 15 at ratio 1.25 gives
    // ceil(18.75) = 19 device pixels.
    QImage image(int(std::ceil(width * ratio)), int(std::ceil(height * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // ARGB32 images start uninitialised, so they are cleared to transparent before anything is
    // drawn.
    image.fill(Qt::transparent);
    return image;
}

QPolygonF Horizontal(qreal x0, qreal x1, qreal y)
{
    const qreal h = kThickness / 2;
    x0 += kGap;
    x1 -= kGap;
    // Each segment is a hexagon with pointed ends on the line y, reaching half the thickness above
    // and below it.
    return QPolygonF({{x0, y}, {x0 + h, y - h}, {x1 - h, y - h}, {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}});
}

QPolygonF Vertical(qreal x, qreal y0, qreal y1)
{
    const qreal h = kThickness / 2;
    y0 += kGap;
    y1 -= kGap;
    // This is the same hexagon turned upright, with its points on the column x.
    return QPolygonF({{x, y0}, {x + h, y0 + h}, {x + h, y1 - h}, {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}});
}

// Leans a shape about the digit's vertical centre.
QTransform Slant()
{
    // The transform gives x' = x - kSlant * y + kSlant * 14. At y = 14 nothing moves, the top (y =
    // 0) shifts 1.12 to the right and the bottom (y = 28) shifts 1.12 to the left.
    return QTransform(1, 0, -kSlant, 1, kSlant * LumPictures::kDigitHeight / 2, 0);
}

QImage SevenSegment(uint8_t bits, qreal ratio)
{
    // Segments are listed in bit order: top, upper right, lower right, bottom, lower left, upper
    // left, middle. Digit 1 (0b0000110) therefore lights bits 1 and 2, the two right-hand
    // segments.
    const QPolygonF segments[7] = {
        Horizontal(kLeft, kRight, kTop),    Vertical(kRight, kTop, kMiddle),   Vertical(kRight, kMiddle, kBottom),
        Horizontal(kLeft, kRight, kBottom), Vertical(kLeft, kMiddle, kBottom), Vertical(kLeft, kTop, kMiddle),
        Horizontal(kLeft, kRight, kMiddle),
    };
    QImage image = NewImage(LumPictures::kDigitWidth, LumPictures::kDigitHeight, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(Slant());
    p.setPen(Qt::NoPen);
    for (int s = 0; s < 7; ++s) {
        // All seven segments are always painted, with the unlit ones in the faint colour.
        p.setBrush((bits >> s) & 1 ? kLit : kUnlit);
        p.drawPolygon(segments[s]);
    }
    return image;
}

// Square dots at the given heights, centred in a punctuation-wide image.
QImage Dots(std::initializer_list<qreal> centres, qreal ratio)
{
    QImage image = NewImage(LumPictures::kPunctuationWidth, LumPictures::kDigitHeight, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(Slant());
    p.setPen(Qt::NoPen);
    p.setBrush(kLit);
    for (const qreal y : centres)
        p.drawRect(QRectF(1.5, y - 1.5, kThickness, kThickness));
    return image;
}

QImage Percent(qreal ratio)
{
    QImage image = NewImage(LumPictures::kPercentWidth, LumPictures::kDigitHeight, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(Slant());
    // Two box outlines and a diagonal stroke form the sign. The stroke is 0.6 thinner than a
    // segment.
    p.setPen(QPen(kLit, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 4.0, 4.5, 6.0));
    p.drawRect(QRectF(10.5, 16.5, 4.5, 6.0));
    p.setPen(QPen(kLit, kThickness - 0.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(3.0, 24.5), QPointF(14.5, 3.0));
    return image;
}

// A speed button: a rounded plate with a triangle pointing up (faster) or
// down (slower), on a transparent background so that the click flash
// shows around it.
QImage SpeedButton(bool up, qreal ratio)
{
    const int w = LumPictures::kSpeedButtonWidth;
    const int h = LumPictures::kSpeedButtonHeight;
    QImage image = NewImage(w, h, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5A, 0x80, 0x80), 1.0));
    p.setBrush(QColor(0x17, 0x30, 0x30, 0xC0));
    // The half-pixel inset puts the 1-pixel outline on pixel centres inside the image.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 3.0, 3.0);
    QPolygonF triangle;
    if (up)
        triangle << QPointF(w / 2.0, 2.5) << QPointF(w - 3.5, h - 3.0) << QPointF(3.5, h - 3.0);
    else
        triangle << QPointF(3.5, 3.0) << QPointF(w - 3.5, 3.0) << QPointF(w / 2.0, h - 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(LumToolBarIcons::kAccent);
    p.drawPolygon(triangle);
    return image;
}

QPixmap DrawToolImage(int index, qreal ratio)
{
    QImage image = NewImage(LumPictures::kToolImageSize, LumPictures::kToolImageSize, ratio);
    QPainter p(&image);
    LumToolBarIcons::Draw(p, index);
    // The painter is ended before the image is turned into a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace

// A ratio of zero or less becomes 1, so NewImage never gets an empty or negative size.
LumPictures::LumPictures(qreal pixelRatio) : ratio_(pixelRatio > 0 ? pixelRatio : 1.0)
{
    Build();
}

void LumPictures::SetPixelRatio(qreal pixelRatio)
{
    // Ratios of zero or less are ignored, and an unchanged ratio skips the redraw.
    if (pixelRatio <= 0 || pixelRatio == ratio_)
        return;
    ratio_ = pixelRatio;
    Build();
}

void LumPictures::Build()
{
    for (int i = 0; i < kToolImageCount; ++i)
        tools_[size_t(i)] = DrawToolImage(i, ratio_);
    for (int d = 0; d < 10; ++d)
        digits_[size_t(d)] = SevenSegment(kSegments[d], ratio_);
    // The decimal point is one dot on the bottom segment line. The colon is two dots, at 9 and 19.
    point_ = Dots({kBottom}, ratio_);
    colon_ = Dots({9.0, 19.0}, ratio_);
    percent_ = Percent(ratio_);
    // The blank is an empty transparent image, and it only adds kBlankWidth of space.
    blank_ = NewImage(kBlankWidth, kDigitHeight, ratio_);
    faster_ = SpeedButton(true, ratio_);
    slower_ = SpeedButton(false, ratio_);
}

const QPixmap& LumPictures::Tool(int index) const
{
    // An index out of range falls back to image 0, so the array is never read out of bounds.
    if (index < 0 || index >= kToolImageCount)
        index = 0;
    return tools_[size_t(index)];
}

const QImage& LumPictures::Digit(char16_t c) const
{
    if (c >= u'0' && c <= u'9')
        return digits_[size_t(c - u'0')];
    switch (c) {
    case u'.':
        return point_;
    case u':':
        return colon_;
    case u'%':
        return percent_;
    default:
        return blank_;
    }
}

int LumPictures::DigitsWidth(std::u16string_view text) const
{
    int width = 0;
    for (const char16_t c : text)
        width += int(std::lround(Digit(c).deviceIndependentSize().width()));
    return width;
}

QImage LumPictures::DrawDigits(std::u16string_view text) const
{
    // The image is at least 1 logical pixel wide, so empty text still gives a valid image.
    QImage scratch = NewImage(std::max(DigitsWidth(text), 1), kDigitHeight, ratio_);
    QPainter p(&scratch);
    qreal x = 0;
    for (const char16_t c : text) {
        const QImage& image = Digit(c);
        // x is in logical pixels, and drawImage takes the source image's own ratio into account.
        p.drawImage(QPointF(x, 0), image);
        x += image.deviceIndependentSize().width();
    }
    return scratch;
}
