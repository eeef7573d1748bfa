/*
 * Implements the import preview that never asks. Prepare binds the plain decoder to the source
 * file and sets up the HTML decoder for the source kind. SelectCodePage then settles the code page
 * and sniffs for HTML, and Source hands out whichever decoder the final kind needs. The order of
 * these calls matters: SelectCodePage can turn a plain text into HTML, so the decoder that Source
 * returns is only settled once SelectCodePage has run.
 */
#include "books/LumAutoImportDialog.h"

#include "books/LumCodepageHint.h"
#include "platform/CodePageCatalog.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"

#include <algorithm>
#include <string>

#include <cwctype>

namespace {

constexpr std::u16string_view kHtmlStart = u"<HTML>";

} // namespace

void LumAutoImportDialog::Prepare(LumFile& source, const std::u16string& fileName, int64_t, SourceKind kind)
{
    file_ = &source;
    fileName_ = fileName;
    kind_ = kind;
    plain_.Attach(&source);
    html_.SetBookMarkup(kind == SourceKind::BookMarkup);
    html_.Reset();
}

int LumAutoImportDialog::ByteOrderMark() const
{
    return LumPlainDecoder::ByteOrderMarkCodePage(*file_);
}

// The parameter is unnamed, so the caller's code page has no effect here. The fixed
// chosenCodePage_ is the fallback when no other rule picks a page.
bool LumAutoImportDialog::SelectCodePage(int)
{
    // A UTF-16 byte order mark is recognised whatever code page was chosen;
    // an e-book's text is always read in its own encoding.
    int codePage = chosenCodePage_;
    if (IsBookTextKind(kind_))
        codePage = kBookTextCodePage;
    else if (detect_ && kind_ == SourceKind::PlainText)
        codePage = DetectedCodePage();
    else if (const int marked = ByteOrderMark(); marked != 0)
        codePage = marked;
    // Any page other than the two UTF-16 ones must be in the catalog. Otherwise the result is
    // false, and codePage_ and both decoders keep their previous state.
    if (codePage != LumPlainDecoder::kUnicode && codePage != LumPlainDecoder::kUnicodeBigEndian
        && CodePageCatalog::Instance().Find(codePage) == nullptr)
        return false;
    codePage_ = codePage;
    plain_.SetCodePage(codePage);
    html_.Reset();
    SniffHtml();
    return true;
}

int LumAutoImportDialog::DetectedCodePage() const
{
    CharsetGuess guess;
    try {
        const int64_t size = file_->Size();
        // The sample holds at most kSampleBytes bytes. The second argument tells Guess whether the
        // sample is the whole file; for example, a 100-byte file with a larger kSampleBytes gives
        // true.
        std::string sample(size_t(std::min<int64_t>(size, int64_t(LumCodepageHint::kSampleBytes))), '\0');
        if (!sample.empty())
            file_->Read(sample.data(), uint32_t(sample.size()), 0);
        guess = LumCodepageHint::Guess(sample, int64_t(sample.size()) == size);
    } catch (const IoFailure&) {
        // Unreadable: the fixed code page, and the import reports the rest.
    }
    const bool offered = guess.codePage == LumPlainDecoder::kUnicode || guess.codePage == LumPlainDecoder::kUnicodeBigEndian
        || CodePageCatalog::Instance().Find(guess.codePage) != nullptr;
    // A guess below kMinConfidence, or one naming a page that cannot be decoded, is emptied. The
    // empty guess's zero code page then selects chosenCodePage_, and the report hears of it.
    if (guess.confidence < LumCodepageHint::kMinConfidence || !offered)
        guess = {};
    const int codePage = guess.codePage != 0 ? guess.codePage : chosenCodePage_;
    if (report_)
        report_(fileName_, guess, codePage);
    return codePage;
}

void LumAutoImportDialog::SniffHtml()
{
    if (kind_ != SourceKind::PlainText)
        return;
    int64_t position = 0;
    std::u16string start;
    // Collects up to as many decoded units as "<HTML>" has, and stops early at the end of the
    // text. ASCII units are uppercased, so "<html>" matches as well.
    while (start.size() < kHtmlStart.size()) {
        const char16_t unit = plain_.DecodePlain(position);
        if (unit == LumPlainDecoder::kEndOfText)
            break;
        start.push_back(unit < 0x80 ? char16_t(std::towupper(unit)) : unit);
    }
    // The switch to HTML happens only while every-line paragraphs are off. Once they are on, the
    // kind stays PlainText.
    if (start == kHtmlStart && !everyLine_) {
        everyLine_ = true;
        kind_ = SourceKind::Html;
    }
}

LumCharSource& LumAutoImportDialog::Source()
{
    if (IsMarkupKind(kind_))
        return html_;
    return plain_;
}

void LumAutoImportDialog::ResetDecoder()
{
    html_.Reset();
}
