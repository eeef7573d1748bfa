#include "formats/LumCrc32.h"

#include "platform/LittleEndian.h"

#include <array>

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

// Four tables let the loop take four bytes per step ("slicing by four"),
// which keeps the check well below the cost of decoding.
using CrcTables = std::array<std::array<uint32_t, 256>, 4>;

constexpr CrcTables MakeTables()
{
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int k = 0; k < 8; ++k)
            r = (r & 1) != 0 ? (r >> 1) ^ kPolynomial : r >> 1;
        t[0][i] = r;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (size_t s = 1; s < 4; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr CrcTables kTables = MakeTables();

}  // namespace

uint32_t LumCrc32::Update(uint32_t crc, const uint8_t* data, size_t length)
{
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        crc ^= Le32(data + i);
        crc = kTables[3][crc & 0xFF] ^ kTables[2][(crc >> 8) & 0xFF] ^ kTables[1][(crc >> 16) & 0xFF]
            ^ kTables[0][crc >> 24];
    }
    for (; i < length; ++i)
        crc = kTables[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
