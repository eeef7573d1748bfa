#pragma once
// Turns the live options into the layout's inputs: the part of applying the
// view options that needs no window (the presentation and the level buttons
// stay with the reading window).
class LumOptions;
struct LumLayoutInputs;

namespace LumLayoutOptions {

// Pixel height of a font of `points` on a 96 dpi surface, rounded as the
// system rounds it (half away from zero).
int PointsToPixels(int points);
// Copies the options (through their read rule) into the inputs: the
// supersampling factor, levels, formatting, alignment, font and colours of
// the current font kind, margins, intervals, kerning, cache pages and the
// flags. The surface size, the screen's scale (which the font's size is
// taken at: set it first) and whether the video-surface presentation runs
// are the window's and are left as they are.
void Copy(const LumOptions& options, LumLayoutInputs& inputs);

}  // namespace LumLayoutOptions
