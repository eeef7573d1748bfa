/*
 * Rebuilds a page's text from its words in four passes. GroupLines joins the words into lines, and
 * a lone page number is cut from the bottom and then the top. UsualPitch and ColumnMargins measure
 * the remaining lines, and Layout then writes each line with an empty-string break before it when
 * BreakBefore says so, plus indent spaces. The first and last line heights are kept so
 * PageStartsParagraph can decide across a page boundary, using EndsParagraph on the previous
 * page's last line.
 */
#include "formats/PdfPageLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A line further than this many usual pitches below the last one follows
// a paragraph gap.
constexpr double kGapPitches = 1.4;
// Type this much larger or smaller than the line before is another block.
constexpr double kSizeChange = 1.3;
// Words closer than this share of their height are one word.
constexpr double kWordGap = 0.15;
// An indent counts from this share of the line height; one leading space
// stands for half the height.
constexpr double kIndentHeights = 0.9;
constexpr int kMaxIndentSpaces = 16;

// Top and bottom span the union of the line's word boxes, height is its tallest word, and right is
// the furthest right edge so far.
struct Line {
    std::string text;
    double top = 0;
    double bottom = 0;
    double left = 0;
    double height = 0;
    double right = 0;
};

// A word joins the line when its vertical middle falls within the line's span and it does not
// start more than one line height left of the line's right edge. With right 300 and height 12, a
// word at x 50 starts a new line even at the same height, such as the next column.
bool SameLine(const Line& line, const PdfWord& word)
{
    const double middle = word.y + word.height / 2;
    return middle >= line.top && middle <= line.bottom && word.x >= line.right - line.height;
}

std::vector<Line> GroupLines(const std::vector<PdfWord>& words)
{
    std::vector<Line> lines;
    // Carries the previous word's spaceAfter flag, so a space is kept even when the two boxes
    // nearly touch.
    bool spaceAfterLast = false;
    for (const PdfWord& word : words) {
        if (word.text.empty())
            continue;
        if (lines.empty() || !SameLine(lines.back(), word)) {
            lines.push_back({word.text, word.y, word.y + word.height, word.x, word.height, word.x + word.width});
        } else {
            Line& line = lines.back();
            // With line height 10 the threshold is 1.5, so a word starting 2 units right of the
            // line gets a space and one starting 1 unit right is glued on.
            if (spaceAfterLast || word.x - line.right > kWordGap * line.height)
                line.text.push_back(' ');
            line.text += word.text;
            line.top = std::min(line.top, word.y);
            line.bottom = std::max(line.bottom, word.y + word.height);
            line.height = std::max(line.height, word.height);
            line.right = std::max(line.right, word.x + word.width);
        }
        spaceAfterLast = word.spaceAfter;
    }
    return lines;
}

// Only 1 to 6 ASCII digits with nothing else, so "12" counts but "xii" or "- 12 -" does not.
bool IsPageNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 6
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The median of the positive top-to-top steps, ignoring steps up to a new column. Steps 12, 12,
// 30, 14 give 14, because the upper middle is taken for even counts. It returns 0 when no step
// goes down, which turns off the gap test in BreakBefore.
double UsualPitch(const std::vector<Line>& lines)
{
    std::vector<double> pitches;
    for (size_t i = 1; i < lines.size(); ++i) {
        const double pitch = lines[i].top - lines[i - 1].top;
        if (pitch > 0)
            pitches.push_back(pitch);
    }
    if (pitches.empty())
        return 0;
    std::nth_element(pitches.begin(), pitches.begin() + long(pitches.size() / 2), pitches.end());
    return pitches[pitches.size() / 2];
}

bool BreakBefore(const Line& previous, const Line& line, double pitch)
{
    const double step = line.top - previous.top;
    // A line whose top is not below the last one starts a new column or block.
    if (step <= 0)
        return true;
    if (pitch > 0 && step > kGapPitches * pitch)
        return true;
    // A size change of over 1.3 in either direction breaks: heights 10 then 14 break, since 14
    // exceeds 13.
    return line.height > kSizeChange * previous.height || previous.height > kSizeChange * line.height;
}

// The left edge each line is indented from: the leftmost line of its
// column, a column being the lines up to where the text moves back up.
std::vector<double> ColumnMargins(const std::vector<Line>& lines)
{
    std::vector<double> margins(lines.size());
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = start + 1;
        // A column runs while each top is strictly below the one before.
        while (end < lines.size() && lines[end].top > lines[end - 1].top)
            ++end;
        double margin = lines[start].left;
        for (size_t i = start; i < end; ++i)
            margin = std::min(margin, lines[i].left);
        std::fill(margins.begin() + long(start), margins.begin() + long(end), margin);
        start = end;
    }
    return margins;
}

}  // namespace

PdfPageText PdfPageLayout::Layout(const std::vector<PdfWord>& words)
{
    std::vector<Line> lines = GroupLines(words);
    // The bottom is checked before the top, and the size test keeps a page whose only line is a
    // number.
    if (lines.size() > 1 && IsPageNumber(lines.back().text))
        lines.pop_back();
    if (lines.size() > 1 && IsPageNumber(lines.front().text))
        lines.erase(lines.begin());
    // Measured after the page numbers are gone, so they cannot skew the pitch or the margins.
    const double pitch = UsualPitch(lines);
    const std::vector<double> margins = ColumnMargins(lines);

    PdfPageText page;
    if (!lines.empty()) {
        page.firstHeight = lines.front().height;
        page.lastHeight = lines.back().height;
    }
    std::vector<std::string>& text = page.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // The empty string is the paragraph marker, and it never comes before the first line.
        if (i > 0 && BreakBefore(lines[i - 1], line, pitch))
            text.emplace_back();
        std::string indent;
        const double inset = line.left - margins[i];
        if (line.height > 0 && inset > kIndentHeights * line.height) {
            // With height 12, an inset of 20 exceeds 10.8 and gives round(20 / 6) = 3 spaces. An
            // inset of 200 would give 33 and is capped at 16.
            const double spaces = std::min<double>(kMaxIndentSpaces, std::round(inset / (line.height / 2)));
            indent.assign(size_t(spaces), ' ');
        }
        text.push_back(indent + line.text);
    }
    return page;
}

bool PdfPageLayout::PageStartsParagraph(const PdfPageText& previous, const PdfPageText& page)
{
    // An empty page on either side never starts a paragraph through this test.
    if (previous.lines.empty() || page.lines.empty())
        return false;
    const double before = previous.lastHeight;
    const double after = page.firstHeight;
    return EndsParagraph(previous.lines.back()) || after > kSizeChange * before || before > kSizeChange * after;
}

bool PdfPageLayout::EndsParagraph(const std::string& line)
{
    // An attribution in brackets after a finished sentence: "... end.
    // (Author)".
    const size_t open = line.rfind('(');
    // The part before the last "(" must itself end a paragraph: "the end. (Anon)" is checked as
    // "the end. ", whose trailing space is stripped down to the stop.
    if (!line.empty() && line.back() == ')' && open != std::string::npos && open > 0
        && EndsParagraph(line.substr(0, open)))
        return true;
    size_t end = line.size();
    // Closing quotes and brackets, in ASCII or as UTF-8 (» ” ’).
    while (end > 0) {
        const char c = line[end - 1];
        if (c == '"' || c == '\'' || c == ')' || c == ']' || c == ' ') {
            --end;
        } else if (end >= 2 && line.compare(end - 2, 2, "\xC2\xBB") == 0) {
            end -= 2;
        } else if (end >= 3
            && (line.compare(end - 3, 3, "\xE2\x80\x9D") == 0 || line.compare(end - 3, 3, "\xE2\x80\x99") == 0)) {
            end -= 3;
        } else {
            break;
        }
    }
    // A line made only of closers or spaces ends nothing.
    if (end == 0)
        return false;
    const char last = line[end - 1];
    return last == '.' || last == '!' || last == '?' || last == ':';
}
