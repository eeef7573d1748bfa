#pragma once
// Reads a book's text runs in order, the way LumRunReader::ReadNextRun
// does (space runs and source line breaks are skipped, a run that reaches
// past the limit is cut there), but through a window of the text that is
// refilled in large blocks. A scan over the whole book (the search) thus
// asks the book for a few hundred kilobytes at a time instead of twice per
// word.
#include "layout/LumBookText.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

struct LumScannedRun {
    // Where the run's length byte lies.
    uint32_t start = 0;
    // The run's code units, cut at the limit; valid until the next Next.
    std::u16string_view units;
};

class LumRunScanner {
public:
    static constexpr uint32_t kWindowBytes = 256 * 1024;

    explicit LumRunScanner(LumBookText& text);

    // Reads the next text run at or after `position` and before `limit`,
    // moving `position` past it (past its full length, even when it was
    // cut). False when only space runs and line breaks are left before the
    // limit; `position` is then at or past the limit.
    bool Next(uint32_t& position, uint32_t limit, LumScannedRun& run);

private:
    // The bytes [position, position + length), from the window.
    const uint8_t* Bytes(uint32_t position, uint32_t length);

    LumBookText& text_;
    std::vector<uint8_t> window_;
    uint64_t windowStart_ = 0;
    uint64_t windowEnd_ = 0;
    std::array<char16_t, 255> units_{};
};
