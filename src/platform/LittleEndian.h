#pragma once
// Integers stored least significant byte first, as the program's own files
// (book files, the record tree, the configuration) and every archive and
// e-book format it reads keep them. The caller has checked that the bytes
// are there; these only assemble them.
//
// It sits in the platform folder, the lowest layer, because the RAR volume
// scan there reads the same integers as the formats and the storage above.
#include <cstdint>

[[nodiscard]] constexpr uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

[[nodiscard]] constexpr uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

[[nodiscard]] constexpr uint64_t Le64(const uint8_t* p)
{
    return uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32);
}

constexpr void PutLe16(uint8_t* p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

constexpr void PutLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}
