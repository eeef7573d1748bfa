#include "layout/LumFindText.h"

#include "books/LumProgress.h"
#include "books/LumTextCompare.h"
#include "layout/LumRunScanner.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace {

// The range-1 start of a search that has ended (no offset is negative).
constexpr int64_t kEnded = -1;

bool IsBlank(char16_t c)
{
    return c <= u' ';
}

bool IsPunctuationOrBlank(UChar32 c)
{
    switch (u_charType(c)) {
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
        return true;
    default:
        return false;
    }
}

}  // namespace

struct LumFindText::Attempt {
    // Where the following attempt starts: just past the first word read;
    // -1 while no word has been read.
    int64_t next = -1;
    // The run of the first word read.
    int64_t matchAt = -1;
    // Text passed over by this attempt, for the progress and the end test.
    int64_t done = 0;
    bool readAny = false;
};

bool LumFindText::IsWordCharacter(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return true;
    if (c < U'A')
        return false;
    if (c < 0x80) {
        // ASCII from "A" on: letters are words; [ \ ] ^ _ ` { | } ~ and DEL
        // are punctuation like the marks below "A".
        return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    }
    // Guillemets, curly quotes, dashes, the ellipsis and no-break spaces
    // stand at word edges in real books as commas do.
    return !IsPunctuationOrBlank(UChar32(c));
}

std::u16string_view LumFindText::TrimWordView(std::u16string_view text)
{
    const auto length = int32_t(std::min<size_t>(text.size(), INT32_MAX));
    const char16_t* s = text.data();
    int32_t begin = 0;
    while (begin < length) {
        int32_t at = begin;
        UChar32 c = 0;
        U16_NEXT(s, at, length, c);
        if (IsWordCharacter(char32_t(c)))
            break;
        begin = at;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t at = end;
        UChar32 c = 0;
        U16_PREV(s, begin, at, c);
        if (IsWordCharacter(char32_t(c)))
            break;
        end = at;
    }
    return text.substr(size_t(begin), size_t(end - begin));
}

std::u16string LumFindText::TrimBlanks(std::u16string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::u16string(text.substr(begin, end - begin));
}

void LumFindText::SetSearchText(std::u16string_view text)
{
    words_.clear();
    folded_.clear();
    textStart_ = textEnd_ = cursor_ = 0;
    range1Start_ = range1End_ = range2Start_ = range2End_ = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        const std::u16string_view word = TrimWordView(text.substr(at, end - at));
        if (!word.empty()) {
            words_.emplace_back(word);
            folded_.push_back(LumTextCompare::Fold(word));
        }
        at = end + 1;
    }
}

bool LumFindText::StartSearch(uint32_t from, uint32_t textStart, uint32_t textEnd)
{
    if (!(textStart <= from && from < textEnd)) {
        EndSearch();
        return false;
    }
    textStart_ = textStart;
    textEnd_ = textEnd;
    cursor_ = from;
    range1Start_ = from;
    range1End_ = textEnd;
    range2Start_ = textStart;
    range2End_ = from;
    return true;
}

void LumFindText::EndSearch()
{
    range1Start_ = kEnded;
}

bool LumFindText::TryAt(LumRunScanner& scanner, Attempt& attempt)
{
    int64_t p = cursor_;
    bool pastTextEnd = false;
    for (const std::u16string& word : folded_) {
        // The text ended before this word: a phrase never runs on from the
        // last words of the text into its first ones, which do not stand
        // side by side in the book.
        if (pastTextEnd)
            return false;
        const bool inRange1 = range1Start_ <= p && p < range1End_;
        const bool inRange2 = !inRange1 && range2Start_ <= p && p < range2End_;
        if (!inRange1 && !inRange2)
            continue;  // passed over without comparison
        const bool first = !attempt.readAny;
        attempt.readAny = true;
        auto q = uint32_t(p);
        LumScannedRun run;
        const bool got = scanner.Next(q, uint32_t(inRange1 ? range1End_ : range2End_), run);
        p = q;
        if (first) {
            attempt.done += p - cursor_;
            attempt.matchAt = got ? int64_t(run.start) : cursor_;
        }
        if (inRange1 && p >= range1End_) {
            pastTextEnd = true;
            if (range2Start_ < range2End_) {
                p = range2Start_;
            } else {
                // Begun at the start of the text: nothing lies before it,
                // so the end of the text ends the scan.
                range1Start_ = kEnded;
            }
        } else if (inRange2 && p >= range2End_) {
            // The scan is back where it started: this is its last attempt.
            range1Start_ = kEnded;
        }
        if (first)
            attempt.next = p;
        // Trimming only shortens a run, and folding keeps lengths: a run
        // shorter than the word cannot match it.
        if (!got || run.units.size() < word.size() || !LumTextCompare::Equal(TrimWordView(run.units), word))
            return false;
    }
    return true;
}

std::optional<uint32_t> LumFindText::FindNext(LumBookText& text, LumProgressSink* sink)
{
    if (!Active())
        return std::nullopt;
    const std::vector<uint32_t>& index = text.ParagIndex();
    if (index.size() < 2 || index.front() != textStart_ || index.back() != textEnd_) {
        EndSearch();
        return std::nullopt;
    }
    const int64_t total = textEnd_ - textStart_;
    LumProgress progress(sink, total, kCaptionFindText);
    LumRunScanner scanner(text);
    const int64_t step = std::max<int64_t>(1, total / kProgressSteps);
    int64_t done = 0;
    int64_t shown = 0;
    // Every attempt moves on by at least one item, and the scan ends itself
    // once it is back where it began, so this ends even on a damaged book
    // whose runs overrun the text.
    while (Active()) {
        Attempt attempt;
        const bool matched = TryAt(scanner, attempt);
        done += attempt.done;
        if (!attempt.readAny) {
            // No word was read: the phrase has none, and the place the
            // search stands on counts as its match. Without a word there is
            // no place after it to go on from, so the search ends here.
            EndSearch();
            if (folded_.empty())
                return uint32_t(cursor_);
            break;
        }
        if (matched) {
            cursor_ = attempt.next;
            return uint32_t(attempt.matchAt);
        }
        cursor_ = attempt.next;
        if (done - shown >= step) {
            progress.SetPosition(done);
            shown = done;
        }
    }
    return std::nullopt;
}
