/*
 * Checks the LZX decoder and LzxSectionTransform, which decodes a compressed section from its
 * control record and reset table. Most streams are built here. BitWriter packs block headers bit
 * by bit, and StoredPiece wraps bytes in one stored block. StoredSection cuts data into
 * window-sized stored pieces with one reset-table entry per 32 KiB frame, while Control and
 * ResetTable lay out the two records. Decode runs Init, Reset and Decompress on a fresh decoder,
 * writing into a buffer sized to the expected length. Compressed samples that can't be built this
 * way are read from the formats/lzx test data.
 */
#include "formats/LumLZX.h"
#include "formats/LzxSectionTransform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Packs bits most significant first into 16-bit little-endian words, the
// way an LZX writer does.
class BitWriter {
public:
    // Shifts the low `bits` of value into the current word, most significant first, and flushes
    // after 16 bits. Put(3, 3) adds the bits 0, 1, 1.
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            word_ = uint16_t((word_ << 1) | ((value >> i) & 1));
            if (++count_ == 16)
                Flush();
        }
    }
    // Stored blocks start after 1 to 16 bits of padding.
    void AlignForStored() { Put(0, 16 - count_); }
    // Appends the bytes as they are, ignoring any partial word, so callers align first to land
    // them on a word boundary.
    void Raw(const Bytes& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    Bytes Take()
    {
        // A partial last word is padded with zero bits before the buffer is returned.
        if (count_ != 0)
            Put(0, 16 - count_);
        return out_;
    }

private:
    void Flush()
    {
        // Low byte first, so the first bit put becomes the top bit of the second byte written.
        out_.push_back(uint8_t(word_ & 0xFF));
        out_.push_back(uint8_t(word_ >> 8));
        word_ = 0;
        count_ = 0;
    }

    Bytes out_;
    uint16_t word_ = 0;
    // Bits held in word_, from 0 to 15; it is reset at each flush.
    int count_ = 0;
};

// Only the low 32 bits of v are written, least significant byte first, so callers split 64-bit
// values themselves.
void PutU32(Bytes& out, uint64_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// One independently decodable piece: the header bit and a single stored
// (uncompressed) block holding the bytes.
Bytes StoredPiece(const Bytes& data)
{
    BitWriter bw;
    // A 0 bit opens the stream, then block type 3 in three bits, then the 24-bit length in two
    // parts. For 1001 bytes that is 1001 >> 8 = 3, then 1001 & 0xFF = 233.
    bw.Put(0, 1);
    bw.Put(3, 3);
    bw.Put(uint32_t(data.size()) >> 8, 16);
    bw.Put(uint32_t(data.size()) & 0xFF, 8);
    bw.AlignForStored();
    Bytes r;
    // Three little-endian 32-bit words, each 1, go between the aligned header and the data.
    for (int i = 0; i < 3; ++i)
        PutU32(r, 1);
    bw.Raw(r);
    bw.Raw(data);
    // An odd length gets one pad byte, so the stream stays word-aligned after the block.
    if (data.size() % 2 != 0)
        bw.Raw({0});
    return bw.Take();
}

Bytes Pattern(size_t n)
{
    Bytes b(n);
    // Fixed, position-dependent bytes in 0..250, the same on every run.
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t((i * 31 + i / 7) % 251);
    return b;
}

// Eight little-endian words, of which `words` keeps the first few, so 7 gives a 28-byte record.
// The window word is the fourth value, at offset 12. The default signature is the one the
// transform accepts; the "not LZXC" case changes it by one.
Bytes Control(uint32_t windowWord, uint32_t signature = 0x43585A4C, size_t words = 8)
{
    Bytes c;
    const uint32_t values[] = {7, signature, 3, windowWord, 1, 2, 0, 0};
    for (size_t i = 0; i < words; ++i)
        PutU32(c, values[i]);
    return c;
}

Bytes ResetTable(uint64_t uncompressed, const std::vector<uint64_t>& entries, uint32_t frame = 32768)
{
    Bytes t;
    // Header words 3, entry count, 8 and 40: each entry takes 8 bytes, and entries start after 40
    // header bytes.
    for (uint32_t v : {3u, uint32_t(entries.size()), 8u, 40u})
        PutU32(t, v);
    // Uncompressed length, low word at offset 16 and high word at offset 20.
    PutU32(t, uncompressed & 0xFFFFFFFF);
    PutU32(t, uncompressed >> 32);
    PutU32(t, 0);
    PutU32(t, 0);
    // Frame length at offset 32.
    PutU32(t, frame);
    PutU32(t, 0);
    for (uint64_t e : entries) {
        PutU32(t, e & 0xFFFFFFFF);
        PutU32(t, e >> 32);
    }
    return t;
}

// A section of `plain` cut into stored pieces of `window` bytes, with a
// reset table entry for every 32 KiB frame. Entries inside a piece point
// at its start too; only those at window boundaries are reset points.
struct Section {
    Bytes compressed;
    std::vector<uint64_t> entries;
};

Section StoredSection(const Bytes& plain, size_t window)
{
    Section s;
    // For a 64 KiB window over 3 * 32768 + 5 bytes, the first piece holds 65536 bytes and gets two
    // entries at offset 0. The second holds 32773 bytes and gets two entries at its own start, so
    // entries 0 and 2 are the reset points.
    for (size_t at = 0; at < plain.size(); at += window) {
        const uint64_t start = s.compressed.size();
        // The last piece is clamped to whatever is left of plain.
        const Bytes piece(plain.begin() + long(at), plain.begin() + long(std::min(plain.size(), at + window)));
        const Bytes stored = StoredPiece(piece);
        s.compressed.insert(s.compressed.end(), stored.begin(), stored.end());
        for (size_t f = 0; f < piece.size(); f += 32768)
            s.entries.push_back(start);
    }
    return s;
}

Bytes Sample(const std::string& name)
{
    return ReadAllBytes(TestDataDir() / "formats" / "lzx" / name);
}

// Decodes a whole stream through a fresh decoder.
LumStatus Decode(int windowBits, const Bytes& input, Bytes& output)
{
    LumLZX lzx;
    // An Init failure is returned before anything is decoded.
    if (LumStatus ready = lzx.Init(windowBits); !ready)
        return ready;
    lzx.Reset();
    // The buffer's size tells the decoder how many bytes to produce.
    return lzx.Decompress(input.data(), input.size(), output.data(), output.size());
}

TEST(LumLZX, InitAcceptsFifteenToTwentyOneWindowBits)
{
    struct Case {
        int bits;
        bool fails;
        int slots;
    };
    // Bits outside 15..21 fail as Unsupported. The expected slot count grows by 2 per bit up to 19
    // bits, then jumps to 42 at 20 and 50 at 21.
    const Case cases[] = {{14, true, 0}, {15, false, 30}, {16, false, 32}, {17, false, 34}, {19, false, 38},
        {20, false, 42}, {21, false, 50}, {22, true, 0}};
    for (const Case& c : cases) {
        LumLZX lzx;
        const LumStatus ready = lzx.Init(c.bits);
        EXPECT_EQ(ready.Ok(), !c.fails) << c.bits;
        if (!ready) {
            EXPECT_EQ(ready.Kind(), FailureKind::Unsupported) << c.bits;
        }
        if (!c.fails) {
            EXPECT_EQ(lzx.WindowSize(), 1u << c.bits);
            EXPECT_EQ(lzx.PositionSlots(), c.slots) << c.bits;
        }
    }
}

TEST(LumLZX, DecodesVerbatimAlignedAndStoredBlocks)
{
    std::string frames;
    for (int i = 0; i < 800; ++i) {
        char line[64];
        // Each line is 43 bytes, so 800 lines make 34400 bytes, past the 32768-byte frame
        // boundary. The 16-bit window holds all of it.
        std::snprintf(line, sizeof line, "line %05d of a text that spans two frames\n", i);
        frames += line;
    }
    const Bytes stored = Pattern(1001);  // odd: the block ends with a pad byte
    struct Case {
        const char* name;
        int bits;
        Bytes input;
        Bytes expected;
    };
    const Case cases[] = {
        {"verbatim", 15, Sample("verbatim.bin"), Sample("verbatim.out")},
        {"aligned", 15, Sample("aligned.bin"), Sample("aligned.out")},
        // One block over a 32 KiB frame boundary, where the writer pads the
        // stream to a whole word.
        {"two frames", 16, Sample("two-frames.bin"), Bytes(frames.begin(), frames.end())},
        {"stored", 15, StoredPiece(stored), stored},
    };
    for (const Case& c : cases) {
        Bytes out(c.expected.size());
        ASSERT_TRUE(Decode(c.bits, c.input, out)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(LumLZX, StoredBlocksFollowEachOtherAcrossThePadByte)
{
    // Two stored blocks in one stream: the first has an odd length, so a
    // pad byte sits between its data and the next block header.
    BitWriter bw;
    bw.Put(0, 1);
    bw.Put(3, 3);
    bw.Put(0, 16);
    bw.Put(3, 8);
    bw.AlignForStored();
    // Three words of 1, then "abc", then a zero pad byte that keeps the next header word-aligned.
    bw.Raw({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c', 0});
    // The second block header starts after the pad at a word boundary, with no second opening bit.
    bw.Put(3, 3);
    bw.Put(0, 16);
    bw.Put(2, 8);
    bw.AlignForStored();
    bw.Raw({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'd', 'e'});
    Bytes out(5);
    ASSERT_TRUE(Decode(15, bw.Take(), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcde");
}

TEST(LumLZX, LastMatchMayRunOverTheEndOfTheData)
{
    // The sample's final match reaches past 11 bytes. Decoding must stop at the buffer's end and
    // still succeed.
    Bytes out(11);
    ASSERT_TRUE(Decode(15, Sample("overshoot.bin"), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abababababa");
}

TEST(LumLZX, DamagedStreamsFail)
{
    // Writes only the opening bit, a block type and a 24-bit length, leaving the rest to each
    // case.
    auto header = [](uint32_t type, uint32_t length) {
        BitWriter bw;
        bw.Put(0, 1);
        bw.Put(type, 3);
        bw.Put(length >> 8, 16);
        bw.Put(length & 0xFF, 8);
        return bw;
    };
    BitWriter badType = header(5, 10);
    BitWriter noType = header(0, 10);
    // A pretree with a single one-bit code leaves half the code space empty.
    BitWriter incomplete = header(1, 10);
    // Twenty 4-bit pretree lengths follow the header.
    incomplete.Put(1, 4);
    for (int i = 1; i < 20; ++i)
        incomplete.Put(0, 4);
    // A pretree with three one-bit codes cannot be a prefix code.
    BitWriter oversubscribed = header(1, 10);
    for (int i = 0; i < 20; ++i)
        oversubscribed.Put(i < 3 ? 1 : 0, 4);
    // A stored block that promises more bytes than follow.
    BitWriter shortStored = header(3, 100);
    shortStored.AlignForStored();
    // Only the three 12 bytes of words plus 40 data bytes follow, where 100 data bytes were
    // promised.
    shortStored.Raw(Bytes(12 + 40, 1));
    const Bytes verbatim = Sample("verbatim.bin");
    const Bytes truncated(verbatim.begin(), verbatim.begin() + long(verbatim.size() / 2));

    struct Case {
        const char* name;
        Bytes input;
        size_t outLength;
    };
    const Case cases[] = {
        {"block type 5", badType.Take(), 10},
        {"block type 0", noType.Take(), 10},
        {"incomplete pretree", incomplete.Take(), 10},
        {"over-subscribed pretree", oversubscribed.Take(), 10},
        {"stored block too short", shortStored.Take(), 100},
        {"input ends early", truncated, Sample("verbatim.out").size()},
        {"empty input", Bytes(), 10},
    };
    // Every case, the empty input included, must fail as Damaged rather than Unsupported.
    for (const Case& c : cases) {
        Bytes out(c.outLength);
        const LumStatus decoded = Decode(15, c.input, out);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.Kind(), FailureKind::Damaged) << c.name;
    }
}

TEST(LzxSectionTransform, WindowWordGivesTheWindow)
{
    struct Case {
        uint32_t word;
        uint32_t window;
        int slots;
    };
    // The window is the word times 32768: 2 gives 65536, 32 gives 2^20 and 64 gives 2^21. Each
    // stream is one 300-byte stored piece with a single reset point at 0.
    const Case cases[] = {{1, 32768, 30}, {2, 65536, 32}, {4, 131072, 34}, {32, 1u << 20, 42}, {64, 1u << 21, 50}};
    const Bytes plain = Pattern(300);
    for (const Case& c : cases) {
        LumLZX lzx;
        const LumResult<Bytes> out = LzxSectionTransform(lzx, StoredPiece(plain), Control(c.word),
            ResetTable(plain.size(), {0}));
        ASSERT_TRUE(out.Ok()) << c.word << ": " << out.Detail();
        EXPECT_EQ(out.Value(), plain);
        EXPECT_EQ(lzx.WindowSize(), c.window);
        EXPECT_EQ(lzx.PositionSlots(), c.slots);
    }
}

TEST(LzxSectionTransform, DecodesPieceByPieceAtResetPoints)
{
    struct Case {
        const char* name;
        uint32_t windowWord;
        size_t window;
        size_t length;
    };
    // With a 32 KiB window, 1000 bytes make one piece with one entry, and 65536 bytes make two
    // pieces. 81920 bytes make pieces of 32768, 32768 and 16384 bytes.
    const Case cases[] = {
        {"shorter than a window: no reset point", 1, 32768, 1000},
        {"exact multiple: last window after the walk", 1, 32768, 2 * 32768},
        {"two and a half windows", 1, 32768, 5 * 16384},
        // Two frames per window: every second entry is a reset point.
        {"64 KiB window over 32 KiB frames", 2, 65536, 3 * 32768 + 5},
    };
    for (const Case& c : cases) {
        const Bytes plain = Pattern(c.length);
        const Section s = StoredSection(plain, c.window);
        LumLZX lzx;
        const LumResult<Bytes> out =
            LzxSectionTransform(lzx, s.compressed, Control(c.windowWord), ResetTable(plain.size(), s.entries));
        ASSERT_TRUE(out.Ok()) << c.name << ": " << out.Detail();
        EXPECT_EQ(out.Value(), plain) << c.name;
    }
}

TEST(LzxSectionTransform, RejectsBadControlRecordsAndResetTables)
{
    const Bytes plain = Pattern(2 * 32768);
    const Section s = StoredSection(plain, 32768);
    // Two pieces of 32768 bytes, with reset-table entries at both piece starts.
    const Bytes table = ResetTable(plain.size(), s.entries);
    Bytes upperLength = table;
    upperLength[20] = 1;  // uncompressed length of 2^32 and more
    struct Case {
        const char* name;
        Bytes control;
        Bytes resetTable;
        FailureKind kind;
    };
    // Window word 0 means 14 bits and 256 means 23, both outside what Init accepts, so they come
    // back Unsupported. Broken records come back Damaged. With only the entry at 0, the two
    // windows of data would have to decode from a single reset point.
    const Case cases[] = {
        {"not LZXC", Control(1, 0x43585A4D), table, FailureKind::Damaged},
        {"control record under 32 bytes", Control(1, 0x43585A4C, 7), table, FailureKind::Damaged},
        {"window word 0: 14 bits", Control(0), table, FailureKind::Unsupported},
        {"window word 256: 23 bits", Control(256), table, FailureKind::Unsupported},
        {"reset table under 40 bytes", Control(1), Bytes(table.begin(), table.begin() + 39), FailureKind::Damaged},
        {"uncompressed length above 32 bits", Control(1), upperLength, FailureKind::Damaged},
        {"reset point at 2^32", Control(1), ResetTable(plain.size(), {0, uint64_t(1) << 32}), FailureKind::Damaged},
        {"reset point past the data", Control(1), ResetTable(plain.size(), {0, s.compressed.size()}),
            FailureKind::Damaged},
        {"more than one window after the last reset point", Control(1), ResetTable(plain.size(), {0}),
            FailureKind::Damaged},
    };
    for (const Case& c : cases) {
        LumLZX lzx;
        // Every case uses the same compressed section, so only the control record or the reset
        // table differs.
        const LumResult<Bytes> out = LzxSectionTransform(lzx, s.compressed, c.control, c.resetTable);
        ASSERT_FALSE(out.Ok()) << c.name;
        EXPECT_EQ(out.Kind(), c.kind) << c.name;
    }
}

}  // namespace
