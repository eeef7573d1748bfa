#pragma once
// The first pass of the import: splits the decoded text into source lines,
// measuring each line's indentation and noting whether it holds text and
// whether preformatted text is in force where it starts. The same pass
// counts the code units, which bound the size of the book (see
// LumBookWriter) before its file is created.
#include "books/LumSourceLine.h"

#include <cstdint>
#include <vector>

class LumCharSource;
class LumProgress;

struct LumLineScan {
    std::vector<LumSourceLine> lines;
    // Code units read, line feeds and control characters included.
    uint64_t units = 0;
    // Some line carries the heading mark: the source knows its headings.
    bool headingMarks = false;
};

class LumLineScanner {
public:
    // Reads the whole source from position 0. The preformatted state
    // starts as given ("Every line is a new paragraph"). Progress is set to
    // the source position after each line.
    static LumLineScan Scan(LumCharSource& source, bool preformatted, LumProgress* progress);
};
