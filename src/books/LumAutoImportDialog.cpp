#include "books/LumAutoImportDialog.h"

#include "platform/CodePageCatalog.h"
#include "storage/LumFile.h"

#include <cwctype>

namespace {

constexpr std::u16string_view kHtmlStart = u"<HTML>";

} // namespace

void LumAutoImportDialog::Prepare(LumFile& source, const std::u16string&, int64_t, SourceKind kind)
{
    file_ = &source;
    kind_ = kind;
    plain_.Attach(&source);
    html_.Reset();
}

int LumAutoImportDialog::ByteOrderMark() const
{
    if (file_->MatchesAt("\xFF\xFE", 0))
        return LumPlainDecoder::kUnicode;
    if (file_->MatchesAt("\xFE\xFF", 0))
        return LumPlainDecoder::kUnicodeBigEndian;
    return 0;
}

bool LumAutoImportDialog::SelectCodePage(int)
{
    // A UTF-16 byte order mark is recognised whatever code page was chosen.
    int codePage = chosenCodePage_;
    if (const int marked = ByteOrderMark(); marked != 0)
        codePage = marked;
    if (codePage != LumPlainDecoder::kUnicode && codePage != LumPlainDecoder::kUnicodeBigEndian
        && CodePageCatalog::Instance().Find(codePage) == nullptr)
        return false;
    codePage_ = codePage;
    plain_.SetCodePage(codePage);
    html_.Reset();
    SniffHtml();
    return true;
}

void LumAutoImportDialog::SniffHtml()
{
    if (kind_ != SourceKind::PlainText)
        return;
    int64_t position = 0;
    std::u16string start;
    while (start.size() < kHtmlStart.size()) {
        const char16_t unit = plain_.DecodePlain(position);
        if (unit == LumPlainDecoder::kEndOfText)
            break;
        start.push_back(unit < 0x80 ? char16_t(std::towupper(unit)) : unit);
    }
    if (start == kHtmlStart && !everyLine_) {
        everyLine_ = true;
        kind_ = SourceKind::Html;
    }
}

LumCharSource& LumAutoImportDialog::Source()
{
    if (kind_ == SourceKind::Html)
        return html_;
    return plain_;
}

void LumAutoImportDialog::ResetDecoder()
{
    html_.Reset();
}
