#include "formats/LumArjFastDecoder.h"

#include <algorithm>

namespace {

constexpr int kMaxLengthOnes = 7;
constexpr int kPositionBaseWidth = 9;
constexpr int kMaxPositionOnes = 4;
constexpr uint32_t kMatchBias = 2;

// Counts leading 1 bits, at most `limit`; a 0 bit ends the count and is
// taken with it. Returns the count.
int CountOnes(LumBitReader& in, int limit)
{
    int n = 0;
    while (n < limit) {
        if (in.Get(1) == 0)
            break;
        ++n;
    }
    return n;
}

// With n leading ones the value is 2^n - 1 plus the next n bits.
uint32_t DecodeLength(LumBitReader& in)
{
    const int n = CountOnes(in, kMaxLengthOnes);
    return ((1u << n) - 1) + in.Get(n);
}

// With k leading ones the position is 2^(9+k) - 512 plus the next 9 + k bits.
uint32_t DecodePosition(LumBitReader& in)
{
    const int k = CountOnes(in, kMaxPositionOnes);
    const int width = kPositionBaseWidth + k;
    return ((1u << width) - (1u << kPositionBaseWidth)) + in.Get(width);
}

}  // namespace

LumArjFastDecoder::LumArjFastDecoder() : window_(kWindowSize)
{
}

LumStatus LumArjFastDecoder::Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    const bool decoded = Run(in, size, out);
    return in.Outcome(decoded);
}

bool LumArjFastDecoder::Run(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    uint8_t* const window = window_.data();
    std::fill(window_.begin(), window_.end(), 0);
    uint32_t r = 0;
    uint64_t decoded = 0;
    while (decoded < size) {
        const uint32_t value = DecodeLength(in);
        if (in.Overrun())
            return false;
        if (value == 0) {
            window[r] = uint8_t(in.Get(8));
            ++decoded;
            if (++r == kWindowSize) {
                out.Write(window, kWindowSize);
                r = 0;
            }
            continue;
        }
        uint32_t length = value + kMatchBias;
        const uint32_t position = DecodePosition(in);
        if (position >= kWindowSize)
            return false;
        decoded += length;
        uint32_t from = r >= position + 1 ? r - position - 1 : r + kWindowSize - position - 1;
        while (length-- > 0) {
            window[r] = window[from];
            if (++from == kWindowSize)
                from = 0;
            if (++r == kWindowSize) {
                out.Write(window, kWindowSize);
                r = 0;
            }
        }
    }
    out.Write(window, r);
    return !in.Overrun();
}
