#pragma once
// ARJ method 4: LZSS with simple variable-length bit codes instead of
// Huffman tables. A length value 0 announces a literal byte; any other
// value is a match of value + 2 bytes whose position follows.
#include "formats/LumBitReader.h"
#include "formats/LumMemberOutput.h"

#include <cstdint>
#include <vector>

class LumArjFastDecoder {
public:
    static constexpr uint32_t kWindowSize = 26624;

    LumArjFastDecoder();

    // Decodes until `size` bytes have come out. Fails when the stream
    // needs more bits than the member holds.
    [[nodiscard]] LumStatus Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out);

private:
    [[nodiscard]] bool Run(LumBitReader& in, uint64_t size, LumMemberOutput& out);
    std::vector<uint8_t> window_;
};
