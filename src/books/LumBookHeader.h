#pragma once
// The 40-byte header of a book file and the invariants a reader checks
// before it trusts any offset in it.
#include <array>
#include <cstdint>
#include <vector>

class LumFile;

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

    // Reads a table of `count` 32-bit offsets at `position` and checks that
    // they never decrease and stay inside the text area. A crafted file can
    // carry a valid digest, so no offset is trusted before this check.
    // False when the check fails; raises IoFailure when the read does.
    bool ReadTable(LumFile& file, int64_t position, uint32_t count, std::vector<uint32_t>& table) const;
};
