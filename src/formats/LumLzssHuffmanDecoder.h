#pragma once
// The LZSS decoder with static Huffman coding that LHA (-lh4-, -lh5-) and
// ARJ (methods 1 to 3) share. Each block starts with a 16-bit count of
// codes and three code-length tables: the pre-code, the literal/length
// code (510 symbols: 256 literals, then match lengths 3 to 256) and the
// position code. The formats differ only in the number of position codes,
// the width of their count and the window size.
#include "formats/LumBitReader.h"
#include "formats/LumHuffmanTable.h"
#include "formats/LumMemberOutput.h"

#include <array>
#include <cstdint>
#include <vector>

class LumLzssHuffmanDecoder {
public:
    struct Layout {
        int positionCodes;   // 14 for LHA, 17 for ARJ
        int positionBits;    // width of the position-code count: 4 or 5
        uint32_t windowSize; // 16384 for LHA, 26624 for ARJ
    };

    explicit LumLzssHuffmanDecoder(const Layout& layout);

    // Decodes until `size` bytes have come out, writing them to `out`.
    // Fails on damaged data: a code table that is not a complete code, a
    // table that does not fit, a match reaching outside the window, or a
    // stream that needs more bits than the member holds.
    [[nodiscard]] LumStatus Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out);

private:
    [[nodiscard]] bool Run(LumBitReader& in, uint64_t size, LumMemberOutput& out);
    static constexpr int kLiteralCodes = 510;
    static constexpr int kPreCodes = 19;
    static constexpr int kMatchBase = 253;  // code - 253 = match length

    bool ReadBlockHeader(LumBitReader& in);
    bool ReadPreCodeLengths(LumBitReader& in, int count, int countBits, int special, LumHuffmanTable& table);
    bool ReadLiteralLengths(LumBitReader& in);
    uint32_t DecodeDistance(LumBitReader& in);

    Layout layout_;
    uint16_t blockLeft_ = 0;
    std::array<uint8_t, kLiteralCodes> literalLengths_{};
    std::array<uint8_t, 32> shortLengths_{};
    LumHuffmanTable literalTable_;
    LumHuffmanTable preTable_;
    LumHuffmanTable positionTable_;
    std::vector<uint8_t> window_;
};
