#pragma once
// Decides whether one paragraph is a heading, from its items in order. The
// first source line is all that counts: its first text run (a paragraph
// that starts with a line break is no heading), then the words up to the
// line's end, a word ending a sentence (. : ? ! ;) or a sixth word.
//
// A heading has at most five words, no word after the first ends a
// sentence, it is not a lone word without a digit, and if it starts with a
// lone dash (a line of dialogue) some word starts with a digit.
#include "books/LumTextItem.h"

#include <cstdint>
#include <string_view>

class LumHeadingCandidate {
public:
    static constexpr int32_t kMaxWords = 5;

    // Offers the next item; false once later items cannot change the
    // decision.
    bool Take(LumItemKind kind, std::u16string_view run);
    // The word count when the paragraph is a heading, else 0.
    int32_t Words() const;

private:
    void TakeFirstRun(std::u16string_view run);
    bool TakeLaterRun(std::u16string_view run);

    enum class Stage { BeforeFirstRun, Collecting, Done };

    Stage stage_ = Stage::BeforeFirstRun;
    uint32_t flags_ = 0;
    int32_t words_ = 0;
    // Only whether the text is empty matters, so its length stands for it.
    size_t textLength_ = 0;
};
