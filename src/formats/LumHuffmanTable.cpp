/*
 * Builds a two-level lookup table for canonical prefix codes from their code lengths: a code no
 * longer than primaryBits_ fills every primary slot that starts with it, and longer codes send
 * their shared primary slot to a range in secondary_. Build assigns codes by length and then by
 * symbol, rejects lengths that do not fill the code space exactly, and hands the long codes to
 * FillLongCodes with the next free code of each length. SetSingle serves a one-symbol alphabet,
 * which Build rejects.
 */
#include "formats/LumHuffmanTable.h"

#include <algorithm>
#include <array>

LumHuffmanTable::LumHuffmanTable(int primaryBits)
    : primaryBits_(primaryBits), primary_(size_t(1) << primaryBits)
{
}

void LumHuffmanTable::SetSingle(uint16_t symbol)
{
    // Every slot yields the symbol with length 0.
    std::fill(primary_.begin(), primary_.end(), Entry{symbol, 0, 0});
    secondary_.clear();
}

bool LumHuffmanTable::Build(const uint8_t* lengths, int count)
{
    std::array<uint32_t, kMaxCodeLength + 2> lengthCount{};
    for (int i = 0; i < count; ++i) {
        if (lengths[i] > kMaxCodeLength)
            return false;
        ++lengthCount[lengths[i]];
    }
    // Canonical first code of every length, and the check that the codes
    // fill the code space exactly.
    std::array<uint32_t, kMaxCodeLength + 2> firstCode{};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        firstCode[size_t(len)] = code;
        // Example: lengths 1, 2, 2 give the codes 0, 10 and 11 and fill the space exactly; lengths
        // 1 and 2 alone leave a quarter unused and fail, as does an all-zero list.
        code = (code + lengthCount[size_t(len)]) << 1;
    }
    const uint32_t used = code >> 1;  // the code space taken, in units of 2^-16
    if (used != (1u << kMaxCodeLength))
        return false;

    secondary_.clear();
    std::array<uint32_t, kMaxCodeLength + 2> next = firstCode;
    std::vector<uint16_t> longSymbols;
    for (int symbol = 0; symbol < count; ++symbol) {
        const int len = lengths[symbol];
        if (len == 0)
            continue;
        if (len > primaryBits_) {
            longSymbols.push_back(uint16_t(symbol));
            continue;
        }
        const uint32_t c = next[size_t(len)]++;
        // With primaryBits_ 9, code 5 of length 7 fills slots 20 to 23.
        const uint32_t first = c << (primaryBits_ - len);
        const uint32_t span = 1u << (primaryBits_ - len);
        std::fill(primary_.begin() + first, primary_.begin() + first + span,
            Entry{uint16_t(symbol), uint8_t(len), 0});
    }
    // next still holds the first codes of the long lengths, as no symbol of those lengths was
    // assigned here.
    FillLongCodes(longSymbols, lengths, next.data());
    return true;
}

// Codes longer than the primary width share a primary slot with the codes
// of the same first bits; each such slot gets a second-level table wide
// enough for the longest of them.
void LumHuffmanTable::FillLongCodes(const std::vector<uint16_t>& symbols, const uint8_t* lengths, const uint32_t* firstCode)
{
    if (symbols.empty())
        return;
    struct LongCode {
        uint32_t code;
        uint8_t length;
        uint16_t symbol;
    };
    std::array<uint32_t, kMaxCodeLength + 2> next{};
    std::copy(firstCode, firstCode + kMaxCodeLength + 2, next.begin());
    std::vector<LongCode> codes;
    codes.reserve(symbols.size());
    for (uint16_t s : symbols)
        codes.push_back({next[lengths[s]]++, lengths[s], s});
    // Left-align every code to 16 bits so that one order covers all lengths.
    std::sort(codes.begin(), codes.end(), [](const LongCode& a, const LongCode& b) {
        return (a.code << (kMaxCodeLength - a.length)) < (b.code << (kMaxCodeLength - b.length));
    });
    size_t i = 0;
    while (i < codes.size()) {
        // After the sort, codes sharing their first primaryBits_ bits are adjacent and form one
        // group.
        const uint32_t prefix = codes[i].code >> (codes[i].length - primaryBits_);
        size_t j = i;
        uint8_t longest = 0;
        while (j < codes.size() && codes[j].code >> (codes[j].length - primaryBits_) == prefix) {
            longest = std::max(longest, codes[j].length);
            ++j;
        }
        const auto subBits = uint8_t(longest - primaryBits_);
        const auto start = uint16_t(secondary_.size());
        secondary_.resize(secondary_.size() + (size_t(1) << subBits));
        // The primary entry keeps the range's start in the symbol field, with length 0 and the
        // sub-table width.
        primary_[prefix] = Entry{start, 0, subBits};
        for (size_t k = i; k < j; ++k) {
            const int extra = codes[k].length - primaryBits_;
            const uint32_t suffix = codes[k].code & ((1u << extra) - 1);
            // Example: longest 12 with primaryBits_ 9 gives 8 entries, and a code of length 11
            // with suffix 01 fills entries 2 and 3 of that range.
            const uint32_t first = suffix << (subBits - extra);
            const uint32_t span = 1u << (subBits - extra);
            std::fill(secondary_.begin() + start + first, secondary_.begin() + start + first + span,
                Entry{codes[k].symbol, codes[k].length, 0});
        }
        i = j;
    }
}
