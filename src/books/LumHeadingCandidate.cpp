/*
 * Passes one paragraph's items through three stages: nothing seen yet, collecting the first line's
 * words, and decided. Take moves between the stages and reports whether later items still matter;
 * Words applies the heading rule to the flags and counts gathered so far.
 */
#include "books/LumHeadingCandidate.h"

namespace {

// Flags of a candidate.
constexpr uint32_t kEndsSentence = 2;
constexpr uint32_t kStartsWithDash = 4;
constexpr uint32_t kLaterWordHasDigit = 8;
constexpr uint32_t kFirstWordHasDigit = 16;
constexpr uint32_t kDigitFlags = kLaterWordHasDigit | kFirstWordHasDigit;
constexpr uint32_t kDashAndDigitFlags = kStartsWithDash | kDigitFlags;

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

} // namespace

// A line break ends the decision in either open stage; space runs change nothing, so words are
// counted per text run.
bool LumHeadingCandidate::Take(LumItemKind kind, std::u16string_view run)
{
    switch (stage_) {
    case Stage::BeforeFirstRun:
        if (kind == LumItemKind::LineBreak)
            stage_ = Stage::Done;
        else if (kind == LumItemKind::TextRun)
            TakeFirstRun(run);
        break;
    case Stage::Collecting:
        if (kind == LumItemKind::LineBreak)
            stage_ = Stage::Done;
        else if (kind == LumItemKind::TextRun && !TakeLaterRun(run))
            stage_ = Stage::Done;
        break;
    case Stage::Done:
        break;
    }
    return stage_ != Stage::Done;
}

void LumHeadingCandidate::TakeFirstRun(std::u16string_view run)
{
    stage_ = Stage::Collecting;
    // A tab and a dash alone form the dialogue dash. It counts as no word and leaves textLength_
    // at zero, so a dash followed by nothing is never a heading.
    if (run == u"\t-") {
        flags_ |= kStartsWithDash;
        return;
    }
    // The first run's leading tab is not text.
    if (!run.empty() && run.front() == u'\t')
        run.remove_prefix(1);
    textLength_ = run.size();
    words_ = 1;
    if (StartsWithDigit(run))
        flags_ |= kFirstWordHasDigit;
}

bool LumHeadingCandidate::TakeLaterRun(std::u16string_view run)
{
    textLength_ += run.size();
    ++words_;
    if (StartsWithDigit(run))
        flags_ |= kLaterWordHasDigit;
    // The flag is set before stopping, so Words still sees the sentence end.
    if (EndsSentence(run)) {
        flags_ |= kEndsSentence;
        return false;
    }
    // One word too many decides it as well.
    return words_ <= kMaxWords;
}

int32_t LumHeadingCandidate::Words() const
{
    // Runs "Chapter" and "12" give 2 words with kLaterWordHasDigit, so the paragraph is a heading
    // of 2 words. A dash followed by "Hello" has the dash without a digit and is rejected, and a
    // sixth word leaves words_ at 6, which also gives 0.
    const bool heading = textLength_ != 0 && words_ <= kMaxWords && (flags_ & kEndsSentence) == 0
        && (flags_ & kDashAndDigitFlags) != kStartsWithDash && !(words_ == 1 && (flags_ & kDigitFlags) == 0);
    return heading ? words_ : 0;
}
