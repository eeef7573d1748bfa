#pragma once
// The digest's mixing with hardware gathers, for processors that have them.
// Internal to LumCrypt.
#include <cstddef>
#include <cstdint>

// True when this processor and system run the wide path.
bool LumCryptWideAvailable();

// Mixes whole 16-byte blocks (one pass each) from `in` through the
// successor table and adds them into the 16-byte accumulator, as many as
// the wide path takes in its steps; returns the bytes consumed (a multiple
// of 16, possibly 0). The table must have one readable entry past its
// 65536 values.
size_t LumCryptWideMixAndSum(const uint16_t* successor, const uint8_t* in, size_t count, uint8_t* accumulator);
