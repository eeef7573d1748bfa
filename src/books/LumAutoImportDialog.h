#pragma once
// An import preview that never asks, for imports without a window (the
// companion, batch conversions). A fixed code page stands for the user's
// choice in every file, so it is selected whatever the previous import
// chose; a UTF-16 byte order mark is recognised, a plain text that starts
// with "<HTML>" switches to HTML as the preview does, and the answer is
// "Import".
#include "books/LumHtmlDecoder.h"
#include "books/LumImportDialog.h"
#include "books/LumPlainDecoder.h"
#include "platform/CharsetDetector.h"

#include <functional>

class LumAutoImportDialog : public LumImportDialog {
public:
    // With forceEveryLine every source line becomes a paragraph, whatever
    // the kind of the source.
    LumAutoImportDialog(int codePage, bool forceEveryLine) : chosenCodePage_(codePage), forceEveryLine_(forceEveryLine)
    {
    }

    // Tells what the detection chose for a plain text (by the name it was
    // prepared with): the guess (nothing when it was not confident) and the
    // code page taken.
    using DetectionReport = std::function<void(const std::u16string& fileName, const CharsetGuess& guess, int codePage)>;
    // A plain text is read in the code page it looks like (as the
    // preview's hint names it) when the guess is confident; otherwise in
    // the fixed code page. `report` hears of every choice.
    void DetectCodePages(DetectionReport report)
    {
        detect_ = true;
        report_ = std::move(report);
    }

    void Prepare(LumFile& source, const std::u16string& fileName, int64_t fileSize, SourceKind kind) override;
    bool SelectCodePage(int codePage) override;
    // A text found to be HTML keeps its lines apart as an HTML file does:
    // the preview would show the box cleared, and a person would tick it.
    void SetEveryLineParagraph(bool ticked) override
    {
        everyLine_ = ticked || forceEveryLine_ || IsMarkupKind(kind_);
    }
    void ShowCodePageChoice(bool) override {}
    LumImportAnswer Ask() override { return LumImportAnswer::Import; }
    int SelectedCodePage() const override { return codePage_; }
    bool EveryLineParagraph() const override { return everyLine_; }
    LumCharSource& Source() override;
    void ResetDecoder() override;

    std::u16string HtmlTitle() const override { return html_.Title(); }

    SourceKind Kind() const { return kind_; }

private:
    int ByteOrderMark() const;
    int DetectedCodePage() const;
    void SniffHtml();

    int chosenCodePage_;
    bool forceEveryLine_;
    bool detect_ = false;
    DetectionReport report_;
    bool everyLine_ = false;
    int codePage_ = 0;
    SourceKind kind_ = SourceKind::PlainText;
    LumFile* file_ = nullptr;
    std::u16string fileName_;
    LumPlainDecoder plain_;
    LumHtmlDecoder html_{plain_};
};
