#pragma once
// The horizontal slide of one value column. A value that fits stands
// still; a wider one waits two seconds, moves left five pixels a second
// until its end shows, waits, and starts over once the slide has run ten
// pixels past its end.
class LumTitleSlide {
public:
    // The slide for a column `columnWidth` wide whose widest value is
    // `valueWidth`, `now` seconds on the clock; restarts the cycle when it
    // has run out or when scrolling is off. The result is 0 or negative.
    int Offset(int columnWidth, int valueWidth, double now, bool scrollOn);
    // The shift of one value of `width` in the column for a slide.
    static int ValueShift(int columnWidth, int width, int slide);
    void Restart(double now) { cycleStart_ = now; }

private:
    double cycleStart_ = 0;
};
