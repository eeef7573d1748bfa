/*
 * Works out where the letters of the font sample go and frames the reduced sample on a button.
 * PlanLetters gives each letter of kText an x position and a colour role for the window to draw.
 * WorkHeight sizes the work bitmap so that reducing it by the factor divides evenly. PlaceOnButton
 * centres the reduced sample on the inner columns and marks the edges itself. SwatchBackground
 * only fills the inner columns and leaves the caption and the edge marks to the caller.
 */
#include "layout/LumFontSample.h"

#include "layout/FindUnusedColor.h"

#include <algorithm>
#include <cstring>

namespace LumFontSample {

namespace {

// The heading colour gives way to the text colour past this share of the
// width (numerator / denominator).
constexpr int kHeadingShareNumerator = 2;
constexpr int kHeadingShareDenominator = 5;
// Letters 1 and 2 keep their colours whatever the width.
constexpr size_t kFirstTextLetter = 2;

}  // namespace

std::vector<Letter> PlanLetters(int workWidth, int kerning, const std::function<int(char16_t)>& advance)
{
    std::vector<Letter> letters;
    letters.reserve(kText.size());
    // With a 500-pixel work width, headingEnd is 200, so the heading colour lasts until a letter
    // starts past x = 200.
    const int headingEnd = (kHeadingShareNumerator * workWidth) / kHeadingShareDenominator;
    int x = 0;
    bool text = false;
    for (size_t i = 0; i < kText.size(); ++i) {
        Letter letter;
        letter.c = kText[i];
        letter.x = x;
        // Once text turns true it stays true, so no later letter goes back to the heading colour.
        if (i >= kFirstTextLetter && x > headingEnd)
            text = true;
        letter.role = i == 0 ? LetterRole::FirstLetter : (text ? LetterRole::Text : LetterRole::Heading);
        letters.push_back(letter);
        // Kerning may be as low as -1000: every letter still moves on.
        const int64_t step = int64_t(advance(letter.c)) + kerning;
        // The cap at 2^30 keeps x from overflowing int, however large the advances are.
        x = int(std::min<int64_t>(int64_t(x) + std::max<int64_t>(1, step), int64_t(1) << 30));
    }
    return letters;
}

int WorkHeight(int textHeight, int factor)
{
    if (factor < 1)
        factor = 1;
    const int height = std::max(textHeight, 0);
    // Rounds up to a multiple of the factor: a text height of 37 with factor 4 gives (37 + 3) / 4
    // * 4 = 40.
    return (height + factor - 1) / factor * factor;
}

LumBitmap24 PlaceOnButton(const LumBitmap24& sample, Colour background, int buttonWidth, int buttonHeight)
{
    LumBitmap24 button(buttonWidth, buttonHeight);
    FillPixels(button, LumPixelRect{1, 0, buttonWidth - 1, buttonHeight}, background);
    // Both halves are rounded down before subtracting. A sample taller than the button starts
    // above row 0, and its rows that fall outside the button are skipped below.
    const int top = buttonHeight / 2 - sample.height / 2;
    const int columns = std::min(sample.width, std::max(buttonWidth - 2, 0));
    for (int row = 0; row < sample.height; ++row) {
        const int y = top + row;
        if (y < 0 || y >= buttonHeight)
            continue;
        // Byte offset 3 is column 1, and columns is capped at width - 2, so columns 0 and width -
        // 1 stay free for MarkEdgeColumns.
        std::memcpy(button.Row(y) + 3, sample.Row(row), size_t(columns) * 3);
    }
    MarkEdgeColumns(button);
    return button;
}

LumBitmap24 SwatchBackground(Colour colour, int width, int height)
{
    LumBitmap24 swatch(width, height);
    FillPixels(swatch, LumPixelRect{1, 0, width - 1, height}, colour);
    return swatch;
}

}  // namespace LumFontSample
