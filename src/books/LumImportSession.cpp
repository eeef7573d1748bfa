#include "books/LumImportSession.h"

#include "books/LumImportDialog.h"
#include "books/LumPlainDecoder.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

namespace {

// Sources are read through 1 MiB clusters, three of them.
constexpr int kSourceClusterBits = 20;
constexpr int kSourceClusterCount = 3;

LumWriteResult RefusedSource(int64_t size)
{
    if (size <= 0)
        return LumWriteResult::NoText;
    if (size > kBookSizeLimit)
        return LumWriteResult::TooLarge;
    return LumWriteResult::Written;
}

} // namespace

void LumImportSession::BeginRun()
{
    showPreview_ = true;
    stopRequested_ = false;
}

ImportOutcome LumImportSession::ImportText(LumImportDialog& dialog, const LumImportRequest& request,
    LumProgressSink* progress)
{
    lastWrite_ = LumWriteResult::Written;
    lastTitle_.clear();
    const FileHandle handle = WideOpenFile(request.sourcePath, false);
    if (handle == kInvalidFileHandle)
        throw IoFailure("could not open the source file");
    LumFile source;
    source.Attach(handle, kSourceClusterBits, kSourceClusterCount);
    // Sources that cannot give a book are refused before the preview: an
    // empty one has nothing to show, and one past the book's offsets would
    // keep the preview reading gigabytes in search of a line end.
    lastWrite_ = RefusedSource(source.Size());
    if (lastWrite_ != LumWriteResult::Written)
        return ImportOutcome::NotImported;

    const bool shownSource = request.previewSourceName && request.sourceSize >= 0;
    const std::u16string& shownPath = shownSource ? request.sourceName : request.sourcePath;
    dialog.Prepare(source, WideExtractFileName(shownPath), shownSource ? request.sourceSize : source.Size(),
        request.kind);
    // A byte order mark names its UTF-16 form; otherwise the previous
    // import's code page is preselected. This comes first, so that the
    // refresh sees the "Every line" box as the previous import left it;
    // the box is then set from the kind this import was given.
    // Converted sources (RTF, DOC) are written with a mark.
    const int marked = LumPlainDecoder::ByteOrderMarkCodePage(source);
    dialog.SelectCodePage(marked != 0 ? marked : codePage_);
    // Laid-out page text is grouped into paragraphs by the line analysis,
    // as a plain text is.
    dialog.SetEveryLineParagraph(request.kind != SourceKind::PlainText && request.kind != SourceKind::PageText);
    dialog.ShowCodePageChoice(!HasFixedEncoding(request.kind));

    const LumImportAnswer answer = showPreview_ ? dialog.Ask() : LumImportAnswer::Import;
    switch (answer) {
    case LumImportAnswer::Abort:
        return ImportOutcome::StopRun;
    case LumImportAnswer::DoNotImport:
    case LumImportAnswer::Closed:
        return ImportOutcome::NotImported;
    case LumImportAnswer::ImportAll:
        showPreview_ = false;
        break;
    case LumImportAnswer::Import:
        break;
    }

    // The code page the mark chose is the text's, not the user's choice for
    // the next file; a code page the user picked over the mark is.
    if (marked == 0 || dialog.SelectedCodePage() != marked)
        codePage_ = dialog.SelectedCodePage();
    LumWriteRequest write;
    write.everyLineParagraph = dialog.EveryLineParagraph();
    write.bookPath = request.bookPath;
    write.sourceSize = request.sourceSize;
    write.sourceName = WideExtractFileName(request.sourceName);
    try {
        lastWrite_ = LumBookWriter::WriteBook(dialog.Source(), write, progress);
    } catch (...) {
        dialog.ResetDecoder();
        throw;
    }
    if (lastWrite_ == LumWriteResult::Written)
        lastTitle_ = dialog.HtmlTitle();
    dialog.ResetDecoder();
    if (lastWrite_ != LumWriteResult::Written)
        return ImportOutcome::NotImported;
    if (stopRequested_) {
        stopRequested_ = false;
        return ImportOutcome::StopRun;
    }
    return ImportOutcome::Imported;
}
