#pragma once
// The CRC-32 of ARJ and HA archives (and of ZIP): reflected polynomial
// 0xEDB88320. Update works on the raw register; callers start it at
// 0xFFFFFFFF and compare its complement with the stored value.
#include <cstddef>
#include <cstdint>

class LumCrc32 {
public:
    static constexpr uint32_t kStart = 0xFFFFFFFFu;

    static uint32_t Update(uint32_t crc, const uint8_t* data, size_t length);
    // The finished CRC of a whole buffer.
    static uint32_t Of(const uint8_t* data, size_t length) { return ~Update(kStart, data, length); }
};
