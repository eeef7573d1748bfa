#pragma once
// ICU's charset detection, its answers named by the Windows code page
// numbers the rest of the program uses. Charsets ICU knows but the code
// page catalog does not (and the EBCDIC ones of its Arabic and Hebrew
// detectors) are left out.
#include <string_view>
#include <vector>

struct CharsetGuess {
    // A Windows code page, -1 / -2 for UTF-16 little / big endian; 0 when
    // nothing was guessed.
    int codePage = 0;
    // 0 to 100, as ICU reports it.
    int confidence = 0;
};

// The guesses for the bytes, best first.
std::vector<CharsetGuess> DetectCharsets(std::string_view bytes);
