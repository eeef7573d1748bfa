#pragma once
// What code page a plain text looks like, for the preview's hint and the
// companion's "--codepage auto". The preselection stays the user's; this
// only names a likely code page when the evidence is good.
//
// A byte order mark names its encoding; valid UTF-8 with multi-byte
// sequences is always UTF-8; pure ASCII names nothing (every code page
// reads it alike). Otherwise ICU's detection decides, except where its
// detectors are weak: Cyrillic single-byte texts (it knows no cp866 and is
// unsure of windows-1251 and KOI8-R in short texts) are told apart by how
// well each Cyrillic code page turns the text into Russian letters.
#include "platform/CharsetDetector.h"

#include <cstddef>
#include <string_view>

class LumCodepageHint {
public:
    // The preview looks at this much of the text.
    static constexpr size_t kSampleBytes = 64 * 1024;
    // A guess below this confidence is not shown.
    static constexpr int kMinConfidence = 50;

    // `sample` is the start of the text; `whole` says whether it is all of
    // it (a multi-byte sequence cut at its end is then damage, not the cut).
    static CharsetGuess Guess(std::string_view sample, bool whole);
};
