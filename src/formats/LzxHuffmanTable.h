#pragma once
// A canonical Huffman decoding table for the LZX trees. Code lengths come
// from the stream, so Build checks them before anything is decoded: every
// length fits in 16 bits and the code is complete (or empty, which LZX
// allows for a tree that is never used). Codes up to the table's bit width
// are found with one lookup; longer ones with a short canonical walk.
#include "formats/LzxBitReader.h"

#include <cstdint>
#include <vector>

class LzxHuffmanTable {
public:
    static constexpr int kMaxCodeLength = 16;

    LzxHuffmanTable(int symbolCount, int tableBits);

    // Builds the table from the first SymbolCount() lengths. Returns false
    // for an over-subscribed or incomplete code, which leaves the table
    // unusable until the next successful Build.
    bool Build(const uint8_t* lengths);

    // Decodes one symbol; -1 when the table is empty or the bits match no
    // code.
    int Decode(LzxBitReader& bits) const
    {
        bits.Ensure(kMaxCodeLength);
        const uint32_t peek = bits.Peek(kMaxCodeLength);
        const uint32_t entry = table_[peek >> (kMaxCodeLength - tableBits_)];
        const int length = int(entry >> kLengthShift);
        if (length != 0) {
            bits.Remove(length);
            return int(entry & kSymbolMask);
        }
        return DecodeLong(bits, peek);
    }

    int SymbolCount() const { return symbolCount_; }

private:
    static constexpr int kLengthShift = 16;
    static constexpr uint32_t kSymbolMask = 0xFFFF;

    int DecodeLong(LzxBitReader& bits, uint32_t peek) const;

    int symbolCount_;
    int tableBits_;
    bool usable_ = false;
    // Direct table: symbol in the low half, code length in the high half;
    // a length of 0 sends the lookup to the canonical walk.
    std::vector<uint32_t> table_;
    // Canonical walk: per length, the first code, the number of codes and
    // where their symbols start in the sorted symbol list.
    uint32_t firstCode_[kMaxCodeLength + 1] = {};
    uint32_t count_[kMaxCodeLength + 1] = {};
    uint32_t firstIndex_[kMaxCodeLength + 1] = {};
    std::vector<uint16_t> sorted_;
};
