#include "formats/LumImportDispatcher.h"

#include "books/BookNaming.h"
#include "books/LumAuthor.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumImportSession.h"
#include "books/LumProgress.h"
#include "books/LumRtfConverter.h"
#include "formats/ConvertPalmDoc.h"
#include "formats/Fb2Book.h"
#include "formats/LumLitImport.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/LumFileSearchW.h"
#include "storage/WidePath.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <set>

// What one ImportText is given.
struct LumImportDispatcher::Request {
    std::u16string textPath;
    std::u16string sourcePath;
    SourceKind kind = SourceKind::PlainText;
    std::u16string bookPath;
    // The preview names the book the reader chose rather than the text
    // made from it (e-books; the other conversions show their text file).
    bool previewSourceName = false;
};

namespace {

// Removes, when the import of a file is over, the intermediate file the
// import wrote and every other file that appeared in the Tmp folder while
// it ran: a LIT book's package and items, and whatever a converter left
// half-written after a failure. The intermediate file goes even when a
// file of its name was left there before.
class TmpCleanup {
public:
    TmpCleanup(const std::u16string& folder, std::u16string intermediate)
        : folder_(folder), intermediate_(std::move(intermediate)), before_(List(folder))
    {
    }
    ~TmpCleanup()
    {
        WideDeleteFile(intermediate_);
        for (const std::u16string& name : List(folder_)) {
            if (before_.count(name) == 0)
                WideDeleteFile(folder_ + name);
        }
    }
    TmpCleanup(const TmpCleanup&) = delete;
    TmpCleanup& operator=(const TmpCleanup&) = delete;

private:
    static std::set<std::u16string> List(const std::u16string& folder)
    {
        std::set<std::u16string> names;
        LumFileSearchW search;
        for (bool found = search.FindFirstEntry(folder, u"*", false); found; found = search.FindNextEntry()) {
            if (!search.IsDirectory())
                names.insert(search.EntryName());
        }
        return names;
    }

    std::u16string folder_;
    std::u16string intermediate_;
    std::set<std::u16string> before_;
};

// The size of the source as the directory reports it; -1 when it cannot.
int64_t SourceSize(const std::u16string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(NativePath(path), error);
    return error ? -1 : int64_t(size);
}

} // namespace

LumImportDispatcher::LumImportDispatcher(LumImportSession& session, LumImportDialog& dialog, LumBrowseFile& library,
    LumImportReporter& reporter, std::u16string tmpFolder)
    : session_(session), dialog_(dialog), library_(library), reporter_(reporter),
      tmpFolder_(WithTrailingSeparator(tmpFolder))
{
}

std::u16string LumImportDispatcher::UpperExtension(const std::u16string& path)
{
    std::u16string extension = WideExtractFileExt(path);
    for (char16_t& c : extension) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    return extension;
}

// ---- The run ----

ImportOutcome LumImportDispatcher::RunImport(const std::vector<std::u16string>& files)
{
    session_.BeginRun();
    if (archives_ != nullptr)
        archives_->BeginRun();
    running_ = true;
    ImportOutcome outcome = ImportOutcome::NotImported;
    try {
        for (const std::u16string& file : files) {
            if (outcome == ImportOutcome::StopRun)
                break;
            // A file that vanished since it was chosen is passed over.
            if (!WideFileExists(file))
                continue;
            // A compressed FB2 that holds its one book is that book.
            if (archives_ != nullptr && archives_->IsArchive(UpperExtension(file))
                && !(Fb2Book::IsCompressedName(file) && Fb2Book::IsSingleBookArchive(file)))
                outcome = archives_->ImportArchive(file, *this);
            else
                outcome = ImportFile(file);
        }
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
    return outcome;
}

void LumImportDispatcher::RequestStop()
{
    if (running_)
        session_.RequestStop();
}

void LumImportDispatcher::EndRun()
{
    running_ = false;
    session_.EndRun();
    if (documents_ != nullptr)
        documents_->Release();
}

// ---- One file ----

ImportOutcome LumImportDispatcher::ImportFile(const std::u16string& path)
{
    lastEntry_ = nullptr;
    written_ = false;
    htmlTitle_.clear();
    package_ = LumLitPackage();
    std::u16string bookPath;
    ImportOutcome outcome = ImportOutcome::NotImported;
    try {
        const std::u16string& books = library_.BooksFolder();
        if (!WideDirExists(books) && !WideForceDirectories(books))
            throw IoFailure("the book folder cannot be created: " + ToUtf8(books));
        bookPath = BookPathForSource(books, path);
        outcome = Dispatch(path, bookPath);
    } catch (const std::exception& failure) {
        // The name was free before this import, so whatever stands there now
        // is a book this import did not finish.
        if (!bookPath.empty())
            WideDeleteFile(bookPath);
        reporter_.ReportError(kConversionError, {}, failure.what());
        return ImportOutcome::StopRun;
    }
    // A book finished before Escape stopped the run is in the library too.
    if (written_)
        TakeEntry(bookPath);
    return outcome;
}

ImportOutcome LumImportDispatcher::Dispatch(const std::u16string& path, const std::u16string& bookPath)
{
    const std::u16string extension = UpperExtension(path);
    if (extension == u".HTM" || extension == u".HTML" || extension == u".SHTML")
        return ImportText({path, path, SourceKind::Html, bookPath});
    if (extension == u".RTF")
        return ImportConverted(path, bookPath, SourceKind::Rtf);
    if (extension == u".DOC")
        return ImportConverted(path, bookPath, SourceKind::WordDocument);
    if (const std::optional<LumEbookFormat> format = LumEbookImport::FormatOf(path))
        return ImportEbook(path, bookPath, *format);
    if (extension == u".PDB" || extension == u".PRC")
        return ImportConverted(path, bookPath, SourceKind::PalmDoc);
    if (extension == u".LIT")
        return ImportLit(path, bookPath);
    return ImportText({path, path, SourceKind::PlainText, bookPath});
}

ImportOutcome LumImportDispatcher::ImportConverted(const std::u16string& path, const std::u16string& bookPath,
    SourceKind kind)
{
    EnsureTmpFolder();
    const std::u16string textPath = tmpFolder_ + WideChangeFileExt(WideExtractFileName(path), u".TXT");
    const TmpCleanup cleanup(tmpFolder_, textPath);
    if (const LumStatus converted = Convert(path, textPath, kind); !converted) {
        reporter_.ReportError(kind == SourceKind::WordDocument ? kDocumentError : kConversionError,
            WideExtractFileName(path), converted.Detail());
        return ImportOutcome::NotImported;
    }
    if (!WideFileExists(textPath)) {
        reporter_.ReportError({}, {}, "the converter wrote no text");
        return ImportOutcome::StopRun;
    }
    return ImportText({textPath, path, kind, bookPath});
}

LumStatus LumImportDispatcher::Convert(const std::u16string& path, const std::u16string& textPath, SourceKind kind)
{
    switch (kind) {
    case SourceKind::Rtf:
        return LumRtfConverter::ConvertFile(path, textPath);
    case SourceKind::PalmDoc:
        return ConvertPalmDoc(path, textPath);
    case SourceKind::WordDocument:
        if (documents_ == nullptr)
            return Fail(FailureKind::Unsupported, "word-processor documents cannot be converted here");
        return documents_->Convert(path, textPath);
    case SourceKind::PlainText:
    case SourceKind::Html:
    case SourceKind::BookMarkup:
    case SourceKind::PageText:
        break;
    }
    return LumStatus::Success();
}

ImportOutcome LumImportDispatcher::ImportLit(const std::u16string& path, const std::u16string& bookPath)
{
    EnsureTmpFolder();
    const std::u16string htmlPath = tmpFolder_ + WideChangeFileExt(WideExtractFileName(path), u".HTML");
    const TmpCleanup cleanup(tmpFolder_, htmlPath);
    LumResult<LumLitPackage> unpacked = LumLitImport::Unpack(path, tmpFolder_, htmlPath);
    if (!unpacked) {
        reporter_.ReportError({}, {}, unpacked.Detail());
        // An unreadable book is passed over without a message; a book that
        // was read but gives no text ends the run, as a converter that
        // writes nothing does.
        const bool read = unpacked.Kind() == FailureKind::NoText || unpacked.Kind() == FailureKind::TooLarge;
        return read ? ImportOutcome::StopRun : ImportOutcome::NotImported;
    }
    package_ = unpacked.TakeValue();
    const ImportOutcome outcome = ImportText({htmlPath, path, SourceKind::Html, bookPath});
    htmlTitle_.clear();
    if (!written_)
        package_ = LumLitPackage();
    return outcome;
}

ImportOutcome LumImportDispatcher::ImportEbook(const std::u16string& path, const std::u16string& bookPath,
    LumEbookFormat format)
{
    EnsureTmpFolder();
    const std::u16string fileName = WideExtractFileName(path);
    const std::u16string extension(LumEbookImport::TextExtension(format));
    const std::u16string textPath = tmpFolder_ + WideChangeFileExt(fileName, extension);
    const TmpCleanup cleanup(tmpFolder_, textPath);
    const PdfBook::PasswordPrompt prompt = [&](bool retry, std::string& password) {
        std::u16string typed;
        if (!passwordPrompt_ || !passwordPrompt_(fileName, retry, typed))
            return false;
        password = ToUtf8(typed);
        return true;
    };
    std::optional<LumProgress> bar;
    const PdfBook::PageProgress pages = [&](int done, int total) {
        if (!bar)
            bar.emplace(progress_, total, kCaptionTextConvert);
        bar->SetPosition(done);
    };
    LumResult<LumEbookText> book = LumEbookImport::Read(format, path, prompt, pages);
    bar.reset();
    LumStatus written = book ? LumEbookImport::WriteText(textPath, book.Value().text) : LumStatus(book.Failure());
    if (!written) {
        // One message says why; nothing of the book stays behind.
        reporter_.ReportError(LumEbookImport::MessageKey(written.Kind()), fileName, written.Detail());
        return ImportOutcome::NotImported;
    }
    package_.read = true;
    package_.author = book.Value().author;
    package_.title = book.Value().title;
    const ImportOutcome outcome = ImportText({textPath, path, LumEbookImport::KindOf(format), bookPath, true});
    // The documents' own TITLE elements name files and chapters, not the
    // book; the package says what the book is called.
    htmlTitle_.clear();
    if (!written_)
        package_ = LumLitPackage();
    return outcome;
}

ImportOutcome LumImportDispatcher::ImportText(const Request& request)
{
    LumImportRequest import;
    import.sourcePath = request.textPath;
    import.sourceName = request.sourcePath;
    import.sourceSize = SourceSize(request.sourcePath);
    import.kind = request.kind;
    import.bookPath = request.bookPath;
    import.previewSourceName = request.previewSourceName;
    const ImportOutcome outcome = session_.ImportText(dialog_, import, progress_);
    if (outcome == ImportOutcome::NotImported)
        ReportRefusal(session_.LastWriteResult(), request.sourcePath);
    written_ = outcome != ImportOutcome::NotImported && WideFileExists(request.bookPath);
    if (written_)
        htmlTitle_ = session_.LastTitle();
    return outcome;
}

void LumImportDispatcher::ReportRefusal(LumWriteResult result, const std::u16string& sourcePath)
{
    const std::u16string name = WideExtractFileName(sourcePath);
    switch (result) {
    case LumWriteResult::TooLarge:
        reporter_.ReportError(kTooLarge, name, "too large: a book file cannot pass 2 GiB, and this text would");
        break;
    case LumWriteResult::NoText:
        reporter_.ReportError(kNoText, name, "no text: the file is empty or holds only white space or markup");
        break;
    case LumWriteResult::Written:
        break;
    }
}

// ---- The new entry ----

void LumImportDispatcher::TakeEntry(const std::u16string& bookPath)
{
    std::unique_ptr<LumBrowseFileObject> scanned = library_.ScanBookFile(bookPath);
    if (!scanned)
        return;
    scanned->htmlTitle = htmlTitle_;
    LumBrowseFileObject& entry = library_.Add(std::move(scanned));
    lastEntry_ = &entry;
    if (package_.read)
        ApplyPackageMetadata(entry);
    if (bookAdded_)
        bookAdded_(entry);
}

// A LIT book names its author and title in its package, an e-book in its
// metadata: they replace what the entry has, and the author joins the
// remembered authors, which the book properties dialog offers and the
// detection applies.
void LumImportDispatcher::ApplyPackageMetadata(LumBrowseFileObject& entry)
{
    entry.SetAuthor(package_.author);
    entry.SetTitle(package_.title);
    if (authors_ != nullptr && !package_.author.empty())
        authors_->Remember(LumAuthorKind::Detected, package_.author);
    if (entry.Modified())
        library_.WriteBackEntry(entry);
}

void LumImportDispatcher::EnsureTmpFolder()
{
    if (!WideDirExists(tmpFolder_) && !WideForceDirectories(tmpFolder_))
        throw IoFailure("the folder for intermediate files cannot be created: " + ToUtf8(tmpFolder_));
}
