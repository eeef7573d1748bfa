#pragma once
// The LIT branch of the import: a LIT book's author and title from its
// package, and the HTML documents of its reading order joined into one HTML
// file, so that the book becomes one book with all of its text.
//
// Books made by today's tools label their HTML documents
// "application/xhtml+xml" or "text/x-oeb1-document" rather than
// "text/html"; all three are taken.
#include "platform/LumResult.h"

#include <string>


struct LumLitPackage {
    // The package was read (its values may still be empty).
    bool read = false;
    std::u16string author;
    std::u16string title;
};

class LumLitImport {
public:
    // Whether a manifest media type names an HTML document (compared
    // without regard to letter case).
    [[nodiscard]] static bool IsHtmlMediaType(const std::u16string& mediaType);

    // Author and title, trimmed, from a package document the LIT reader
    // wrote; marked read even when the values are empty.
    [[nodiscard]] static LumLitPackage ReadPackage(const std::u16string& opfPath);

    // Opens the book, reads author and title (trimmed) from its package,
    // and writes its HTML documents, in reading order, one after the other
    // into htmlPath. The package and the documents pass through `folder`
    // and are deleted there. Gives the package (not read when the book has
    // none that can be decoded).
    //
    // A failure of kind NoText (no HTML document can be extracted) or
    // TooLarge (they would make a text too large for a book) means the book
    // was read but gives no book; any other kind means it is no LIT book,
    // is damaged or protected, or cannot be read.
    [[nodiscard]] static LumResult<LumLitPackage> Unpack(const std::u16string& litPath, const std::u16string& folder,
        const std::u16string& htmlPath);
};
