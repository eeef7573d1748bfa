#pragma once
// The values the model derives from its inputs and the reading font every
// time it measures afresh.
//
// Horizontal values are measuring units: logical pixels times the
// supersampling factor. Lines are broken in these units, so a book breaks
// into the same lines on every screen whatever its pixel ratio; once a
// unit is formatted its words are placed in layout units (device pixels
// times the factor), each position rounded once from its measured one.
//
// Vertical values are device pixels: every length the options give in
// logical pixels is converted once from its own value. Line pitches are
// kept in logical rows too: a line's row is converted from its logical
// row, not summed from converted pitches.
struct LumLayoutMetrics {
    int lineBox = 0;     // rows of a line's glyph box (the measuring face's, converted)
    int lineBoxLogical = 0;  // the same in logical rows
    int spaceWidth = 0;  // the width of one space, kerning included (measuring)
    int endGap = 0;      // rows a page move leaves at the edge
    int marginA = 0;     // the left margin (measuring)
    int textWidthA = 0;  // the width available for text (measuring)
    // The cache window: units wholly above cacheTop or from cacheBottom
    // down are dropped.
    int cacheTop = 0;
    int cacheBottom = 0;
    // Device rows of the lengths the options and the look give.
    int lineIntervalAdj = 0;  // "Interval between lines" - 8
    int paragInterval = 0;    // "Interval between paragraphs"
    int linePadding = 0;      // room added to the font's height in a line box
    int glyphTop = 0;         // rows from a line box's top to its character cell
    int waveBarRows = 0;      // the wave bar's height
    int endMarkerHeight = 0;  // the character height of the end-of-book mark
};
