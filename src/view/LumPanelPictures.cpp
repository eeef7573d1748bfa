/*
 * Converts between the core's 24-bit bitmaps and Qt RGB32 images, and paints the options panel's
 * colour swatches and font samples through them. A swatch starts as the core's background bitmap.
 * Qt draws its caption, and the bitmap then goes back to the core to have its edge columns marked.
 * A font sample is drawn F times larger into a work image by DrawSampleText, reduced by
 * DownsampleBitmap and placed on the button by PaintFontSample. StyleOf builds the SampleStyle
 * from the options, and ButtonPixmap turns any finished bitmap into a pixmap whose bottom-left
 * colour is transparent.
 */
#include "view/LumPanelPictures.h"

#include "adapters/QtFontBackend.h"
#include "layout/DownsampleBitmap.h"
#include "layout/FindUnusedColor.h"
#include "layout/LumFontSample.h"
#include "layout/LumLayoutOptions.h"
#include "platform/SystemCodePage.h"
#include "settings/ContrastTextColor.h"
#include "settings/LumOptions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace LumPanelPictures {

namespace {

// The caption's place on the swatch.
constexpr int kCaptionLeft = 3;

QColor ToQColor(Colour c)
{
    // Colour keeps red in its low byte, green in the next and blue in the third, so 0x0000FF is
    // pure red here.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Text, and any role not listed, falls through to the body text colour.
Colour RoleColour(const SampleStyle& style, LumFontSample::LetterRole role)
{
    switch (role) {
    case LumFontSample::LetterRole::FirstLetter:
        return style.firstLetter;
    case LumFontSample::LetterRole::Heading:
        return style.heading;
    case LumFontSample::LetterRole::Text:
        break;
    }
    return style.text;
}

}  // namespace

LumBitmap24 FromImage(const QImage& image)
{
    // Converting first makes every scanline a row of 32-bit QRgb words, whatever the source format
    // was.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    LumBitmap24 bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            SetPixelColour(bitmap, x, y,
                Colour(qRed(line[x])) | (Colour(qGreen(line[x])) << 8) | (Colour(qBlue(line[x])) << 16));
    }
    return bitmap;
}

QImage ToImage(const LumBitmap24& bitmap)
{
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x) {
            const Colour c = PixelColour(bitmap, x, y);
            line[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        }
    }
    return image;
}

LumBitmap24 PaintColorSwatch(Colour colour, const QString& caption, const QFont& font, int width, int height)
{
    QImage image = ToImage(LumFontSample::SwatchBackground(colour, width, height));
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(ToQColor(ContrastTextColor(colour)));
        // The clip keeps the caption off columns 0 and width - 1, which MarkEdgeColumns sets
        // later. std::max keeps both rectangles from getting a negative width when the width is
        // under 4.
        const QRect inner(1, 0, std::max(width - 2, 0), height);
        painter.setClipRect(inner);
        painter.drawText(QRect(kCaptionLeft, 0, std::max(width - kCaptionLeft - 1, 0), height),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
    LumBitmap24 swatch = FromImage(image);
    // This runs after the caption is in place, so no caption pixel can overwrite the marked
    // columns.
    MarkEdgeColumns(swatch);
    return swatch;
}

LumBitmap24 DrawSampleText(const SampleStyle& style, int buttonWidth)
{
    // The same 1..4 clamp is used in PaintFontSample, so the work bitmap and its reduction always
    // agree on F.
    const int factor = std::clamp(style.factor, 1, 4);
    const QFontMetrics metrics(style.font);
    // For example, a 97-pixel button at factor 3 gives (97 - 2) * 3 = 285 work pixels.
    const int workWidth = std::max(buttonWidth - 2, 0) * factor;
    const int workHeight = LumFontSample::WorkHeight(metrics.height(), factor);
    // QImage and QPainter need at least a 1x1 image. A zero-sized result is returned further down
    // without this placeholder.
    QImage work(std::max(workWidth, 1), std::max(workHeight, 1), QImage::Format_RGB32);
    work.fill(ToQColor(style.background));
    const int widest = metrics.maxWidth();
    const auto letters = LumFontSample::PlanLetters(workWidth, style.kerning,
        [&](char16_t c) { return style.fixedWidth ? widest : metrics.horizontalAdvance(QChar(c)); });
    QPainter painter(&work);
    painter.setFont(style.font);
    for (const LumFontSample::Letter& letter : letters) {
        // Drawing stops at the first planned letter that starts at or past the work width.
        if (letter.x >= workWidth)
            break;
        painter.setPen(ToQColor(RoleColour(style, letter.role)));
        // The baseline sits at the ascent, so the tallest letters touch row 0.
        painter.drawText(QPoint(letter.x, metrics.ascent()), QString(QChar(letter.c)));
    }
    // The painter is ended before FromImage reads the pixels it wrote.
    painter.end();
    if (workWidth == 0 || workHeight == 0)
        return LumBitmap24(workWidth, workHeight);
    return FromImage(work);
}

LumBitmap24 PaintFontSample(const SampleStyle& style, int width, int height)
{
    const LumBitmap24 work = DrawSampleText(style, width);
    const LumBitmap24 sample = DownsampleBitmap(work, std::clamp(style.factor, 1, 4));
    return LumFontSample::PlaceOnButton(sample, style.background, width, height);
}

SampleStyle StyleOf(const LumOptions& options, FontFamily family, qreal ratio)
{
    const FamilyOptions& f = options.Family(family);
    SampleStyle style;
    // The factor is one more than the effective antialiasing level, so level 2 gives a factor of
    // 3.
    style.factor = int(options.EffectiveAntialiasing()) + 1;
    LumFontRequest request;
    // The stored font name is in the system ANSI code page and is decoded into a QString here.
    request.name = DecodeCodePage(SystemAnsiCodePage(), f.fontName);
    // The size in points is clamped to 1..1000 and multiplied by F before conversion. The ratio is
    // applied afterwards, so 20 pixels at ratio 1.5 become 30, and never less than 1.
    const int pixels = LumLayoutOptions::PointsToPixels(std::clamp(f.fontSize, 1, 1000) * style.factor);
    request.pixelHeight = std::max(1, int(std::lround(pixels * ratio)));
    request.bold = f.bold;
    request.italic = f.italic;
    request.underline = f.underline;
    request.strikeout = f.strikeout;
    request.fixedPitch = family == FontFamily::FixedWidth;
    style.font = QtFontBackend::MakeFont(request);
    // Kerning is scaled by the ratio and rounded, but it is not multiplied by the factor.
    style.kerning = int(std::lround(f.kerning * ratio));
    style.fixedWidth = family == FontFamily::FixedWidth;
    style.firstLetter = f.firstLetterColour;
    style.heading = f.headingColour;
    style.text = f.fontColour;
    style.background = f.background;
    return style;
}

QPixmap ButtonPixmap(const LumBitmap24& bitmap, qreal ratio)
{
    // ARGB32 gives the pixels an alpha byte that can be cleared. Every converted pixel is opaque
    // at this point.
    QImage image = ToImage(bitmap).convertToFormat(QImage::Format_ARGB32);
    if (!image.isNull()) {
        const QRgb transparent = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == transparent)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // With the ratio set, the pixmap's logical size is its pixel size divided by the ratio.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace LumPanelPictures
