// The caption colour of the options panel's colour swatches.
#include "settings/ContrastTextColor.h"

#include <gtest/gtest.h>

namespace {

TEST(ContrastTextColor, LightColoursTakeBlackDarkOnesWhite)
{
    struct Case {
        Colour colour;
        Colour caption;
        const char* what;
    };
    const Case cases[] = {
        {0xFFFFFF, kBlack, "white"},
        {0x800000, kWhite, "navy (blue in the high byte)"},
        {0x000000, kWhite, "black"},
        // Green weighs most: full green alone is light, full blue alone dark.
        {0x00FF00, kBlack, "green"},
        {0xFF0000, kWhite, "blue"},
        {0x0000FF, kWhite, "red"},
        // The preset background of the reading surface is light.
        {0xA4BBB8, kBlack, "grey-green default background"},
        // Grey 137 gives Y = 137.0 (black), grey 136 gives Y = 136.0 (white).
        {0x898989, kBlack, "grey just above the threshold"},
        {0x888888, kWhite, "grey just below the threshold"},
        // A byte above the colour is not part of it.
        {0xFF000000, kWhite, "black with a stray high byte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContrastTextColor(c.colour), c.caption) << c.what;
}

}  // namespace
