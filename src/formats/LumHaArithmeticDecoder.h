#pragma once
// The arithmetic decoder of the HA archiver's ASC and HSC methods: a
// 16-bit low/high/code register set with bit-wise renormalisation and
// underflow handling. A model first asks where the code lies within its
// total frequency (Threshold), finds the symbol whose range holds that
// value, and then takes that range (Take).
//
// A damaged stream shows up as a code outside the current interval or a
// value outside the model's total; the decoder then reports failure
// instead of letting the model index outside its tables.
#include "formats/LumBitReader.h"

#include <cstdint>

class LumHaArithmeticDecoder {
public:
    explicit LumHaArithmeticDecoder(LumBitReader& in);

    // The value in [0, total) that selects the next symbol; false when the
    // stream is damaged (or total is 0).
    bool Threshold(uint32_t total, uint32_t& value) const;
    // Narrows the interval to [low, high) of total; false on a range that
    // no model can produce.
    bool Take(uint32_t low, uint32_t high, uint32_t total);

private:
    LumBitReader& in_;
    uint16_t high_ = 0xFFFF;
    uint16_t low_ = 0;
    uint16_t code_ = 0;
};
