#pragma once
// The import preview as ImportText sees it: the window that shows the
// decoded text and lets the user choose the code page, or a stand-in that
// answers without asking (the companion, tests). It also serves as the
// character source of the conversion, decoding in the chosen code page.
#include "books/SourceKind.h"

#include <cstdint>
#include <string>

class LumCharSource;
class LumFile;

enum class LumImportAnswer {
    Import,
    DoNotImport,
    Abort,
    // Import this and every later file of the run without asking.
    ImportAll,
    // The dialog was closed without an answer.
    Closed,
};

class LumImportDialog {
public:
    virtual ~LumImportDialog() = default;

    // Hands over the opened source. The name is the file being read (for a
    // converted source, the intermediate text file); the size is shown
    // beside it.
    virtual void Prepare(LumFile& source, const std::u16string& fileName, int64_t fileSize, SourceKind kind) = 0;
    // Selects the code page (-1 UTF-16, -2 UTF-16 big-endian, else a
    // Windows number) and refreshes the preview, which may switch a plain
    // text that starts with "<HTML>" to HTML. False, and no refresh, when
    // the code page is not offered.
    virtual bool SelectCodePage(int codePage) = 0;
    virtual void SetEveryLineParagraph(bool ticked) = 0;
    virtual void ShowCodePageChoice(bool shown) = 0;

    // Shows the dialog modally.
    virtual LumImportAnswer Ask() = 0;

    virtual int SelectedCodePage() const = 0;
    virtual bool EveryLineParagraph() const = 0;
    // The decoded text in the selected code page, as the preview shows it.
    virtual LumCharSource& Source() = 0;
    // The TITLE element an HTML conversion found; empty for plain text.
    virtual std::u16string HtmlTitle() const = 0;
    // Forgets the decoder's state (the title with it) after a conversion.
    virtual void ResetDecoder() = 0;
};
