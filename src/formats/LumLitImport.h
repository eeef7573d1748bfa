#pragma once
// The LIT branch of the import: a LIT book's author and title from its
// package, and the HTML documents of its reading order joined into one HTML
// file, so that the book becomes one book with all of its text.
//
// Books made by today's tools label their HTML documents
// "application/xhtml+xml" or "text/x-oeb1-document" rather than
// "text/html"; all three are taken.
#include <string>

struct LumLitPackage {
    // The package was read (its values may still be empty).
    bool read = false;
    std::u16string author;
    std::u16string title;
};

class LumLitImport {
public:
    enum class Result {
        // The HTML file was written.
        Unpacked,
        // The file is not a LIT book or is damaged.
        NotOpened,
        // The book holds no HTML document that can be extracted, or they
        // would make a text too large for a book.
        NoDocument,
    };

    // Whether a manifest media type names an HTML document (compared
    // without regard to letter case).
    static bool IsHtmlMediaType(const std::u16string& mediaType);

    // Opens the book, reads author and title (trimmed) from its package,
    // and writes its HTML documents, in reading order, one after the other
    // into htmlPath. The package and the documents pass through `folder`
    // and are deleted there. `detail` says what failed.
    static Result Unpack(const std::u16string& litPath, const std::u16string& folder, const std::u16string& htmlPath,
        LumLitPackage& package, std::string& detail);
};
