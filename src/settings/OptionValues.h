#pragma once
// The stored reading options as plain values: the form shared by the live
// option set (LumOptions), the values read from Global.cfg (the defaults in
// force at start) and the built-in factory values. Every field here has a
// record type of its own in Global.cfg, in profiles and, for the font width
// and the text formatting, in book files.
//
// Values read from a file are not range-checked (only the panel refuses
// values outside its ranges), so every reader that indexes a table or sizes
// a buffer with one of these values bounds it first.
#include <array>
#include <cstdint>
#include <string>

// Which of the two font families a per-family setting belongs to. The
// numeric values index FamilyOptions arrays.
enum class FontFamily : uint8_t { Proportional = 0, FixedWidth = 1 };

// "Text Formatting": 0 "Full", 1 "Full+Hyphen", 2 "Original".
enum class TextFormatting : uint8_t { Full = 0, FullHyphen = 1, Original = 2 };

// "Alignment": 0 Full, 1 Left, 2 Center.
enum class Alignment : uint8_t { Full = 0, Left = 1, Center = 2 };

// "Automatical": the kind of automatic motion.
enum class AutoMotion : uint8_t { Scroll = 0, PageDown = 1, Wave = 2 };

// "Scroll Mode": how a scrolled frame reaches the screen.
enum class ScrollMode : uint8_t { Software = 0, Hardware = 1, DirectX = 2 };

// "Antialiasing": the supersampling factor is the value + 1.
enum class Antialiasing : uint8_t { None = 0, X2 = 1, X3 = 2, X4 = 3 };

// Colours are 0x00BBGGRR, red in the low byte.
using Colour = uint32_t;

// The settings each font family has a copy of.
struct FamilyOptions {
    std::string fontName;  // bytes in the system ANSI code page
    int32_t fontSize = 0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int32_t margins = 0;
    int32_t lineInterval = 0;
    int32_t kerning = 0;
    int32_t paragraphInterval = 0;  // used by the proportional family only
    Colour background = 0;
    Colour fontColour = 0;
    Colour headingColour = 0;
    Colour firstLetterColour = 0;
    bool allFontsAllowed = false;  // used by the fixed-width family only

    bool operator==(const FamilyOptions&) const = default;
};

struct OptionValues {
    std::array<FamilyOptions, 2> family;
    bool proportional = true;  // "Font Width": on = Proportional
    TextFormatting textFormatting = TextFormatting::FullHyphen;
    Alignment alignment = Alignment::Full;
    bool speedConstant = true;  // on = lines per second, off = characters per second
    int32_t lps = 0;
    int32_t cps = 0;
    int32_t superScrollThreshold = 0;
    // The eight quality-only settings, as stored; LumOptions::EffectiveValue
    // applies the priority rule when they are read.
    AutoMotion automatical = AutoMotion::Scroll;
    ScrollMode scrollMode = ScrollMode::Hardware;
    Antialiasing antialiasing = Antialiasing::None;
    uint8_t antiFlicker = 0;  // 0 disabled, 1..4 level
    uint8_t superScroll = 0;  // 0 disabled, 1..3 level
    bool textMovementScroll = true;  // on = Scroll, off = Jump
    bool crop = true;
    int32_t cacheIndex = 0;  // index into the cache size list, 0..15 when valid
    bool priorityQuality = true;  // on = Quality, off = Speed
    bool teleprompter = false;
    bool hideToolBar = false;
    bool textSelection = true;
    bool scrollTitle = true;
    bool negativeTime = false;

    FamilyOptions& Family(FontFamily f) { return family[static_cast<size_t>(f)]; }
    const FamilyOptions& Family(FontFamily f) const { return family[static_cast<size_t>(f)]; }

    bool operator==(const OptionValues&) const = default;
};

// The built-in defaults: the values in force without Global.cfg and the ones
// "Reset All Settings by Default" goes back to.
const OptionValues& FactoryOptionValues();
