/*
 * Builds the import preview's view of a source file: a plain decoder and an HTML decoder over the
 * same file, a code-page hint, and an index of line boundaries. Prepare attaches the file and
 * resets everything; each code-page choice runs RefreshPreview, which configures the decoders, may
 * switch a plain text that opens with "<HTML>" to HTML, and indexes only the first line. `lines_`
 * holds line start positions in the chosen source's units, and further lines are indexed lazily as
 * LineText, scrolling or End reach them. `complete_` marks that the last boundary is known, and
 * ScrollRange estimates the height of everything beyond it.
 */
#include "books/LumImportPreview.h"

#include "books/LumCodepage.h"
#include "books/LumLineEnds.h"
#include "books/LumCodepageHint.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::u16string_view kHtmlStart = u"<HTML>";

char16_t ToCapital(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

LumImportPreview::LumImportPreview(const LumCodepage& codePages)
    : codePages_(codePages)
{
}

void LumImportPreview::Prepare(LumFile& source, SourceKind kind)
{
    source_ = &source;
    kind_ = kind;
    codePageId_ = 0;
    maxBytes_ = 1;
    plain_.Attach(&source);
    html_.Reset();
    lines_.clear();
    complete_ = false;
    scrollPosition_ = 0;
    FindHint();
}

// Only plain text gets a guess; the sample is at most kSampleBytes from the start, and Guess is
// told whether it covers the whole file.
void LumImportPreview::FindHint()
{
    hint_ = {};
    if (source_ == nullptr || kind_ != SourceKind::PlainText)
        return;
    try {
        const int64_t size = source_->Size();
        std::string sample(size_t(std::min<int64_t>(size, int64_t(LumCodepageHint::kSampleBytes))), '\0');
        if (!sample.empty())
            source_->Read(sample.data(), uint32_t(sample.size()), 0);
        hint_ = LumCodepageHint::Guess(sample, int64_t(sample.size()) == size);
    } catch (const IoFailure&) {
        // A text that cannot be read gets no hint; the import reports it.
    }
}

// Gives 0 when there is no hint, it is below kMinConfidence, it is already selected, or the code
// page list does not offer it.
int LumImportPreview::SuggestedCodePage() const
{
    if (hint_.codePage == 0 || hint_.confidence < LumCodepageHint::kMinConfidence || hint_.codePage == codePageId_)
        return 0;
    return codePages_.IndexOf(hint_.codePage) >= 0 ? hint_.codePage : 0;
}

bool LumImportPreview::SelectCodePage(int id)
{
    const LumCodepageObject* entry = codePages_.At(codePages_.IndexOf(id));
    if (entry == nullptr)
        return false;
    SelectEntry(entry);
    return true;
}

void LumImportPreview::SelectEntry(const LumCodepageObject* entry)
{
    codePageId_ = entry != nullptr ? entry->id : 0;
    maxBytes_ = entry != nullptr ? entry->maxBytes : 1;
    RefreshPreview();
}

int LumImportPreview::ByteOrderMarkCodePage() const
{
    return source_ != nullptr ? LumPlainDecoder::ByteOrderMarkCodePage(*source_) : 0;
}

// Word documents are always read as Unicode, and book text kinds use kBookTextCodePage whatever
// the user picked.
void LumImportPreview::ConfigureDecoder()
{
    plain_.Attach(source_);
    plain_.SetAlwaysUnicode(kind_ == SourceKind::WordDocument);
    plain_.SetCodePage(IsBookTextKind(kind_) ? kBookTextCodePage : codePageId_);
    html_.SetBookMarkup(kind_ == SourceKind::BookMarkup);
}

void LumImportPreview::RefreshPreview()
{
    lines_.clear();
    complete_ = false;
    scrollPosition_ = 0;
    // The decoder's rules are chosen before its reset starts it afresh.
    ConfigureDecoder();
    // The reset must follow SetBookMarkup, since the choice of rules only takes effect at a reset.
    html_.Reset();
    SniffHtml();
    lines_.push_back(0);
    IndexNextLine();
}

// Compares the first six decoded characters in capitals, so "<html>" matches too; a file shorter
// than six characters never matches. The switch also ticks every-line-paragraph, and a text whose
// box is already ticked stays plain.
bool LumImportPreview::SniffHtml()
{
    if (kind_ != SourceKind::PlainText || source_ == nullptr)
        return false;
    std::u16string start;
    int64_t position = 0;
    while (start.size() < kHtmlStart.size() && position < plain_.Size())
        start.push_back(ToCapital(plain_.DecodePlain(position)));
    if (start != kHtmlStart || everyLineParagraph_)
        return false;
    everyLineParagraph_ = true;
    kind_ = SourceKind::Html;
    return true;
}

LumCharSource& LumImportPreview::CharSource()
{
    if (IsMarkupKind(kind_))
        return html_;
    return plain_;
}

void LumImportPreview::ResetDecoder()
{
    html_.Reset();
}

// Reads from the last known boundary to the next line end and records the position after it; a CR
// counts only when CarriageReturnEndsLine, given the lookahead, says so, so a CR LF pair makes one
// boundary, not two.
void LumImportPreview::IndexNextLine()
{
    if (complete_ || lines_.empty() || source_ == nullptr) {
        complete_ = true;
        return;
    }
    LumCharSource& text = CharSource();
    int64_t position = lines_.back();
    while (position < text.Size()) {
        const int64_t before = position;
        const char16_t unit = text.NextChar(position);
        // A source that stops advancing ends the scan here rather than looping forever.
        if (position <= before)
            break;
        const auto next = [&text](int64_t& at) { return text.NextChar(at); };
        if (unit == kLineEndFeed || (unit == kLineEndReturn && CarriageReturnEndsLine(next, position, text.Size()))) {
            lines_.push_back(position);
            if (position >= text.Size())
                complete_ = true;
            return;
        }
    }
    // The text ended inside this line; its end closes the index.
    const int64_t end = std::max(position, text.Size());
    if (lines_.back() != end)
        lines_.push_back(end);
    complete_ = true;
}

// Line k needs both its start and end, so the index is grown until it has at least k + 2 entries
// or is complete.
void LumImportPreview::ExtendIndex(size_t k)
{
    while (!complete_ && lines_.size() <= k + 1)
        IndexNextLine();
}

void LumImportPreview::IndexAll()
{
    while (!complete_)
        IndexNextLine();
}

// Line ends, the PRE markers and heading marks are left out of the shown line, tabs become spaces,
// and the result is cut at kMaxLineCharacters.
std::u16string LumImportPreview::LineText(size_t k)
{
    ExtendIndex(k);
    std::u16string text;
    if (k + 1 >= lines_.size())
        return text;
    LumCharSource& source = CharSource();
    int64_t position = lines_[k];
    const int64_t end = lines_[k + 1];
    while (position < end && text.size() < kMaxLineCharacters) {
        const int64_t before = position;
        const char16_t unit = source.NextChar(position);
        if (position <= before || unit == u'\n')
            break;
        if (unit == u'\r' || unit == LumCharSource::kPreformattedEnd || unit == LumCharSource::kPreformattedStart
            || unit == LumCharSource::kHeadingMark)
            continue;
        text.push_back(unit == u'\t' ? u' ' : unit);
    }
    return text;
}

void LumImportPreview::SetLineHeight(int height)
{
    lineHeight_ = std::max(1, height);
}

int64_t LumImportPreview::ScrollRange() const
{
    if (source_ == nullptr || lines_.empty())
        return 0;
    // The lines found so far, plus the rest of the text at their average
    // length. The entries are line boundaries, so c of them hold c - 1
    // lines; a fully indexed text gives its exact line count.
    const auto known = int64_t(lines_.size() - 1);
    const int64_t last = lines_.back();
    // For example, boundaries {0, 40, 100} give two known lines averaging 50 units; with a
    // 1100-unit source the other 1000 units count as 20 lines, so the range is 22 line heights.
    int64_t average = known > 0 ? last / known : 1;
    if (average < 2)
        average = 1;
    const int64_t rest = complete_ ? 0 : std::max<int64_t>(0, plain_.Size() - last) / average;
    return (known + rest) * lineHeight_;
}

void LumImportPreview::ScrollTo(int64_t position, int viewHeight)
{
    // The highest position leaves one full view of content below it; a range shorter than the view
    // pins the position at 0.
    const int64_t highest = std::max<int64_t>(0, ScrollRange() - std::max(0, viewHeight));
    scrollPosition_ = std::clamp<int64_t>(position, 0, highest);
}

int64_t LumImportPreview::PageStep(int viewHeight) const
{
    // Whole lines only: a view of 100 with lines of 16 pages by 96, and a view shorter than one
    // line still moves one line.
    return std::max<int64_t>(1, viewHeight / lineHeight_) * lineHeight_;
}

void LumImportPreview::LineDown(int viewHeight)
{
    const int64_t target = scrollPosition_ + lineHeight_;
    // Lines below the indexed part become known as they come into view,
    // which refines the range before the move is clamped to it.
    ExtendIndex(size_t((target + viewHeight) / lineHeight_));
    ScrollTo(target, viewHeight);
}

void LumImportPreview::PageDown(int viewHeight)
{
    const int64_t target = scrollPosition_ + PageStep(viewHeight);
    ExtendIndex(size_t((target + viewHeight) / lineHeight_));
    ScrollTo(target, viewHeight);
}

void LumImportPreview::End(int viewHeight)
{
    // Indexing everything makes the range exact before it is used as the target, which ScrollTo
    // then clamps to the last full view.
    IndexAll();
    ScrollTo(ScrollRange(), viewHeight);
}
