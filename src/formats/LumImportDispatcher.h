#pragma once
// The import run and ImportFile, the per-file dispatcher that turns the
// documents the user picked into books. ImportFile decides by extension how
// a file becomes text (as it is, or through a converter that writes a text
// file into the Tmp folder), hands that text to ImportText, reads the new
// book into a library entry and lets the library know. Every intermediate
// file is deleted after its import, whatever the outcome, and a book that
// was being written when a failure struck is removed.
//
// The e-book formats (EPUB, FB2, MOBI, PDF) are read by LumEbookImport;
// their text goes to ImportText through a file in the Tmp folder, and
// their metadata names the book as a LIT package does.
//
// Two branches plug in from outside: the archive front-end, which takes
// whole archives from the run and feeds their extracted members back
// through ImportFile, and the word-processor converter for ".DOC".
#include "books/ImportOutcome.h"
#include "books/LumBookWriter.h"
#include "books/SourceKind.h"
#include "formats/LumEbookImport.h"
#include "formats/LumLitImport.h"
#include "platform/LumResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LumAuthor;
class LumBrowseFile;
class LumBrowseFileObject;
class LumImportDialog;
class LumImportDispatcher;
class LumImportSession;
class LumProgressSink;

// Where the dispatcher tells the user that a file could not be imported.
// The window shows the interface text of `key` ("Text03", "Text07")
// followed by `appended` (a file name, or nothing) in an error message box;
// the companion prints `detail`, which says in plain words what failed. An
// empty key is a failure the window passes over in silence (a LIT file that
// cannot be opened); only its detail is for the record.
class LumImportReporter {
public:
    virtual ~LumImportReporter() = default;
    virtual void ReportError(std::string_view key, const std::u16string& appended, const std::string& detail) = 0;
};

// The archive front-end's part of the run. The run hands it every chosen
// file whose extension it claims; it lists the members, lets the user
// choose, extracts each chosen member into the dispatcher's Tmp folder,
// passes it to ImportFile and deletes it afterwards.
class LumArchiveImporter {
public:
    virtual ~LumArchiveImporter() = default;
    // The extension comes with its dot and in upper case (".ZIP").
    virtual bool IsArchive(const std::u16string& upperExtension) const = 0;
    // A new run shows the member dialog again.
    virtual void BeginRun() = 0;
    // The outcome of the last ImportFile made, StopRun after "Abort", or
    // NotImported when nothing was imported.
    virtual ImportOutcome ImportArchive(const std::u16string& archivePath, LumImportDispatcher& dispatcher) = 0;
};

// The converter of word-processor documents (".DOC").
class LumDocumentConverter {
public:
    virtual ~LumDocumentConverter() = default;
    // Writes the document as UTF-16 little-endian text at textPath; the
    // failure's detail says what went wrong.
    [[nodiscard]] virtual LumStatus Convert(const std::u16string& documentPath, const std::u16string& textPath) = 0;
    // The run has ended: let go of whatever the run started.
    virtual void Release() = 0;
};

class LumImportDispatcher {
public:
    // Interface text keys of the dispatcher's messages.
    static constexpr std::string_view kConversionError = "Text03";
    static constexpr std::string_view kDocumentError = "Text07";
    // A source refused without a book: it gives no text, or more than a
    // book file can hold.
    static constexpr std::string_view kNoText = "EmptySource";
    static constexpr std::string_view kTooLarge = "SourceTooLarge";

    // Books are written into the library's Books folder; intermediate files
    // go into tmpFolder (ending in '/'), which is created when first needed.
    LumImportDispatcher(LumImportSession& session, LumImportDialog& dialog, LumBrowseFile& library,
        LumImportReporter& reporter, std::u16string tmpFolder);
    LumImportDispatcher(const LumImportDispatcher&) = delete;
    LumImportDispatcher& operator=(const LumImportDispatcher&) = delete;

    void SetProgress(LumProgressSink* progress) { progress_ = progress; }
    // The remembered authors that a LIT book's package author joins.
    void SetAuthors(LumAuthor* authors) { authors_ = authors; }
    void SetArchiveImporter(LumArchiveImporter* archives) { archives_ = archives; }
    void SetDocumentConverter(LumDocumentConverter* converter) { documents_ = converter; }
    // Asks for the password of a protected PDF, named by its file name:
    // true with the password, false when the user gives up. `retry` after
    // a password that did not open it. Without it such a PDF is passed over.
    using PasswordPrompt = std::function<bool(const std::u16string& fileName, bool retry, std::u16string& password)>;
    void SetPasswordPrompt(PasswordPrompt prompt) { passwordPrompt_ = std::move(prompt); }
    // Runs after every book written, once its entry is in the library (the
    // window detects authors and shows the tree with the entry selected).
    void SetBookAddedHandler(std::function<void(LumBrowseFileObject&)> handler) { bookAdded_ = std::move(handler); }

    // The import run over the chosen files, in order: a file that no
    // longer exists is passed over, an archive goes to the archive
    // front-end, anything else to ImportFile; the run ends early on
    // StopRun. Returns the last outcome (NotImported when nothing was
    // tried). A failure that escapes ends the run after its clean-up and
    // propagates.
    ImportOutcome RunImport(const std::vector<std::u16string>& files);
    bool Running() const { return running_; }
    // Escape while the run goes on: the book being written is finished,
    // then the run stops.
    void RequestStop();

    // Imports one file (never as an archive). The book is named after the
    // file; the extension chooses the branch.
    ImportOutcome ImportFile(const std::u16string& path);

    // The extension of a path with its dot, in upper case (ASCII letters
    // only, as every extension compared against is ASCII); empty when the
    // name has none.
    static std::u16string UpperExtension(const std::u16string& path);

    const std::u16string& TmpFolder() const { return tmpFolder_; }
    LumImportSession& Session() { return session_; }
    // The entry of the book the last ImportFile wrote, or null.
    LumBrowseFileObject* LastEntry() const { return lastEntry_; }

private:
    struct Request;

    ImportOutcome Dispatch(const std::u16string& path, const std::u16string& bookPath);
    ImportOutcome ImportConverted(const std::u16string& path, const std::u16string& bookPath, SourceKind kind);
    ImportOutcome ImportLit(const std::u16string& path, const std::u16string& bookPath);
    [[nodiscard]] LumStatus Convert(const std::u16string& path, const std::u16string& textPath, SourceKind kind);
    ImportOutcome ImportEbook(const std::u16string& path, const std::u16string& bookPath, LumEbookFormat format);
    ImportOutcome ImportText(const Request& request);
    void ReportRefusal(LumWriteResult result, const std::u16string& sourcePath);
    void TakeEntry(const std::u16string& bookPath);
    void ApplyPackageMetadata(LumBrowseFileObject& entry);
    void EnsureTmpFolder();
    void EndRun();

    LumImportSession& session_;
    LumImportDialog& dialog_;
    LumBrowseFile& library_;
    LumImportReporter& reporter_;
    std::u16string tmpFolder_;
    LumProgressSink* progress_ = nullptr;
    LumAuthor* authors_ = nullptr;
    LumArchiveImporter* archives_ = nullptr;
    LumDocumentConverter* documents_ = nullptr;
    PasswordPrompt passwordPrompt_;
    std::function<void(LumBrowseFileObject&)> bookAdded_;
    LumBrowseFileObject* lastEntry_ = nullptr;
    bool running_ = false;
    // What the import of the current file found out for its entry: whether
    // a book was written, the HTML title, a LIT book's package metadata.
    bool written_ = false;
    std::u16string htmlTitle_;
    LumLitPackage package_;
};
