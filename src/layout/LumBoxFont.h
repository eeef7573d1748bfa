#pragma once
// A deterministic font without glyph outlines: every character is a solid
// box of its advance width. It needs no platform and gives exact, known
// numbers, so the core's arithmetic can be checked and exercised anywhere.
#include "layout/LumFont.h"

#include <map>

struct LumBoxFontShape {
    int height = 20;          // ascent + descent
    int ascent = 16;
    int defaultWidth = 10;    // advance of any character not listed
    std::map<char16_t, int> widths;
    bool italic = false;
    // The box leaves this many rows free at the top and bottom of the cell.
    int inset = 2;
};

class LumBoxFont : public LumFont {
public:
    explicit LumBoxFont(LumBoxFontShape shape);
    LumFontMetrics Metrics() const override;
    bool Italic() const override { return shape_.italic; }
    int CharWidth(char16_t c) override;
    LumInkRect DrawChar(char16_t c, int x, int y, LumBitmap24& target) override;

private:
    LumBoxFontShape shape_;
    int maxWidth_ = 0;
};

// Hands out box fonts whose shape scales with the requested pixel height:
// widths and height are the base shape's, times pixelHeight / baseHeight.
class LumBoxFontFactory : public LumFontFactory {
public:
    explicit LumBoxFontFactory(LumBoxFontShape base, int basePixelHeight);
    std::unique_ptr<LumFont> Create(const LumFontRequest& request) override;

private:
    LumBoxFontShape base_;
    int basePixelHeight_;
};
