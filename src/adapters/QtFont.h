#pragma once
// One face at one pixel size (see QtFontBackend).
#include "layout/LumFont.h"

#include <QFont>
#include <QFontMetrics>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QtFont : public LumFont {
public:
    explicit QtFont(const QFont& font);

    LumFontMetrics Metrics() const override { return metrics_; }
    bool Italic() const override { return font_.italic(); }
    int CharWidth(char16_t c) override;
    LumInkRect DrawChar(char16_t c, int x, int y, LumBitmap24& target) override;

    const QFont& Font() const { return font_; }

private:
    // The coverage of one character, cropped to its ink, placed relative
    // to the top-left corner of its character cell.
    struct Glyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
        // Per row, the first and one past the last column with ink.
        std::vector<std::pair<int, int>> spans;
    };
    const Glyph& GlyphFor(char16_t c);

    QFont font_;
    QFontMetrics fm_;
    LumFontMetrics metrics_;
    std::unordered_map<char16_t, int> widths_;
    std::unordered_map<char16_t, Glyph> glyphs_;
};
