#pragma once
// How the layout core reaches the platform's text rendering. The core
// measures and draws one UTF-16 code unit at a time, as the reading surface
// has always done; a platform layer (Qt on Linux) supplies the fonts.
#include <cstdint>
#include <memory>
#include <string>

struct LumBitmap24;

struct LumFontRequest {
    std::u16string name;     // the family name as the options store it
    int pixelHeight = 16;    // character (em) height in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool fixedPitch = false; // the fixed-width family: a fixed-pitch face is required

    bool operator==(const LumFontRequest&) const = default;
};

// The pixels a drawing call may have changed: [x0, x1) x [y0, y1), empty
// when x0 >= x1 or y0 >= y1.
struct LumInkRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

struct LumFontMetrics {
    int height = 0;        // ascent + descent, pixels
    int ascent = 0;
    int maxCharWidth = 0;  // the widest advance of the face, pixels
};

class LumFont {
public:
    virtual ~LumFont() = default;
    virtual LumFontMetrics Metrics() const = 0;
    virtual bool Italic() const = 0;
    // The advance of one code unit in pixels.
    virtual int CharWidth(char16_t c) = 0;
    // Draws one code unit in white onto the 24-bit bitmap with the top of
    // its character cell at (x, y). Pixels are only ever brightened (the
    // background is transparent); everything outside the bitmap is clipped.
    // Returns the pixels it may have changed, inside the bitmap.
    virtual LumInkRect DrawChar(char16_t c, int x, int y, LumBitmap24& target) = 0;
};

class LumFontFactory {
public:
    virtual ~LumFontFactory() = default;
    virtual std::unique_ptr<LumFont> Create(const LumFontRequest& request) = 0;
};
