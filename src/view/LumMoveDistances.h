#pragma once
// The distances of the navigation commands. Every command looks at the
// layout afresh: the first and last lines on the screen (F, L), the line
// just above the screen (P) and the one just below it (N), summed up in
// the case number c = (F ? 2 : 0) + (P ? 1 : 0) + (N ? 4 : 0), and moves
// the text so that a page down puts the first line that was not wholly
// visible at the top, a page up puts the line above the screen at the
// bottom, and a line step moves by one line. At the ends of the book the
// text may be moved until it all but leaves the surface.
class LumRenderParag;
class LumRenderLineObject;

namespace LumMoveDistances {

struct ReferenceLines {
    LumRenderLineObject* f = nullptr;
    LumRenderLineObject* l = nullptr;
    LumRenderLineObject* p = nullptr;
    LumRenderLineObject* n = nullptr;
    int c = 0;
};

ReferenceLines Find(const LumRenderParag& view);

// Pixels to move the text, positive moving it down; 0 when the command
// finds no reference lines.
int PageDown(const LumRenderParag& view);
int PageUp(const LumRenderParag& view);
int LineDown(const LumRenderParag& view);
int LineUp(const LumRenderParag& view);

}  // namespace LumMoveDistances
