/*
 * Keeps the 16-bit low, high and code registers of the HA arithmetic decoder. Each renormalising
 * shift reads one more bit from the bit reader.
 */
#include "formats/LumHaArithmeticDecoder.h"

LumHaArithmeticDecoder::LumHaArithmeticDecoder(LumBitReader& in) : in_(in)
{
    // The code register starts with the first 16 bits of the stream; the ASC decoder allows these
    // 16 bits of look-ahead past the range.
    code_ = uint16_t(in_.Get(16));
}

bool LumHaArithmeticDecoder::Threshold(uint32_t total, uint32_t& value) const
{
    if (total == 0 || total > 0xFFFF || code_ < low_ || code_ > high_)
        return false;
    const uint32_t range = uint32_t(high_ - low_) + 1;
    // With low 0, high 0xFFFF, code 0x8000 and total 4: (32769 * 4 - 1) / 65536 = 2, which is the
    // third quarter.
    value = ((uint32_t(code_ - low_) + 1) * total - 1) / range;
    return value < total;
}

bool LumHaArithmeticDecoder::Take(uint32_t low, uint32_t high, uint32_t total)
{
    if (total == 0 || total > 0xFFFF || low >= high || high > total)
        return false;
    const uint32_t range = uint32_t(high_ - low_) + 1;
    // high_ is set before low_ because both new bounds must start from the old low_.
    high_ = uint16_t(uint16_t(range * high / total - 1) + low_);
    low_ = uint16_t(low_ + uint16_t(range * low / total));
    // Shift out the bits on which low and high agree.
    while (((high_ ^ low_) & 0x8000) == 0) {
        low_ = uint16_t(low_ << 1);
        high_ = uint16_t((high_ << 1) | 1);
        code_ = uint16_t((code_ << 1) | in_.GetBit());
    }
    // Near-convergence around the middle: drop the second bit so that the
    // interval keeps enough precision.
    while ((low_ & 0x4000) != 0 && (high_ & 0x4000) == 0) {
        low_ = uint16_t((low_ << 1) & 0x7FFF);
        high_ = uint16_t((high_ << 1) | 0x8001);
        code_ = uint16_t(((code_ << 1) ^ 0x8000) | in_.GetBit());
    }
    return true;
}
