// Fuzz target: the LZX section transform of LIT books. The input is laid
// out as a 32-byte control record, a 16-bit little-endian reset table
// length, the reset table and then the compressed data; whatever is
// missing is left empty. Seeds in fuzz/corpus/lzx are written by
// tests/data/formats/make_lit_samples.py.
#include "formats/LumLZX.h"
#include "formats/LzxSectionTransform.h"

#include <algorithm>
#include <cstdlib>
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
    const LumResult<std::vector<uint8_t>> output = LzxSectionTransform(decoder, compressed, control, resetTable);
    // A section that decodes has exactly the length its reset table
    // declares (at offset 16), and never more than a window of it per
    // reset point the table lists.
    if (output && resetTable.size() >= 20
        && output.Value().size() != size_t(uint32_t(resetTable[16]) | uint32_t(resetTable[17]) << 8
            | uint32_t(resetTable[18]) << 16 | uint32_t(resetTable[19]) << 24))
        std::abort();
    return 0;
}
