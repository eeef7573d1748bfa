#include "formats/LzxSectionTransform.h"

#include <bit>

namespace {

constexpr size_t kMinControlRecord = 32;
constexpr size_t kMinResetTable = 40;
constexpr uint32_t kControlSignature = 0x43585A4C;  // "LZXC" read little-endian
constexpr int kWindowBitsBase = 14;
constexpr uint64_t kOffsetLimit = uint64_t(1) << 32;

uint32_t U32At(std::span<const uint8_t> bytes, size_t offset)
{
    const uint8_t* p = bytes.data() + offset;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t U64At(std::span<const uint8_t> bytes, size_t offset)
{
    return uint64_t(U32At(bytes, offset)) | (uint64_t(U32At(bytes, offset + 4)) << 32);
}

// Window bits are 14 plus the number of significant bits of the control
// record's window-size word: 1 gives 15, 2 gives 16, 4 gives 17.
int WindowBitsOf(std::span<const uint8_t> control)
{
    return kWindowBitsBase + std::bit_width(U32At(control, 12));
}

// Decodes `length` bytes of output from compressed[from, to), appended to
// the output; the output grows only as far as the decoder really gets.
bool DecodePiece(LumLZX& decoder, std::span<const uint8_t> compressed, uint64_t from, uint64_t to, size_t length,
    std::vector<uint8_t>& output)
{
    if (from > to || to > compressed.size())
        return true;
    const size_t at = output.size();
    output.resize(at + length);
    decoder.Reset();
    return decoder.Decompress(compressed.data() + from, size_t(to - from), output.data() + at, length);
}

bool Transform(LumLZX& decoder, std::span<const uint8_t> compressed, std::span<const uint8_t> control,
    std::span<const uint8_t> resetTable, std::vector<uint8_t>& output)
{
    if (control.size() < kMinControlRecord || U32At(control, 4) != kControlSignature)
        return true;
    if (decoder.Init(WindowBitsOf(control)))
        return true;
    if (resetTable.size() < kMinResetTable || U32At(resetTable, 20) != 0)
        return true;
    const uint64_t window = decoder.WindowSize();
    const uint64_t headerLength = U32At(resetTable, 12);
    const uint64_t frameLength = U32At(resetTable, 32);
    uint64_t remaining = U32At(resetTable, 16);
    const size_t entries = headerLength < resetTable.size() ? size_t((resetTable.size() - headerLength) / 8) : 0;

    uint64_t inputPosition = 0;
    uint64_t accumulated = frameLength;
    for (size_t i = 1; i < entries; ++i) {
        if (accumulated == window) {
            const uint64_t offset = U64At(resetTable, size_t(headerLength + 8 * i));
            if (offset >= kOffsetLimit || offset >= compressed.size())
                return true;
            if (remaining >= window) {
                if (DecodePiece(decoder, compressed, inputPosition, offset, size_t(window), output))
                    return true;
                remaining -= window;
                inputPosition = offset;
            }
            accumulated = 0;
        }
        accumulated += frameLength;
    }
    if (remaining > window)
        return true;
    if (remaining == 0)
        return false;
    return DecodePiece(decoder, compressed, inputPosition, compressed.size(), size_t(remaining), output);
}

}  // namespace

bool LzxSectionTransform(LumLZX& decoder, std::span<const uint8_t> compressed, std::span<const uint8_t> control,
    std::span<const uint8_t> resetTable, std::vector<uint8_t>& output)
{
    output.clear();
    if (Transform(decoder, compressed, control, resetTable, output)) {
        output.clear();
        output.shrink_to_fit();
        return true;
    }
    return false;
}
