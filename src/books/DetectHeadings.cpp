#include "books/DetectHeadings.h"

#include "books/LumBookRecords.h"
#include "books/LumItemReader.h"
#include "books/LumProgress.h"
#include "storage/LumOpt.h"

#include <string_view>

namespace {

// Flags of a heading candidate.
constexpr uint32_t kEndsSentence = 2;
constexpr uint32_t kStartsWithDash = 4;
constexpr uint32_t kLaterWordHasDigit = 8;
constexpr uint32_t kFirstWordHasDigit = 16;
constexpr uint32_t kDashAndDigitFlags = kStartsWithDash | kLaterWordHasDigit | kFirstWordHasDigit;

constexpr int32_t kMaxHeadingWords = 5;

bool StartsWithDigit(std::u16string_view run)
{
    return !run.empty() && run.front() >= u'0' && run.front() <= u'9';
}

bool EndsSentence(std::u16string_view run)
{
    if (run.empty())
        return false;
    const char16_t last = run.back();
    return last == u'.' || last == u':' || last == u'?' || last == u'!' || last == u';';
}

// The first text run of the paragraph, when no source line break comes
// before it.
bool FirstRun(LumItemReader& reader, LumTextItem& item)
{
    while (reader.Next(item)) {
        if (item.kind == LumItemKind::TextRun)
            return true;
        if (item.kind == LumItemKind::LineBreak)
            return false;
    }
    return false;
}

} // namespace

int32_t HeadingWords(LumFile& file, uint32_t start, uint32_t end)
{
    LumItemReader reader(file, start, end);
    LumTextItem item;
    if (!FirstRun(reader, item))
        return 0;
    uint32_t flags = 0;
    int32_t words = 0;
    // Only whether the text is empty matters, so its length stands for it.
    size_t textLength = 0;
    std::u16string_view first = item.Text();
    if (first == u"\t-") {
        flags |= kStartsWithDash;
    } else {
        if (!first.empty() && first.front() == u'\t')
            first.remove_prefix(1);
        textLength = first.size();
        words = 1;
        if (StartsWithDigit(first))
            flags |= kFirstWordHasDigit;
    }
    // Words are collected up to the end of the first source line, a word
    // that ends a sentence, or one word more than a heading may have.
    while (words <= kMaxHeadingWords && reader.Next(item)) {
        if (item.kind == LumItemKind::LineBreak)
            break;
        if (item.kind == LumItemKind::SpaceRun)
            continue;
        const std::u16string_view run = item.Text();
        textLength += run.size();
        ++words;
        if (StartsWithDigit(run))
            flags |= kLaterWordHasDigit;
        if (EndsSentence(run)) {
            flags |= kEndsSentence;
            break;
        }
    }
    const bool heading = textLength != 0 && words <= kMaxHeadingWords && (flags & kEndsSentence) == 0
        && (flags & kDashAndDigitFlags) != kStartsWithDash
        && !(words == 1 && (flags & (kLaterWordHasDigit | kFirstWordHasDigit)) == 0);
    return heading ? words : 0;
}

void FindHeadings(LumFile& file, LumOpt& node, const std::vector<uint32_t>& paragIndex, int64_t progressBase,
    int64_t progressSpan, LumProgress* progress)
{
    delete node.FindChild(RecHeadings);
    LumOpt* headings = node.AddChild(RecHeadings);
    const size_t entries = paragIndex.size();
    for (size_t i = 0; i + 1 < entries; ++i) {
        if (progress != nullptr)
            progress->SetPosition(progressBase + int64_t(i) * progressSpan / int64_t(entries - 1));
        const int32_t words = HeadingWords(file, paragIndex[i], paragIndex[i + 1]);
        if (words > 0)
            headings->AddChild(uint32_t(i))->SetNumber(words);
    }
}

void DetectHeadings(LumFile& file, LumOpt& node, const std::vector<uint32_t>& paragIndex, int64_t progressBase,
    int64_t progressSpan, LumProgress* progress)
{
    FindHeadings(file, node, paragIndex, progressBase, progressSpan, progress);
    RewriteRecords(file, node);
}
