#pragma once
// A decoding table for canonical Huffman codes of up to 16 bits, as the
// LHA and ARJ formats send them: codes of one length follow each other in
// symbol order, shorter lengths first. The table is built only from a set
// of lengths that forms a complete prefix code; anything else (too many
// codes of a length, a code space left over, a length above 16) is
// refused, so that a damaged block can never index outside the table.
//
// Codes up to the primary width are looked up in one step; longer codes
// go through a second table chosen by their first bits.
#include "formats/LumBitReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LumHuffmanTable {
public:
    static constexpr int kMaxCodeLength = 16;

    explicit LumHuffmanTable(int primaryBits);

    // False when the lengths do not form a complete code.
    bool Build(const uint8_t* lengths, int count);
    // Every input decodes to the one symbol without taking a bit.
    void SetSingle(uint16_t symbol);

    uint16_t Decode(LumBitReader& in) const
    {
        const uint32_t bits = in.Peek(kMaxCodeLength);
        Entry e = primary_[bits >> (kMaxCodeLength - primaryBits_)];
        if (e.subBits != 0) {
            const uint32_t index = (bits >> (kMaxCodeLength - primaryBits_ - e.subBits)) & ((1u << e.subBits) - 1);
            e = secondary_[size_t(e.value) + index];
        }
        in.Skip(e.length);
        return e.value;
    }

private:
    struct Entry {
        uint16_t value = 0;   // symbol, or the start of a second-level table
        uint8_t length = 0;   // code length to take
        uint8_t subBits = 0;  // index width of the second-level table; 0 for a symbol
    };

    void FillLongCodes(const std::vector<uint16_t>& symbols, const uint8_t* lengths, const uint32_t* firstCode);

    int primaryBits_;
    std::vector<Entry> primary_;
    std::vector<Entry> secondary_;
};
