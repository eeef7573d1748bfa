#pragma once
// The wave presentation: the screen is a ring of rows, text read stays
// where it is and a bar moves down while the following text is written in
// above it. The layout still moves the text up row by row; this class
// keeps the wave's row and gap in step with every move and works out the
// screen row of every line.
class LumRenderParag;
class LumRenderLineObject;

class LumWave {
public:
    explicit LumWave(LumRenderParag& owner) : p_(owner) {}
    // Adjusts a requested move of `line` to `y` (inside Anchor).
    void Adjust(LumRenderLineObject*& line, int& y);
    // Rebuilds the screen and wave lists after a move.
    void RebuildList();

private:
    void MoveDown(LumRenderLineObject*& line, int& y, int b);
    LumRenderParag& p_;
};
