#pragma once
// The font sample of the options panel: the alphabet in the family's font,
// the first letter in the first-letter colour, the next ones in the heading
// colour and the rest in the text colour, drawn with the reading surface's
// antialiasing (at F times the size, then reduced) and centred on the
// button. The drawing of letters is the window's; what goes where is here.
#include "layout/LumBitmap24.h"
#include "settings/OptionValues.h"

#include <functional>
#include <string_view>
#include <vector>

namespace LumFontSample {

inline constexpr std::u16string_view kText = u"AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz";

enum class LetterRole : uint8_t { FirstLetter, Heading, Text };

struct Letter {
    char16_t c = 0;
    int x = 0;
    LetterRole role = LetterRole::Text;
};

// Where each letter of kText stands on a work bitmap `workWidth` wide: from
// x = 0, each letter advances by max(1, advance + kerning), where advance is
// the letter's width (`advance` is asked for each letter; the fixed-width
// family answers its face's widest character for all). Letter 1 takes the
// first-letter colour, letter 2 the heading colour, and from letter 3 on the
// heading colour lasts until x passes 2/5 of the width.
[[nodiscard]] std::vector<Letter> PlanLetters(int workWidth, int kerning, const std::function<int(char16_t)>& advance);

// The work bitmap's height: the text's height rounded up to a multiple of
// the factor.
[[nodiscard]] int WorkHeight(int textHeight, int factor);

// The button's bitmap: columns 1 .. width - 2 in the background colour, the
// (already reduced) sample laid on them vertically centred and cut to the
// bitmap, and the edge columns in a colour unused inside (MarkEdgeColumns).
[[nodiscard]] LumBitmap24 PlaceOnButton(const LumBitmap24& sample, Colour background, int buttonWidth,
    int buttonHeight);

// The colour swatch of a colour button before its caption is written:
// columns 1 .. width - 2 in the colour. The caption goes on next, then
// MarkEdgeColumns.
[[nodiscard]] LumBitmap24 SwatchBackground(Colour colour, int width, int height);

}  // namespace LumFontSample
