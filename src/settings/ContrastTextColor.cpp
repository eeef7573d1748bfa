#include "settings/ContrastTextColor.h"

namespace {

// Weights of the red, green and blue channels in the luminance, and the
// luminance from which black reads better than white.
constexpr double kRedWeight = 0.2122249;
constexpr double kGreenWeight = 0.71551272;
constexpr double kBlueWeight = 0.07226238;
constexpr double kBlackFrom = 136.8418077;

}  // namespace

Colour ContrastTextColor(Colour colour)
{
    const double red = double(colour & 0xFF);
    const double green = double((colour >> 8) & 0xFF);
    const double blue = double((colour >> 16) & 0xFF);
    const double luminance = kRedWeight * red + kGreenWeight * green + kBlueWeight * blue;
    return luminance >= kBlackFrom ? kBlack : kWhite;
}
