#pragma once
// What kind of source an import hands to ImportText. It presets the import
// preview and chooses the decoder: HTML goes through the tag converter,
// word-processor text is read as UTF-16 little-endian.
//
// The e-book kinds carry text whose encoding the book itself names, so the
// preview offers no code page for them: their converters write UTF-8.
enum class SourceKind : int {
    PlainText = 0,
    Html = 1,
    Rtf = 2,
    WordDocument = 3,
    PalmDoc = 4,
    // The documents of an e-book (EPUB, FB2, MOBI) joined into one XHTML
    // file: read through the tag converter with the e-book rules (marked
    // headings, XHTML block elements).
    BookMarkup = 5,
    // The lines of laid-out pages (PDF), an empty line where a paragraph
    // ends: read as plain text, paragraphs found by the line analysis.
    PageText = 6,
};

// The code page every source of the e-book kinds is written in.
inline constexpr int kBookTextCodePage = 65001;

// The kind's text is read in a fixed encoding: the code page choice is not
// offered, and the one chosen for other sources stays as it was.
constexpr bool HasFixedEncoding(SourceKind kind)
{
    return kind == SourceKind::WordDocument || kind == SourceKind::BookMarkup || kind == SourceKind::PageText;
}

// The kind's text is UTF-8 whatever code page is selected.
constexpr bool IsBookTextKind(SourceKind kind)
{
    return kind == SourceKind::BookMarkup || kind == SourceKind::PageText;
}

// The kind's text goes through the tag converter.
constexpr bool IsMarkupKind(SourceKind kind)
{
    return kind == SourceKind::Html || kind == SourceKind::BookMarkup;
}
