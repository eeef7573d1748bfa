#include "books/LumParagraphAnalyzer.h"

#include <algorithm>
#include <array>

void LumParagraphAnalyzer::Analyze(std::vector<LumSourceLine>& lines)
{
    ConfirmIndentation(lines);
    SpreadOverBlocks(lines);
    MarkParagraphs(lines);
}

void LumParagraphAnalyzer::ConfirmIndentation(std::vector<LumSourceLine>& lines)
{
    for (auto& line : lines)
        line.baseIndentation = -1;
    for (size_t i = 2; i < lines.size(); ++i) {
        const LumSourceLine& a = lines[i - 2];
        const LumSourceLine& b = lines[i - 1];
        LumSourceLine& c = lines[i];
        if (a.hasText && b.hasText && c.hasText && a.indentation == c.indentation
            && b.indentation == c.indentation)
            c.baseIndentation = c.indentation;
    }
}

// A block runs until the first line after an empty line once a confirmed
// indentation has been seen in it; every line of the block takes the
// smallest confirmed indentation of the block (or -1).
void LumParagraphAnalyzer::SpreadOverBlocks(std::vector<LumSourceLine>& lines)
{
    size_t start = 0;
    while (start < lines.size()) {
        int32_t minimum = -1;
        size_t j = start;
        for (; j < lines.size(); ++j) {
            if (j > start && minimum >= 0 && !lines[j - 1].hasText)
                break;
            const int32_t base = lines[j].baseIndentation;
            if (base >= 0)
                minimum = minimum < 0 ? base : std::min(minimum, base);
        }
        for (size_t k = start; k < j; ++k)
            lines[k].baseIndentation = minimum;
        start = j;
    }
}

int32_t LumParagraphAnalyzer::Mode(const std::vector<LumSourceLine>& lines)
{
    std::array<uint64_t, kModeLimit> counts{};
    for (const auto& line : lines)
        if (line.baseIndentation >= 0 && line.baseIndentation < kModeLimit)
            ++counts[size_t(line.baseIndentation)];
    int32_t mode = 0;
    for (int32_t value = 1; value < kModeLimit; ++value)
        if (counts[size_t(value)] > counts[size_t(mode)])
            mode = value;
    return mode;
}

void LumParagraphAnalyzer::MarkParagraphs(std::vector<LumSourceLine>& lines)
{
    if (lines.empty())
        return;
    const int32_t mode = Mode(lines);
    lines[0].paragraphMark = lines[0].preformatted;
    for (size_t i = 1; i < lines.size(); ++i) {
        LumSourceLine& line = lines[i];
        // A marked heading stands alone: it starts a paragraph, and so does
        // the line after it.
        line.paragraphMark = line.preformatted || (line.hasText && !lines[i - 1].hasText)
            || (line.baseIndentation != -1 && line.baseIndentation < line.indentation)
            || line.indentation > mode || line.heading || lines[i - 1].heading;
    }
}
