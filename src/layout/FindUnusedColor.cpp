/*
 * Converts between the bitmap's blue-green-red bytes and packed Colour values, and finds the
 * lowest colour absent from a rectangle. It does this with a 2^24-bit presence table.
 * MarkEdgeColumns combines the two, picking the colour from the interior columns before painting
 * the outer ones.
 */
#include "layout/FindUnusedColor.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr Colour kColourCount = Colour(1) << 24;

// The rectangle cut to the bitmap.
LumPixelRect Inside(const LumBitmap24& bitmap, LumPixelRect rect)
{
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, bitmap.width);
    rect.bottom = std::min(rect.bottom, bitmap.height);
    return rect;
}

}  // namespace

Colour PixelColour(const LumBitmap24& bitmap, int x, int y)
{
    // Pixels are stored blue, green, red.
    const uint8_t* p = bitmap.Row(y) + size_t(x) * 3;
    // Red is the low byte and blue the high one, the reverse of the order in memory.
    return Colour(p[2]) | (Colour(p[1]) << 8) | (Colour(p[0]) << 16);
}

void SetPixelColour(LumBitmap24& bitmap, int x, int y, Colour colour)
{
    uint8_t* p = bitmap.Row(y) + size_t(x) * 3;
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
}

void FillPixels(LumBitmap24& bitmap, LumPixelRect rect, Colour colour)
{
    rect = Inside(bitmap, rect);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            SetPixelColour(bitmap, x, y, colour);
}

std::optional<Colour> FindUnusedColor(const LumBitmap24& bitmap, LumPixelRect rect)
{
    rect = Inside(bitmap, rect);
    // One bit per colour (2 MB): linear in the pixels, whatever their count.
    std::vector<uint64_t> used(kColourCount / 64, 0);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* p = bitmap.Row(y) + size_t(rect.left) * 3;
        for (int x = rect.left; x < rect.right; ++x, p += 3) {
            const Colour c = Colour(p[2]) | (Colour(p[1]) << 8) | (Colour(p[0]) << 16);
            // Each pixel sets the bit for its colour, so repeated colours cost nothing extra.
            used[c / 64] |= uint64_t(1) << (c % 64);
        }
    }
    for (size_t word = 0; word < used.size(); ++word)
        if (used[word] != ~uint64_t(0))
            return Colour(word * 64 + size_t(std::countr_one(used[word])));
    return std::nullopt;
}

bool MarkEdgeColumns(LumBitmap24& bitmap)
{
    if (bitmap.width < 1 || bitmap.height < 1)
        return false;
    // Only columns 1 to width - 2 are scanned. With a width of 2 or less the rectangle is empty,
    // so colour 0 is returned.
    const std::optional<Colour> unused = FindUnusedColor(bitmap, LumPixelRect{1, 0, bitmap.width - 1, bitmap.height});
    if (!unused)
        return false;
    FillPixels(bitmap, LumPixelRect{0, 0, 1, bitmap.height}, *unused);
    // With a width of 1, both fills paint the same column.
    FillPixels(bitmap, LumPixelRect{bitmap.width - 1, 0, bitmap.width, bitmap.height}, *unused);
    return true;
}
