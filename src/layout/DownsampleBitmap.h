#pragma once
// Reduces a supersampled picture (the options panel's font sample is drawn
// at 2, 3 or 4 times its size with the reading surface's antialiasing) to
// its size on the screen by averaging each f x f block.
#include "layout/LumBitmap24.h"

// A bitmap of (width div f) x (height div f): each channel of a pixel is
// the sum of the f x f source samples under it (only the source rows that
// exist) divided by their count, truncated. A factor below 2 copies the
// source.
[[nodiscard]] LumBitmap24 DownsampleBitmap(const LumBitmap24& source, int factor);
