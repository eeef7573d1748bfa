/*
 * Walks the book's paragraph table and hands each non-empty paragraph's text to the callback with
 * its heading flag. It stops after the first damaged paragraph.
 */
#include "books/BookText.h"

#include "books/LumBookFile.h"
#include "books/ParagraphText.h"

#include <vector>

bool WriteBookText(LumBookFile& book, const BookTextLine& line)
{
    const uint32_t count = book.ParagraphCount();
    std::vector<bool> headings(count, false);
    for (const LumHeading& h : book.Headings())
        headings[h.paragraph] = true;
    const auto& index = book.ParagIndex();
    for (uint32_t i = 0; i < count; ++i) {
        // The index has count + 1 entries; equal neighbours mark an empty paragraph.
        if (index[i] == index[i + 1])
            continue;
        const LumParagraphText paragraph = ParagraphText(book.File(), index[i], index[i + 1]);
        line(paragraph.text, headings[i]);
        if (paragraph.damaged)
            return false;
    }
    return true;
}
