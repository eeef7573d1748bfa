// The one reader of little-endian integers: byte order, and no sign
// extension of high bytes (the archive headers and book tables are full of
// sizes above 2 GiB and bytes above 0x7F).
#include "platform/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

struct LeCase {
    std::array<uint8_t, 8> bytes;
    uint16_t le16;
    uint32_t le32;
    uint64_t le64;
};

TEST(LittleEndian, ReadsLeastSignificantByteFirstWithoutSignExtension)
{
    const LeCase cases[] = {
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0x0201, 0x04030201u, 0x0807060504030201ull},
        {{0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8}, 0xFEFF, 0xFCFDFEFFu, 0xF8F9FAFBFCFDFEFFull},
        {{0x00, 0x80, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80}, 0x8000, 0x80008000u, 0x8000000080008000ull},
        {{0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}, 0x0080, 0x00000080u, 0x0000008000000080ull},
    };
    for (const LeCase& c : cases) {
        EXPECT_EQ(Le16(c.bytes.data()), c.le16) << std::hex << c.le32;
        EXPECT_EQ(Le32(c.bytes.data()), c.le32) << std::hex << c.le32;
        EXPECT_EQ(Le64(c.bytes.data()), c.le64) << std::hex << c.le32;
    }
}

TEST(LittleEndian, WritersAndReadersAgreeAndTouchOnlyTheirBytes)
{
    for (const uint32_t value : {0u, 1u, 0x7Fu, 0x80u, 0xFFFFu, 0x12345678u, 0x80000000u, 0xFFFFFFFFu}) {
        std::array<uint8_t, 6> bytes{};
        bytes.fill(0xAA);
        PutLe32(bytes.data() + 1, value);
        EXPECT_EQ(Le32(bytes.data() + 1), value);
        EXPECT_EQ(bytes[0], 0xAA);
        EXPECT_EQ(bytes[5], 0xAA);
        bytes.fill(0xAA);
        PutLe16(bytes.data() + 1, uint16_t(value));
        EXPECT_EQ(Le16(bytes.data() + 1), uint16_t(value));
        EXPECT_EQ(bytes[3], 0xAA);
    }
}

} // namespace
