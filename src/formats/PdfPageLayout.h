#pragma once
// Turns the words of one laid-out page, in reading order with their boxes,
// back into lines of text for the import's line analysis: words on one
// baseline form a line; a line that follows a gap larger than the page's
// usual line pitch, or that starts a new column or a different type size,
// is preceded by an empty line (a paragraph ends there); a line indented
// from its column's left edge gets leading spaces (a first-line indent). A
// page number standing alone at the top or the bottom is left out.
#include <string>
#include <vector>

struct PdfWord {
    std::string text;  // UTF-8
    double x = 0;      // left
    double y = 0;      // top
    double width = 0;
    double height = 0;
    bool spaceAfter = false;
};

struct PdfPageText {
    // The page's lines in order; an empty string is a paragraph break.
    std::vector<std::string> lines;
    // The type height of the first and the last line.
    double firstHeight = 0;
    double lastHeight = 0;
};

class PdfPageLayout {
public:
    static PdfPageText Layout(const std::vector<PdfWord>& words);
    static std::vector<std::string> Lines(const std::vector<PdfWord>& words) { return Layout(words).lines; }

    // Whether a page that starts after `previous` starts a paragraph: the
    // last line could end one (a sentence stop, possibly inside quotes or
    // brackets, or an attribution in brackets after a stop), or the type
    // size changes (a heading at the top of the page).
    static bool PageStartsParagraph(const PdfPageText& previous, const PdfPageText& page);
    static bool EndsParagraph(const std::string& line);
};
