#pragma once
// The painted buttons of the options panel (colour swatches and font
// samples) are drawn with every pixel of the colour of their bottom-left
// pixel transparent. Their edge columns are painted in a colour that occurs
// nowhere inside, so only the edges let the button face through.
#include "layout/LumBitmap24.h"
#include "layout/LumPixelRect.h"
#include "settings/OptionValues.h"

#include <optional>

// The colour of one pixel of a 24-bit bitmap.
[[nodiscard]] Colour PixelColour(const LumBitmap24& bitmap, int x, int y);
void SetPixelColour(LumBitmap24& bitmap, int x, int y, Colour colour);
// Fills the part of `rect` that lies inside the bitmap.
void FillPixels(LumBitmap24& bitmap, LumPixelRect rect, Colour colour);

// The smallest colour value that no pixel of `rect` (cut to the bitmap)
// has; nothing when every one of the 2^24 colours occurs.
[[nodiscard]] std::optional<Colour> FindUnusedColor(const LumBitmap24& bitmap, LumPixelRect rect);

// Paints the first and the last column in a colour unused by the columns
// between them; leaves them as they are when there is none. Returns whether
// they were painted.
bool MarkEdgeColumns(LumBitmap24& bitmap);
