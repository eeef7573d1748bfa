#pragma once
// The CRC-16 of LHA archives: reflected polynomial 0xA001, register
// starting at 0, no final complement.
#include <cstddef>
#include <cstdint>

class LumCrc16 {
public:
    static uint16_t Update(uint16_t crc, const uint8_t* data, size_t length);
};
