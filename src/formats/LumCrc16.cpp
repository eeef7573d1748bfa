/*
 * Computes the LHA CRC-16 one byte per step through a 256-entry table that is built at compile
 * time.
 */
#include "formats/LumCrc16.h"

#include <array>

namespace {

constexpr uint16_t kPolynomial = 0xA001;

constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        // Each entry is its index after eight reflected shifts through the polynomial.
        for (int k = 0; k < 8; ++k)
            r = (r & 1) != 0 ? (r >> 1) ^ kPolynomial : r >> 1;
        table[i] = uint16_t(r);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t LumCrc16::Update(uint16_t crc, const uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        crc = uint16_t(kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}
