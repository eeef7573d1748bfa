#pragma once
// The colour of the text-selection band of one font family, chosen to stand
// apart from the family's four colours.
#include "settings/OptionValues.h"

// Among the 27 colours whose channels are each 0, 128 or 255 (blue varying
// fastest, then green, then red, starting at black), the one whose smallest
// distance to the four given colours is largest; the first such candidate
// wins a tie.
Colour DeriveSelectionColour(Colour background, Colour font, Colour heading, Colour firstLetter);

// The perceptual distance between two colours used by that choice: the
// luminance-weighted sum of the channels' relative differences.
double SelectionColourDistance(Colour p, Colour q);
