#include "formats/LzxHuffmanTable.h"

#include <algorithm>

LzxHuffmanTable::LzxHuffmanTable(int symbolCount, int tableBits)
    : symbolCount_(symbolCount), tableBits_(tableBits), table_(size_t(1) << tableBits, 0), sorted_(size_t(symbolCount), 0)
{
}

bool LzxHuffmanTable::Build(const uint8_t* lengths)
{
    usable_ = false;
    std::fill(table_.begin(), table_.end(), 0u);
    std::fill(std::begin(count_), std::end(count_), 0u);
    for (int s = 0; s < symbolCount_; ++s) {
        if (lengths[s] > kMaxCodeLength)
            return false;
        ++count_[lengths[s]];
    }
    count_[0] = 0;

    // Kraft's inequality must hold with equality: a code with room left
    // over would leave bit patterns that decode to nothing, one with too
    // many codes cannot be decoded at all.
    int64_t room = 1;
    uint32_t used = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        room = room * 2 - count_[len];
        if (room < 0)
            return false;
        used += count_[len];
    }
    if (used == 0)
        return true;  // An empty tree is allowed; decoding from it fails.
    if (room != 0)
        return false;

    uint32_t code = 0;
    uint32_t index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        firstCode_[len] = code;
        firstIndex_[len] = index;
        code = (code + count_[len]) << 1;
        index += count_[len];
    }

    uint32_t next[kMaxCodeLength + 1];
    std::copy(std::begin(firstIndex_), std::end(firstIndex_), std::begin(next));
    for (int s = 0; s < symbolCount_; ++s) {
        const int len = lengths[s];
        if (len == 0)
            continue;
        const uint32_t slot = next[len]++;
        sorted_[slot] = uint16_t(s);
        if (len <= tableBits_) {
            const uint32_t symbolCode = firstCode_[len] + (slot - firstIndex_[len]);
            const uint32_t start = symbolCode << (tableBits_ - len);
            const uint32_t span = uint32_t(1) << (tableBits_ - len);
            const uint32_t entry = (uint32_t(len) << kLengthShift) | uint32_t(s);
            std::fill(table_.begin() + start, table_.begin() + start + span, entry);
        }
    }
    usable_ = true;
    return true;
}

int LzxHuffmanTable::DecodeLong(LzxBitReader& bits, uint32_t peek) const
{
    if (!usable_)
        return -1;
    for (int len = tableBits_ + 1; len <= kMaxCodeLength; ++len) {
        const uint32_t code = peek >> (kMaxCodeLength - len);
        const uint32_t offset = code - firstCode_[len];
        if (offset < count_[len]) {
            bits.Remove(len);
            return sorted_[firstIndex_[len] + offset];
        }
    }
    return -1;
}
