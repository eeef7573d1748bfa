// The pieces the archive decoders share: CRCs, the checked Huffman table
// and the rule that turns member names into file names.
#include "formats/LumBitReader.h"
#include "formats/LumCrc16.h"
#include "formats/LumCrc32.h"
#include "formats/LumHuffmanTable.h"
#include "platform/ArchiveMemberNames.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kCheck = "123456789";
const auto* kCheckBytes = reinterpret_cast<const uint8_t*>(kCheck.data());

TEST(DecoderParts, CrcsMatchTheirPublishedCheckValues)
{
    EXPECT_EQ(LumCrc16::Update(0, kCheckBytes, kCheck.size()), 0xBB3D);
    EXPECT_EQ(LumCrc32::Of(kCheckBytes, kCheck.size()), 0xCBF43926u);
    // Feeding the bytes in pieces of odd sizes gives the same value.
    uint32_t crc = LumCrc32::kStart;
    crc = LumCrc32::Update(crc, kCheckBytes, 3);
    crc = LumCrc32::Update(crc, kCheckBytes + 3, 6);
    EXPECT_EQ(~crc, 0xCBF43926u);
}

// Writes bits (most significant first) into a file and returns a reader
// over them.
class BitFile {
public:
    explicit BitFile(const std::string& bits)
    {
        std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits.size(); ++i) {
            if (bits[i] == '1')
                bytes[i / 8] |= uint8_t(0x80 >> (i % 8));
        }
        WriteAllBytes(dir_.Path() / "bits", bytes);
        file_.Attach(WideOpenFile(dir_.File("bits"), false), 16, 2);
        reader_ = std::make_unique<LumBitReader>(file_, 0, bytes.size());
    }
    LumBitReader& Reader() { return *reader_; }

private:
    TempDir dir_;
    LumFile file_;
    std::unique_ptr<LumBitReader> reader_;
};

TEST(DecoderParts, HuffmanTableDecodesShortAndLongCodes)
{
    // Lengths 1, 2, 3 ... 15, 16, 16: a complete code whose last codes are
    // 16 bits long and go through the second-level table.
    std::vector<uint8_t> lengths;
    for (uint8_t len = 1; len <= 16; ++len)
        lengths.push_back(len);
    lengths.push_back(16);
    LumHuffmanTable table(4);
    ASSERT_TRUE(table.Build(lengths.data(), int(lengths.size())));
    // Symbol k (k < 16) has the code of k ones and a zero; the two longest
    // are fifteen ones followed by 0 and 1.
    const std::string stream = "0" "10" "110" + std::string(15, '1') + "0" + std::string(15, '1') + "1" + "1110";
    BitFile bits(stream);
    EXPECT_EQ(table.Decode(bits.Reader()), 0);
    EXPECT_EQ(table.Decode(bits.Reader()), 1);
    EXPECT_EQ(table.Decode(bits.Reader()), 2);
    EXPECT_EQ(table.Decode(bits.Reader()), 15);
    EXPECT_EQ(table.Decode(bits.Reader()), 16);
    EXPECT_EQ(table.Decode(bits.Reader()), 3);
    EXPECT_EQ(bits.Reader().ConsumedBits(), stream.size());
    // The 42 bits fill six bytes; the six zero bits of padding still lie
    // inside the data, the seventh zero bit does not.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(table.Decode(bits.Reader()), 0);
        EXPECT_FALSE(bits.Reader().Overrun());
    }
    EXPECT_EQ(table.Decode(bits.Reader()), 0);
    EXPECT_TRUE(bits.Reader().Overrun());
}

TEST(DecoderParts, HuffmanTableRefusesLengthsThatAreNoCompleteCode)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> lengths;
    };
    const std::vector<Case> cases = {
        {"no codes at all", {0, 0, 0}},
        {"one code leaves half the space unused", {1, 0, 0}},
        {"three codes of length 1", {1, 1, 1}},
        {"a code space left over", {2, 2, 2}},
        {"one code too many", {2, 2, 2, 2, 2}},
        {"a length above 16", {1, 17, 17}},
    };
    for (const Case& c : cases) {
        LumHuffmanTable table(8);
        EXPECT_FALSE(table.Build(c.lengths.data(), int(c.lengths.size()))) << c.what;
    }
    LumHuffmanTable table(8);
    const std::vector<uint8_t> good = {2, 2, 2, 2};
    EXPECT_TRUE(table.Build(good.data(), int(good.size())));
}

TEST(DecoderParts, OnlySafeBareNamesBecomeFiles)
{
    struct Case {
        std::u16string member;
        std::u16string file;
    };
    const std::vector<Case> cases = {
        {u"readme.txt", u"readme.txt"},
        {u"docs\\readme.txt", u"readme.txt"},
        {u"docs/ru/readme.txt", u"readme.txt"},
        {u"C:readme.txt", u"readme.txt"},
        {u"..\\..\\etc\\passwd", u"passwd"},
        {u"/etc/passwd", u"passwd"},
        {u"..", u""},
        {u"docs\\..", u""},
        {u".", u""},
        {u"docs\\", u""},
        {u"", u""},
        {u"bad\x01name.txt", u""},
        {u"bad\x7Fname.txt", u""},
        {u"line\nbreak", u""},
        {u"\u0421\u043a\u0430\u0437\u043a\u0430.txt", u"\u0421\u043a\u0430\u0437\u043a\u0430.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveMemberBareName(c.member), c.file);
}

}  // namespace
