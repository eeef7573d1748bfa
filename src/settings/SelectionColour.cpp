/*
 * Picks a selection colour by brute force over a 27-colour grid. Each candidate is scored by its
 * smallest distance to the four family colours, where the distance is a luminance-weighted sum of
 * per-channel relative differences.
 */
#include "settings/SelectionColour.h"

#include <array>
#include <cmath>

static double ChannelDifference(uint32_t p, uint32_t q)
{
    const double a = static_cast<double>(p);
    const double b = static_cast<double>(q);
    // The +1.0 keeps the divisor positive when both channels are 0. The result lies in [0, 1): 255
    // against 0 gives 255/256, about 0.996, and equal channels give 0.
    return std::fabs((a - b) / (a + b + 1.0));
}

double SelectionColourDistance(Colour p, Colour q)
{
    // Red is taken from the low byte, green from the next and blue from the third, following the
    // Colour layout.
    const double dr = ChannelDifference(p & 0xFF, q & 0xFF);
    const double dg = ChannelDifference((p >> 8) & 0xFF, (q >> 8) & 0xFF);
    const double db = ChannelDifference((p >> 16) & 0xFF, (q >> 16) & 0xFF);
    return 0.2122249 * dr + 0.71551272 * dg + 0.07226238 * db;
}

Colour DeriveSelectionColour(Colour background, Colour font, Colour heading, Colour firstLetter)
{
    static constexpr std::array<uint32_t, 3> kLevels = {0, 128, 255};
    const std::array<Colour, 4> used = {background, font, heading, firstLetter};
    Colour best = 0;
    // Distances are never negative, so -1 makes the first candidate, black, always become the best
    // before any comparison can reject it.
    double bestDistance = -1.0;
    for (uint32_t red : kLevels) {
        for (uint32_t green : kLevels) {
            for (uint32_t blue : kLevels) {
                const Colour candidate = red | (green << 8) | (blue << 16);
                double nearest = SelectionColourDistance(candidate, used[0]);
                for (size_t i = 1; i < used.size(); ++i)
                    nearest = std::fmin(nearest, SelectionColourDistance(candidate, used[i]));
                // Strictly larger only, so the earliest candidate keeps a tie.
                if (nearest > bestDistance) {
                    bestDistance = nearest;
                    best = candidate;
                }
            }
        }
    }
    return best;
}
