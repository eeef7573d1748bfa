// Fuzz target: the LZX section transform of LIT books. The input is laid
// out as a 32-byte control record, a 16-bit little-endian reset table
// length, the reset table and then the compressed data; whatever is
// missing is left empty. Seeds in fuzz/corpus/lzx are written by
// tests/data/formats/make_lit_samples.py.
#include "formats/LumLZX.h"
#include "formats/LzxSectionTransform.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kControlSize = 32;
    const std::span<const uint8_t> input(data, size);
    const std::span<const uint8_t> control = input.first(std::min(size, kControlSize));
    std::span<const uint8_t> rest = input.subspan(control.size());
    size_t tableLength = 0;
    if (rest.size() >= 2) {
        tableLength = std::min<size_t>(rest[0] | (rest[1] << 8), rest.size() - 2);
        rest = rest.subspan(2);
    }
    const std::span<const uint8_t> resetTable = rest.first(tableLength);
    const std::span<const uint8_t> compressed = rest.subspan(tableLength);
    LumLZX decoder;
    std::vector<uint8_t> output;
    LzxSectionTransform(decoder, compressed, control, resetTable, output);
    return 0;
}
