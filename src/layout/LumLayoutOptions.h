#pragma once
// Hands the live options to the layout: the part of applying the view
// options that needs no window (the presentation and the level buttons
// stay with the reading window). The caller sets Width and Height and runs
// ApplyMetrics afterwards.
class LumOptions;
class LumRenderParag;

namespace LumLayoutOptions {

// Pixel height of a font of `points` on a 96 dpi surface, rounded as the
// system rounds it (half away from zero).
int PointsToPixels(int points);
// Copies the options (through their read rule) into the view model: the
// antialiasing factor, levels, formatting, alignment, font and colours of
// the current font kind, margins, intervals, kerning, cache pages and the
// flags.
void Copy(const LumOptions& options, LumRenderParag& view);

}  // namespace LumLayoutOptions
