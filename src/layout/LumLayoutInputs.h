#pragma once
// Everything the reading surface hands the layout, as one value: the
// surface size, the supersampling factor, the reading font, the colours and
// the options that shape or show the text. The model compares a new value
// with the one it holds and does only what the difference needs: new
// metrics, lines broken again, or nothing but a repaint.
#include "layout/LumFont.h"
#include "layout/LumScreenScale.h"
#include "layout/LumSupersampling.h"

#include <cstdint>

// "Automatical": how automatic scrolling moves the text.
enum class LumAutoMode : int { Scroll = 0, PageDown = 1, Wave = 2 };
// "Alingment" of the text lines.
enum class LumAlignment : int { Full = 0, Left = 1, Center = 2 };
// "Text Formating": paragraphs reflowed, reflowed with words hyphenated at
// source line ends joined again, or every source line kept as it is.
enum class LumFormatting : int { Full = 0, FullHyphen = 1, Original = 2 };

// The reading surface in device pixels.
struct LumSurfaceSize {
    int width = 0;
    int height = 0;

    bool operator==(const LumSurfaceSize&) const = default;
};

// Colours as 0x00BBGGRR, red in the low byte.
struct LumLayoutColours {
    uint32_t background = 0;
    uint32_t text = 0xFFFFFF;
    uint32_t heading = 0;
    uint32_t firstLetter = 0;
    uint32_t selection = 0;

    bool operator==(const LumLayoutColours&) const = default;
};

struct LumLayoutInputs {
    LumSurfaceSize surface;
    // The screen's pixel ratio and logical dpi: the lengths below are in
    // logical pixels and become device pixels in the model, once each.
    LumScreenScale screen;
    LumSupersampling supersampling;
    // The reading font; its pixel height is already times the factor, in
    // logical pixels (the size the text is measured at).
    LumFontRequest font;
    // "Font Size" in points. When set, both the measuring and the drawing
    // font heights come from it at the screen's dpi, each rounded once;
    // when 0, font.pixelHeight is taken as given.
    int fontPoints = 0;
    LumLayoutColours colours;
    int margin = 0;            // "Page Margins", logical pixels on either side
    int lineIntervalAdj = 0;   // "Interval between lines" - 8, logical pixels
    int paragInterval = 0;     // "Interval between paragraphs", logical pixels
    int kerning = 0;           // measuring units added to every character
    int cachePages = 1;        // pages kept laid out above and below the screen
    bool proportional = true;  // "Font Width"
    LumFormatting formatting = LumFormatting::Full;
    LumAlignment alignment = LumAlignment::Full;
    LumAutoMode autoMode = LumAutoMode::Scroll;
    // The video-surface presentation runs: words get the sub-pixel phase
    // images "Super Scroll" (0..3) asks for and the wider vertical window
    // of "Anti Flicker" (0..4).
    bool directXActive = false;
    int superScroll = 0;
    int antiFlicker = 0;
    bool crop = false;
    bool teleprompter = false;
    bool autoScrollRunning = false;

    // Units are paragraphs, else source lines.
    [[nodiscard]] bool FullFormat() const { return formatting != LumFormatting::Original; }
    [[nodiscard]] bool Dehyphenate() const { return formatting == LumFormatting::FullHyphen; }

    bool operator==(const LumLayoutInputs&) const = default;
};

// What a change of inputs needs, least first.
enum class LumLayoutChange : int {
    None = 0,
    // Only how finished lines are shown changed: draw them again.
    Repaint = 1,
    // How the text breaks into lines or how its words look changed: the
    // cached units are formatted again where they stand.
    Relayout = 2,
    // The font, its measuring, the surface or the cache window changed:
    // everything is measured and laid out afresh.
    Metrics = 3,
};

// The least that turns a layout made with `before` into one made with
// `after`.
[[nodiscard]] LumLayoutChange LumChangeBetween(const LumLayoutInputs& before, const LumLayoutInputs& after);
