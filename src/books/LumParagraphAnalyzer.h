#pragma once
// Groups scanned source lines into paragraphs. Lines of a block that share
// a confirmed indentation (three lines in a row with text and the same
// indentation) are continuation lines; a line indented deeper than its
// block, deeper than the text's most common indentation, following an
// empty line, or in preformatted text starts a paragraph, and so do a line
// the decoder marked as a heading and the line after it.
#include "books/LumSourceLine.h"

#include <cstdint>
#include <vector>

class LumParagraphAnalyzer {
public:
    // Indentations counted for the mode are 0 .. kModeLimit - 1.
    static constexpr int32_t kModeLimit = 64;

    // Fills baseIndentation and paragraphMark of every line.
    static void Analyze(std::vector<LumSourceLine>& lines);

    // The most common base indentation below kModeLimit, the lowest on
    // ties, 0 when no line has one.
    static int32_t Mode(const std::vector<LumSourceLine>& lines);

private:
    static void ConfirmIndentation(std::vector<LumSourceLine>& lines);
    static void SpreadOverBlocks(std::vector<LumSourceLine>& lines);
    static void MarkParagraphs(std::vector<LumSourceLine>& lines);
};
