#pragma once
// The e-book branches of the import (EPUB, FB2 and compressed FB2, MOBI and
// AZW, PDF): which files they take, how each is read into text, and which
// interface text tells the user why a book could not be read.
#include "books/SourceKind.h"
#include "formats/EbookText.h"
#include "formats/PdfBook.h"
#include "platform/LumResult.h"

#include <optional>
#include <string>
#include <string_view>

enum class LumEbookFormat { Epub, Fb2, CompressedFb2, Mobi, Pdf };

class LumEbookImport {
public:
    // The format a file is read as: by its extension, and for ".PRC" and
    // ".PDB" by its database type (a Mobipocket book rather than a Palm DOC
    // text). Nothing for every other file.
    static std::optional<LumEbookFormat> FormatOf(const std::u16string& path);

    // How the text of the format goes to the import: e-book markup, or the
    // lines of laid-out pages.
    static SourceKind KindOf(LumEbookFormat format);
    // The extension of the intermediate file the text is written to.
    static std::u16string_view TextExtension(LumEbookFormat format);

    // Reads the book. The prompt and the progress serve PDF only.
    [[nodiscard]] static LumResult<LumEbookText> Read(LumEbookFormat format, const std::u16string& path,
        const PdfBook::PasswordPrompt& prompt, const PdfBook::PageProgress& progress);

    // Writes the text where the import reads it.
    [[nodiscard]] static LumStatus WriteText(const std::u16string& path, const std::string& text);

    // The key of the library window's message for a failure; empty for a
    // failure the user chose (a password question given up).
    static std::string_view MessageKey(FailureKind kind);

private:
    [[nodiscard]] static LumResult<LumEbookText> ReadFormat(LumEbookFormat format, const std::u16string& path,
        const PdfBook::PasswordPrompt& prompt, const PdfBook::PageProgress& progress);
};
