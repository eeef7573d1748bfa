#pragma once
// What the e-book readers (EPUB, FB2, MOBI, PDF) give the import: the
// book's text in UTF-8, as XHTML for the tag converter's e-book rules or as
// the lines of laid-out pages, and the title and author the book names.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct LumEbookText {
    std::string text;
    std::u16string title;
    // Several authors joined with ", ".
    std::u16string author;
    // Documents of the reading order that were missing, unsafe or too
    // large and were passed over.
    size_t passedOver = 0;
};

// The names joined with ", ", empty ones left out.
std::u16string JoinAuthors(const std::vector<std::u16string>& names);

// Appends one document to the joined markup in UTF-8: a byte order mark
// is dropped, UTF-16 (told by its mark) is converted.
void AppendDocument(std::string& markup, std::string_view document);

// Whether the markup shows any character outside its tags, the head, style
// sheets and scripts: a book of pictures only has none.
bool HasVisibleText(std::string_view markup);

// Characters that mean something in markup, written as references.
void AppendEscaped(std::string& markup, std::string_view text);
