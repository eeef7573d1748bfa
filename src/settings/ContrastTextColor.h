#pragma once
// The colour a caption is written in on a coloured swatch: black on light
// colours, white on dark ones, judged by the colour's luminance.
#include "settings/OptionValues.h"

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

// Y = 0.2122249 R + 0.71551272 G + 0.07226238 B (channels 0..255); black
// when Y reaches 136.8418077, else white.
[[nodiscard]] Colour ContrastTextColor(Colour colour);
