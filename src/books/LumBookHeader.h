#pragma once
// The 40-byte header of a book file and the invariants a reader checks
// before it trusts any offset in it.
#include <array>
#include <cstdint>

struct LumBookHeader {
    static constexpr uint32_t kSize = 40;
    using Bytes = std::array<uint8_t, kSize>;

    bool magicMatches = false;
    uint32_t textStart = 0;
    uint32_t paragTableOffset = 0;
    uint32_t paragCount = 0;
    uint32_t lineTableOffset = 0;
    uint32_t lineCount = 0;
    uint32_t recordOffset = 0;

    static LumBookHeader Parse(const Bytes& bytes);
    // The header a writer stores; the magic is always the program's.
    Bytes Serialize() const;

    // The header checks of an open, in their fixed order, computed without
    // 32-bit wrap-around. False means the file is not a book.
    bool IsConsistent(int64_t fileSize) const;

    // Builds the header of a book whose text ends at textEnd and whose
    // tables hold the given counts of entries.
    static LumBookHeader ForLayout(uint32_t textEnd, uint32_t paragEntries, uint32_t lineEntries);

    uint32_t TextEnd() const { return paragTableOffset; }
};
