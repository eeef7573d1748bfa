#pragma once
// Searching the open book for a phrase. The phrase is split into words at
// blanks and control characters, and punctuation is trimmed from the ends
// of each word; the book's text runs are compared with the words one by
// one, ignoring letter case (ICU case folding, so Cyrillic, Greek and
// accented Latin fold as a reader expects). The scan runs from the place
// the search started to the end of the text, then from the start of the
// text back to that place, and then the search is over. Every attempt
// starts one book word further on, so overlapping matches are all found.
//
// A match is reported as the offset of the text run that holds its first
// word, so the line shown at the top is the line with the match.
#include "layout/LumBookText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LumProgressSink;

// The caption key of the search's progress window.
inline constexpr std::string_view kCaptionFindText = "FindText";

class LumFindText {
public:
    // The progress bar moves at most this many times in a whole scan.
    static constexpr int64_t kProgressSteps = 512;

    // A word character is a digit "0" to "9", or a character from "A"
    // (65) on that is not punctuation, a blank or a control character.
    static bool IsWordCharacter(char32_t c);
    // The text without the characters that are not word characters at
    // either end; empty when it has no word character.
    static std::u16string_view TrimWordView(std::u16string_view text);
    static std::u16string TrimWord(std::u16string_view text) { return std::u16string(TrimWordView(text)); }
    // The text without characters of code 32 or less at either end.
    static std::u16string TrimBlanks(std::u16string_view text);

    // Takes a new phrase; the search is not active until StartSearch.
    void SetSearchText(std::u16string_view text);
    // Starts the search at `from` in the text area [textStart, textEnd).
    // False, with no search active, when `from` lies outside it.
    bool StartSearch(uint32_t from, uint32_t textStart, uint32_t textEnd);
    // The next match in `text`, which must be the book the search was
    // started in (a book with other text bounds ends the search). Nothing
    // when the search is not active or the rest of the scan finds no
    // match. Progress goes to `progress`, which may be null.
    std::optional<uint32_t> FindNext(LumBookText& text, LumProgressSink* progress);
    // Ends the search: FindNext does nothing until the next StartSearch.
    void EndSearch();

    bool Active() const { return textEnd_ > textStart_ && range1Start_ >= textStart_; }
    // The phrase's words as they were entered, after trimming.
    const std::vector<std::u16string>& Words() const { return words_; }
    // Where the next match attempt starts.
    int64_t Cursor() const { return cursor_; }

private:
    struct Attempt;
    bool TryAt(class LumRunScanner& scanner, Attempt& attempt);

    std::vector<std::u16string> words_;
    std::vector<std::u16string> folded_;
    int64_t textStart_ = 0;
    int64_t textEnd_ = 0;
    int64_t cursor_ = 0;
    int64_t range1Start_ = 0;
    int64_t range1End_ = 0;
    int64_t range2Start_ = 0;
    int64_t range2End_ = 0;
};
