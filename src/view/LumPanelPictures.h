#pragma once
// The painted buttons of the options panel: the colour swatches (the
// colour with its caption in black or white) and the font samples (the
// alphabet in the family's font and colours, antialiased as the reading
// surface draws). The pixel rules are the layout core's (LumFontSample,
// FindUnusedColor, DownsampleBitmap); this draws the letters with Qt.
//
// Sizes are in device pixels: the panel asks for its design sizes times
// the screen's pixel ratio, so the pictures stay sharp on dense screens.
#include "layout/LumBitmap24.h"
#include "settings/OptionValues.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>

class LumOptions;

namespace LumPanelPictures {

// The design sizes of a swatch and of a sample.
inline constexpr int kSwatchWidth = 97;
inline constexpr int kSwatchHeight = 13;
inline constexpr int kSampleWidth = 97;
inline constexpr int kSampleHeight = 57;

// A swatch: columns 1 .. width - 2 in the colour, the caption at (3, 0) in
// ContrastTextColor, the edge columns in a colour unused inside.
[[nodiscard]] LumBitmap24 PaintColorSwatch(Colour colour, const QString& caption, const QFont& font, int width,
    int height);

// What a font sample is drawn from.
struct SampleStyle {
    QFont font;               // at the size the work bitmap needs (factor included)
    int factor = 1;           // the antialiasing factor F, 1..4
    int kerning = 0;          // in work-bitmap pixels
    bool fixedWidth = false;  // every letter advances by the face's widest character
    Colour firstLetter = 0;
    Colour heading = 0;
    Colour text = 0;
    Colour background = 0;
};

// The supersampled work bitmap: (width - 2) x F wide, its height the
// text's rounded up to a multiple of F.
[[nodiscard]] LumBitmap24 DrawSampleText(const SampleStyle& style, int buttonWidth);
// The button's bitmap: the work bitmap reduced by F and centred on it.
[[nodiscard]] LumBitmap24 PaintFontSample(const SampleStyle& style, int width, int height);

// The style of a family's sample as the options stand: its font at F times
// its size (F from the effective antialiasing), scaled by `ratio`.
[[nodiscard]] SampleStyle StyleOf(const LumOptions& options, FontFamily family, qreal ratio);

// A button picture: the bitmap with every pixel of its bottom-left pixel's
// colour transparent, at `ratio` device pixels per pixel.
[[nodiscard]] QPixmap ButtonPixmap(const LumBitmap24& bitmap, qreal ratio);

// Conversions between the core's bitmaps and Qt images (RGB32).
[[nodiscard]] LumBitmap24 FromImage(const QImage& image);
[[nodiscard]] QImage ToImage(const LumBitmap24& bitmap);

}  // namespace LumPanelPictures
