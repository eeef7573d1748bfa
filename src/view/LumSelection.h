#pragma once
// Text selection on the laid-out lines: the word under the mouse, the
// growing selection of a drag and the text a copy puts on the clipboard.
// A word split after its first letter (a coloured first letter and its
// glued rest) is always selected whole.
#include <string>

class LumRenderParag;
class LumRenderLineObject;
class LumRenderWordObject;

namespace LumSelection {

// The last word of the line with X <= xA (layout units), or null.
LumRenderWordObject* LastWordAtOrBefore(LumRenderLineObject* line, int xA);

// A press: selects the word under (x, y) (device pixels) on the screen
// line whose glyph box holds y, searching from the top. Returns whether a
// word was selected; the selection is left untouched otherwise.
bool SelectWordAt(LumRenderParag& view, int x, int y);

// A drag: moves the selection's end to the word under (x, y), searching
// the screen lines from the bottom; never before the selection's start.
// Returns whether the selection changed.
bool ExtendSelectionTo(LumRenderParag& view, int x, int y);

// The selected words as text: a paragraph's first word starts a new line
// ("\r\n"); with the proportional font later words are separated by one
// space (none before a glued rest), with the fixed-width font by the
// spaces the source had; each line without words in between adds a line
// break.
std::u16string SelectionText(const LumRenderParag& view);

}  // namespace LumSelection
