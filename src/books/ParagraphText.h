#pragma once
// The words of a paragraph as plain text: text runs joined, a single space
// wherever a space run or a source line break separated them, the
// paragraph's leading TAB dropped. Runs of one long word (written without
// anything between them) join without a space.
#include <cstdint>
#include <string>

class LumFile;

struct LumParagraphText {
    std::u16string text;
    // An item ran past the paragraph's end: the text stops before it.
    bool damaged = false;
};

LumParagraphText ParagraphText(LumFile& file, uint32_t start, uint32_t end);
