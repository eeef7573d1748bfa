#include "books/LumImportSession.h"

#include "books/LumImportDialog.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

namespace {

// Sources are read through 1 MiB clusters, three of them.
constexpr int kSourceClusterBits = 20;
constexpr int kSourceClusterCount = 3;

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

    dialog.Prepare(source, WideExtractFileName(request.sourcePath), source.Size(), request.kind);
    // The previous import's code page is preselected first, so that its
    // refresh sees the "Every line" box as the previous import left it;
    // the box is then set from the kind this import was given.
    dialog.SelectCodePage(codePage_);
    dialog.SetEveryLineParagraph(request.kind != SourceKind::PlainText);
    dialog.ShowCodePageChoice(request.kind != SourceKind::WordDocument);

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
