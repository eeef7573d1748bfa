#pragma once
// The header of a serialised record, shared by the tree's loader and saver
// and by the in-place reader and writer of large images: a byte
// (type width - 1) * 64 + size code, the type in 1 to 4 bytes, the payload
// size in 0 to 4 bytes. Size codes 0 to 58 are the size itself; 59 to 62
// say that 1 to 4 size bytes follow. A record's children end with the end
// byte.
#include <cstdint>

namespace RecordHeader {

inline constexpr uint8_t kEndByte = 255;
inline constexpr uint8_t kLargestInlineSize = 58;
inline constexpr uint8_t kLargestSizeCode = 62;
inline constexpr int kMaxBytes = 9;

inline int BytesFor(uint32_t value)
{
    return value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x1000000 ? 3 : 4;
}

// Writes the header into `out` (room for kMaxBytes); returns its length.
inline int Encode(uint8_t* out, uint32_t type, uint32_t size)
{
    const int typeBytes = BytesFor(type);
    const int sizeBytes = size <= kLargestInlineSize ? 0 : BytesFor(size);
    out[0] = uint8_t((typeBytes - 1) * 64 + (sizeBytes == 0 ? int(size) : kLargestInlineSize + sizeBytes));
    for (int i = 0; i < typeBytes; ++i)
        out[1 + i] = uint8_t(type >> (8 * i));
    for (int i = 0; i < sizeBytes; ++i)
        out[1 + typeBytes + i] = uint8_t(size >> (8 * i));
    return 1 + typeBytes + sizeBytes;
}

}  // namespace RecordHeader
