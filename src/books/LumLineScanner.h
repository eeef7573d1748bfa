#pragma once
// The first pass of the import: splits the decoded text into source lines,
// measuring each line's indentation and noting whether it holds text and
// whether preformatted text is in force where it starts. The same pass
// counts the bytes the text area will take, so that a book too large for
// 32-bit offsets is refused before its file is created.
#include "books/LumSourceLine.h"

#include <cstdint>
#include <vector>

class LumCharSource;
class LumProgress;

struct LumLineScan {
    std::vector<LumSourceLine> lines;
    // Bytes of the text area without the paragraphs' leading TABs (each
    // paragraph adds at most two bytes).
    uint64_t itemBytes = 0;
};

class LumLineScanner {
public:
    // Reads the whole source from position 0. The preformatted state
    // starts as given ("Every line - new paragraph"). Progress is set to
    // the source position after each line.
    static LumLineScan Scan(LumCharSource& source, bool preformatted, LumProgress* progress);
};
