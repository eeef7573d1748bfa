#pragma once
// One line of a source text as the import's line scan finds it. Positions
// are character-source positions (bytes of the source for plain text).
#include <cstdint>

struct LumSourceLine {
    int64_t start = 0;  // first character
    int64_t end = 0;    // just past the line end (LumLineEnds.h), or the end of the text
    // Width of the leading white space in columns (tabs to multiples of 8).
    int32_t indentation = 0;
    // Confirmed indentation of the line's block, or -1.
    int32_t baseIndentation = -1;
    bool hasText = false;       // holds a character above U+0020
    bool preformatted = false;  // the preformatted state when the line starts
    bool paragraphMark = false; // the line starts a paragraph
    bool heading = false;       // the decoder marked the line as a heading
};
