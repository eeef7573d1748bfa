#pragma once
// How the title scroller shares its width between the book's facts: label
// column 1 ("Filename", "File Size"), value column 1 (file name and size),
// label column 2 ("Author", "Title") and value column 2 (author and title).
// Pure arithmetic, so the painting code only measures and draws.
#include <cstdint>

struct LumTitleColumns {
    // 0: only the time is shown; 1: label and value column 1; 2: all four.
    int shown = 0;
    int valueWidth1 = 0;
    int valueWidth2 = 0;

    // lw1, lw2: label column widths (lw2 already includes its 8-pixel
    // indent); vw1, vw2: the wider value of each column; room: the width
    // left for the columns (the paint box width - the time's reserve - 20).
    static LumTitleColumns Arrange(int lw1, int vw1, int lw2, int vw2, int room);
};
