#pragma once
// The state an import run shares between its files, and ImportText, the
// one entry point through which every source becomes a book: the preview
// is prepared and shown (unless "Import All" was chosen earlier in the
// run), the chosen code page is remembered for the next import, and the
// book is written.
#include "books/ImportOutcome.h"
#include "books/LumBookWriter.h"
#include "books/SourceKind.h"

#include <cstdint>
#include <string>

class LumImportDialog;
class LumProgressSink;

struct LumImportRequest {
    // The file read (for converted sources the intermediate text file).
    std::u16string sourcePath;
    // The source the user chose (a path or a name), whose name without
    // folder and size the book records.
    std::u16string sourceName;
    int64_t sourceSize = -1;
    SourceKind kind = SourceKind::PlainText;
    std::u16string bookPath;
    // Whether the preview names sourceName and its size instead of the
    // file read.
    bool previewSourceName = false;
};

class LumImportSession {
public:
    // The code page preselected at the first import (the system's ANSI code
    // page in the desktop program).
    explicit LumImportSession(int initialCodePage) : codePage_(initialCodePage) {}

    // A new run shows the preview again and forgets a stop request.
    void BeginRun();
    void EndRun() { stopRequested_ = false; }
    // Escape during an import run: the book being written is finished, then
    // the run stops.
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

    int RememberedCodePage() const { return codePage_; }
    bool ShowsPreview() const { return showPreview_; }

    // Opens the source read-only, prepares and shows the dialog, and on
    // "Import" writes the book. An empty source, and one larger than a book
    // can hold, are refused before the dialog. Raises IoFailure when the source cannot be
    // read or the book cannot be written (the partial book is removed).
    ImportOutcome ImportText(LumImportDialog& dialog, const LumImportRequest& request, LumProgressSink* progress);

    // How the last ImportText that wrote nothing ended: TooLarge when the
    // source or its book would not have fitted the book's offsets, NoText
    // when the source gave no text (both are refused without a book).
    LumWriteResult LastWriteResult() const { return lastWrite_; }
    // The document title the last written book's HTML conversion found,
    // kept past the decoder's reset for the library entry; empty for
    // plain text.
    const std::u16string& LastTitle() const { return lastTitle_; }

private:
    int codePage_;
    bool showPreview_ = true;
    bool stopRequested_ = false;
    LumWriteResult lastWrite_ = LumWriteResult::Written;
    std::u16string lastTitle_;
};
