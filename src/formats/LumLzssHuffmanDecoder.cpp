#include "formats/LumLzssHuffmanDecoder.h"

#include <algorithm>

namespace {

constexpr int kLiteralTableBits = 12;
constexpr int kShortTableBits = 8;
constexpr int kBlockCountBits = 16;
constexpr int kPreCountBits = 5;
constexpr int kLiteralCountBits = 9;
constexpr int kPreSpecialSymbol = 3;  // followed by a 2-bit run of zero lengths
constexpr int kNoSpecial = -1;

}  // namespace

LumLzssHuffmanDecoder::LumLzssHuffmanDecoder(const Layout& layout)
    : layout_(layout), literalTable_(kLiteralTableBits), preTable_(kShortTableBits),
      positionTable_(kShortTableBits), window_(layout.windowSize)
{
}

// Lengths of the pre-code or of the position code. A length of 7 or more
// is sent as 7 followed by one 1 bit for every further step and a 0 bit.
bool LumLzssHuffmanDecoder::ReadPreCodeLengths(LumBitReader& in, int count, int countBits, int special, LumHuffmanTable& table)
{
    const int n = int(in.Get(countBits));
    if (n == 0) {
        const uint32_t symbol = in.Get(countBits);
        if (symbol >= uint32_t(count))
            return false;
        table.SetSingle(uint16_t(symbol));
        return true;
    }
    if (n > count)
        return false;
    std::fill(shortLengths_.begin(), shortLengths_.end(), 0);
    int i = 0;
    while (i < n) {
        int len = int(in.Peek(3));
        if (len == 7) {
            uint32_t bits = in.Peek(16) << 3;
            while (len < 20 && (bits & 0x8000u) != 0) {
                ++len;
                bits <<= 1;
            }
            in.Skip(len - 3);
            if (len == 20 || len > LumHuffmanTable::kMaxCodeLength)
                return false;
        } else {
            in.Skip(3);
        }
        shortLengths_[size_t(i++)] = uint8_t(len);
        if (i == special) {
            // The run may reach past n: encoders count it over the whole
            // table, not only over the lengths they send.
            const int zeros = int(in.Get(2));
            if (i + zeros > count)
                return false;
            i += zeros;  // already zero
        }
    }
    return table.Build(shortLengths_.data(), count);
}

bool LumLzssHuffmanDecoder::ReadLiteralLengths(LumBitReader& in)
{
    const int n = int(in.Get(kLiteralCountBits));
    if (n == 0) {
        const uint32_t symbol = in.Get(kLiteralCountBits);
        if (symbol >= uint32_t(kLiteralCodes))
            return false;
        literalTable_.SetSingle(uint16_t(symbol));
        return true;
    }
    if (n > kLiteralCodes)
        return false;
    literalLengths_.fill(0);
    int i = 0;
    while (i < n) {
        const int c = preTable_.Decode(in);
        if (c > 2) {
            literalLengths_[size_t(i++)] = uint8_t(c - 2);
            continue;
        }
        int zeros = 1;
        if (c == 1)
            zeros = int(in.Get(4)) + 3;
        else if (c == 2)
            zeros = int(in.Get(kLiteralCountBits)) + 20;
        if (i + zeros > kLiteralCodes)
            return false;
        i += zeros;
    }
    return literalTable_.Build(literalLengths_.data(), kLiteralCodes);
}

bool LumLzssHuffmanDecoder::ReadBlockHeader(LumBitReader& in)
{
    // A count of 0 stands for 65536 codes, as the 16-bit counter wraps.
    blockLeft_ = uint16_t(in.Get(kBlockCountBits));
    return ReadPreCodeLengths(in, kPreCodes, kPreCountBits, kPreSpecialSymbol, preTable_)
        && ReadLiteralLengths(in)
        && ReadPreCodeLengths(in, layout_.positionCodes, layout_.positionBits, kNoSpecial, positionTable_)
        && !in.Overrun();
}

uint32_t LumLzssHuffmanDecoder::DecodeDistance(LumBitReader& in)
{
    const uint32_t c = positionTable_.Decode(in);
    if (c <= 1)
        return c;
    return (1u << (c - 1)) + in.Get(int(c - 1));
}

LumStatus LumLzssHuffmanDecoder::Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    const bool decoded = Run(in, size, out);
    return in.Outcome(decoded);
}

bool LumLzssHuffmanDecoder::Run(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    const uint32_t windowSize = layout_.windowSize;
    uint8_t* const window = window_.data();
    std::fill(window_.begin(), window_.end(), 0);
    blockLeft_ = 0;
    uint32_t r = 0;
    uint64_t decoded = 0;
    while (decoded < size) {
        if (blockLeft_ == 0 && !ReadBlockHeader(in))
            return false;
        --blockLeft_;
        const uint32_t c = literalTable_.Decode(in);
        if (c < 256) {
            window[r] = uint8_t(c);
            ++decoded;
            if (++r == windowSize) {
                out.Write(window, windowSize);
                r = 0;
            }
            continue;
        }
        uint32_t length = c - kMatchBase;
        const uint32_t distance = DecodeDistance(in);
        if (distance >= windowSize || in.Overrun())
            return false;
        decoded += length;
        uint32_t from = r >= distance + 1 ? r - distance - 1 : r + windowSize - distance - 1;
        if (from + length <= windowSize && r + length < windowSize && from < r) {
            // Neither side wraps: a plain forward copy (it repeats the
            // pattern when the ranges overlap, as LZSS intends).
            for (uint32_t k = 0; k < length; ++k)
                window[r + k] = window[from + k];
            r += length;
            continue;
        }
        while (length-- > 0) {
            window[r] = window[from];
            if (++from == windowSize)
                from = 0;
            if (++r == windowSize) {
                out.Write(window, windowSize);
                r = 0;
            }
        }
    }
    out.Write(window, r);
    return !in.Overrun();
}
