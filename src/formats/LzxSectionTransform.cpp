#include "formats/LzxSectionTransform.h"

#include "platform/LittleEndian.h"

#include <bit>

namespace {

constexpr size_t kMinControlRecord = 32;
constexpr size_t kMinResetTable = 40;
constexpr uint32_t kControlSignature = 0x43585A4C;  // "LZXC" read little-endian
constexpr int kWindowBitsBase = 14;
constexpr uint64_t kOffsetLimit = uint64_t(1) << 32;

// Window bits are 14 plus the number of significant bits of the control
// record's window-size word: 1 gives 15, 2 gives 16, 4 gives 17.
int WindowBitsOf(std::span<const uint8_t> control)
{
    return kWindowBitsBase + std::bit_width(Le32(control.data() + 12));
}

// Decodes `length` bytes of output from compressed[from, to), appended to
// the output; the output grows only as far as the decoder really gets.
LumStatus DecodePiece(LumLZX& decoder, std::span<const uint8_t> compressed, uint64_t from, uint64_t to, size_t length,
    std::vector<uint8_t>& output)
{
    if (from > to || to > compressed.size())
        return Fail(FailureKind::Damaged, "the LZX reset table points outside the section");
    const size_t at = output.size();
    output.resize(at + length);
    decoder.Reset();
    return decoder.Decompress(compressed.data() + from, size_t(to - from), output.data() + at, length);
}

LumStatus Damaged(const char* what)
{
    return Fail(FailureKind::Damaged, what);
}

LumStatus Transform(LumLZX& decoder, std::span<const uint8_t> compressed, std::span<const uint8_t> control,
    std::span<const uint8_t> resetTable, std::vector<uint8_t>& output)
{
    if (control.size() < kMinControlRecord || Le32(control.data() + 4) != kControlSignature)
        return Damaged("the LZX control record is damaged");
    if (LumStatus ready = decoder.Init(WindowBitsOf(control)); !ready)
        return ready;
    if (resetTable.size() < kMinResetTable || Le32(resetTable.data() + 20) != 0)
        return Damaged("the LZX reset table is damaged");
    const uint64_t window = decoder.WindowSize();
    const uint64_t headerLength = Le32(resetTable.data() + 12);
    const uint64_t frameLength = Le32(resetTable.data() + 32);
    uint64_t remaining = Le32(resetTable.data() + 16);
    const size_t entries = headerLength < resetTable.size() ? size_t((resetTable.size() - headerLength) / 8) : 0;

    uint64_t inputPosition = 0;
    uint64_t accumulated = frameLength;
    for (size_t i = 1; i < entries; ++i) {
        if (accumulated == window) {
            const uint64_t offset = Le64(resetTable.data() + size_t(headerLength + 8 * i));
            if (offset >= kOffsetLimit || offset >= compressed.size())
                return Damaged("an LZX reset point lies outside the section");
            if (remaining >= window) {
                if (LumStatus piece = DecodePiece(decoder, compressed, inputPosition, offset, size_t(window), output);
                    !piece)
                    return piece;
                remaining -= window;
                inputPosition = offset;
            }
            accumulated = 0;
        }
        accumulated += frameLength;
    }
    if (remaining > window)
        return Damaged("the LZX reset table declares more data than its reset points cover");
    if (remaining == 0)
        return LumStatus::Success();
    return DecodePiece(decoder, compressed, inputPosition, compressed.size(), size_t(remaining), output);
}

}  // namespace

LumResult<std::vector<uint8_t>> LzxSectionTransform(LumLZX& decoder, std::span<const uint8_t> compressed,
    std::span<const uint8_t> control, std::span<const uint8_t> resetTable)
{
    std::vector<uint8_t> output;
    if (LumStatus done = Transform(decoder, compressed, control, resetTable, output); !done)
        return done.Failure();
    return output;
}
