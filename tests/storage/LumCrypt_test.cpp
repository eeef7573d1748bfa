/*
 * Tests the table-driven digest engine and the file digests built on it. An engine gets a
 * successor/predecessor table for a seed through BuildTable, is set up by Begin with a length and
 * a pass count, takes data through Update in any split, and returns the digest bytes from Finish;
 * Mix transforms one 16-byte block in place. The helpers build seeded input, one-shot digests and
 * hex text. The last two tests drive the same digest through LumFile, which stores it right after
 * the covered range and checks it again later.
 */
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives n pseudo-random bytes, the low byte of each mt19937 output, so the same seed gives the
// same input on every run.
std::vector<uint8_t> Bytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

// One-shot digest with the project's digest length and pass count; the seventeen-byte test
// compares it with an engine set up by hand through Begin(16, 1).
std::vector<uint8_t> Digest(long double seed, const std::vector<uint8_t>& data)
{
    LumCrypt engine;
    engine.BuildTable(seed);
    engine.Begin(kDigestLength, kDigestPasses);
    engine.Update(data.data(), data.size());
    return engine.Finish();
}

// Lower-case hex, two digits per byte; buf has room for the two digits and the terminator that
// snprintf writes.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char buf[3];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

TEST(LumCrypt, TableIsOneCycleWithMatchingPredecessorsAndIsRepeatable)
{
    for (long double seed : {TextSeed, RecordSeed, 0.123456789L}) {
        const auto table = LumCrypt::BuildFreshTable(seed);
        uint32_t steps = 0;
        uint16_t v = 0;
        // Walks from 0 and checks at each step that predecessor leads back from the successor; the
        // 70000 limit stops the walk if it never returns to 0.
        do {
            ASSERT_EQ(table->predecessor[table->successor[v]], v);
            v = table->successor[v];
            ++steps;
        } while (v != 0 && steps <= 70000);
        // Exactly 65536 steps back to 0 means one cycle through all 16-bit values.
        EXPECT_EQ(steps, 65536u);
        // The same seed must rebuild the same successors.
        const auto again = LumCrypt::BuildFreshTable(seed);
        EXPECT_EQ(again->successor, table->successor);
    }
    // The shuffle actually moves values: the cycle is not the identity walk.
    const auto table = LumCrypt::BuildFreshTable(TextSeed);
    int identity = 0;
    // Counts places where the successor is just v + 1, with 65535 wrapping to 0 in uint16_t; a
    // shuffled table should have few of these.
    for (uint32_t v = 0; v < 65536; ++v)
        identity += table->successor[v] == uint16_t(v + 1);
    EXPECT_LT(identity, 100);
    // A different seed gives a different cycle.
    EXPECT_NE(LumCrypt::BuildFreshTable(RecordSeed)->successor, table->successor);
}

// The cycle written as a sequence of values: exchanging the places of two
// values is a plain swap there. Building the table that way must give the
// same successors as the linked form the engine keeps.
TEST(LumCrypt, RelinkingMatchesSwappingPlacesInTheSequence)
{
    constexpr uint32_t n = 65536;
    // sequence[p] is the value at place p and place[v] is where value v stands; the two stay
    // inverse through every swap.
    std::vector<uint16_t> sequence(n), place(n);
    for (uint32_t v = 0; v < n; ++v)
        sequence[v] = uint16_t(v), place[v] = uint16_t(v);
    // Re-derives the generator from the engine's public constants: each round sets x to the
    // fractional part of y + x / y and steps y, repeating until x is at least 0.5.
    long double x = TextSeed, y = LumCrypt::kGeneratorParameter;
    for (uint32_t i = 0; i + 1 < n; ++i) {
        do {
            x = y + x / y;
            x -= std::floor(x);
            y += LumCrypt::kGeneratorIncrement;
        } while (x < 0.5L);
        // r = 2x - 1 maps x in [0.5, 1) to [0, 1), so j lies in [i, n); for i = 0 and x = 0.75, r
        // = 0.5 and j = 32768.
        const long double r = 2.0L * x - 1.0L;
        const uint32_t j = i + uint32_t(std::floor(double(r * (long double)(n - i))));
        // j indexes both arrays, so it must stay below n after the product is converted to double
        // and floored.
        ASSERT_LT(j, n);
        // Swaps the places of values i and j, not the values at places i and j, and then updates
        // place to match.
        std::swap(sequence[place[i]], sequence[place[j]]);
        std::swap(place[i], place[j]);
    }
    const auto table = LumCrypt::BuildFreshTable(TextSeed);
    for (uint32_t p = 0; p < n; ++p)
        ASSERT_EQ(table->successor[sequence[p]], sequence[(p + 1) % n]) << "place " << p;
}

TEST(LumCrypt, KeptTablePerSeedEqualsAFreshBuild)
{
    LumCrypt a, b;
    a.BuildTable(RecordSeed);
    b.BuildTable(RecordSeed);
    // Engines built with the same seed share one kept table, shown by equal addresses, and that
    // table matches a fresh build.
    EXPECT_EQ(&a.Table(), &b.Table());
    EXPECT_EQ(a.Table().successor, LumCrypt::BuildFreshTable(RecordSeed)->successor);
}

// These figures pin the seeds and the generator's constants: if either
// changes, every book and configuration file written before is rejected.
TEST(LumCrypt, KnownDigestsArePinned)
{
    std::vector<uint8_t> text(1000);
    // Byte i is i * 31 + 7 truncated to eight bits, a fixed input that does not depend on the
    // random generator.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = uint8_t(i * 31 + 7);
    EXPECT_EQ(Hex(Digest(TextSeed, text)), "26e0b2f027f599ac8be99db29b5d23e5");
    EXPECT_EQ(Hex(Digest(RecordSeed, text)), "946c22da2d705fd6d294218e43bc10f0");
    const auto table = LumCrypt::BuildFreshTable(TextSeed);
    // A single successor is pinned as well, so a change in the table shows up even without a
    // digest.
    EXPECT_EQ(table->successor[0], 35292);
}

TEST(LumCrypt, EmptyInputGivesZeros)
{
    // With no data, no block is mixed, so the digest is sixteen zero bytes.
    EXPECT_EQ(Digest(TextSeed, {}), std::vector<uint8_t>(16, 0));
}

TEST(LumCrypt, SeventeenBytesAreOneFullBlockAndOnePaddedBlock)
{
    const auto data = Bytes(17, 5);
    LumCrypt engine;
    engine.BuildTable(TextSeed);
    // With one pass and 16-byte blocks, the digest is the byte-wise sum modulo 256 of the mixed
    // blocks, and a short last block is zero-filled before mixing; seventeen bytes give one full
    // block and one block holding data[16] and fifteen zeros.
    engine.Begin(16, 1);
    std::vector<uint8_t> first(data.begin(), data.begin() + 16);
    std::vector<uint8_t> second(16, 0);
    second[0] = data[16];
    // Mix works in place, so first and second hold the mixed blocks afterwards, and the later
    // single-byte check compares against the mixed padded block.
    engine.Mix(first.data());
    engine.Mix(second.data());
    std::vector<uint8_t> expected(16);
    // Adds the two mixed blocks byte by byte with uint8_t wraparound.
    for (int i = 0; i < 16; ++i)
        expected[i] = uint8_t(first[i] + second[i]);
    EXPECT_EQ(Digest(TextSeed, data), expected);
    // A block of one byte and fifteen zeros is the same as a zero-padded
    // block: the padding carries nothing of its own.
    EXPECT_EQ(Digest(TextSeed, {data[16]}), second);
}

TEST(LumCrypt, MixIsABijectionThatSpreadsEveryByte)
{
    LumCrypt engine;
    engine.BuildTable(RecordSeed);
    engine.Begin(16, 1);
    // The base block is sixteen 0x41 bytes; each variant XORs one position with 1 to 8, giving
    // eight distinct inputs per position.
    std::vector<uint8_t> base(16, 0x41);
    std::vector<uint8_t> mixedBase = base;
    engine.Mix(mixedBase.data());
    // Every input byte reaches every output byte; a single output byte can
    // stay equal by chance, so each byte is changed several ways.
    for (int i = 0; i < 16; ++i) {
        std::vector<bool> reached(16, false);
        for (int flip = 1; flip <= 8; ++flip) {
            std::vector<uint8_t> changed = base;
            changed[i] = uint8_t(changed[i] ^ flip);
            engine.Mix(changed.data());
            // A changed input must not give the base output.
            EXPECT_NE(changed, mixedBase) << "byte " << i;
            for (int j = 0; j < 16; ++j)
                reached[j] = reached[j] || changed[j] != mixedBase[j];
        }
        // Across the eight variants, each of the sixteen output bytes must have differed from the
        // base at least once.
        EXPECT_EQ(std::count(reached.begin(), reached.end(), true), 16) << "byte " << i;
    }
}

TEST(LumCrypt, PiecewiseFeedingEqualsOneShot)
{
    // 4099 bytes are 256 full blocks and a 3-byte tail, so the padded last block is covered too.
    const auto data = Bytes(4099, 9);
    const auto oneShot = Digest(RecordSeed, data);
    // The wide mixing, where this processor has it, agrees with the
    // portable one, also from an odd address.
    LumCrypt::AllowWideMix(false);
    // With wide mixing off, the portable path must give the digest computed before the switch.
    EXPECT_EQ(Digest(RecordSeed, data), oneShot);
    // shifted is a new vector with its own buffer; the odd address is covered separately below.
    const auto shifted = std::vector<uint8_t>(data.begin() + 1, data.end());
    const auto portableShifted = Digest(RecordSeed, shifted);
    // AllowWideMix is a static switch shared by all engines, so it is turned back on before the
    // rest of the tests run.
    LumCrypt::AllowWideMix(true);
    EXPECT_EQ(Digest(RecordSeed, shifted), portableShifted);
    {
        LumCrypt fromOddAddress;
        fromOddAddress.BuildTable(RecordSeed);
        fromOddAddress.Begin(16, 1);
        // Feeding from one byte past the start of data's buffer gives the same bytes as shifted,
        // read from an odd address.
        fromOddAddress.Update(data.data() + 1, data.size() - 1);
        EXPECT_EQ(fromOddAddress.Finish(), portableShifted);
    }

    LumCrypt byByte;
    byByte.BuildTable(RecordSeed);
    byByte.Begin(16, 1);
    // One byte per Update must still carry partial blocks correctly across calls.
    for (uint8_t b : data)
        byByte.Update(&b, 1);
    EXPECT_EQ(byByte.Finish(), oneShot);

    std::mt19937 rng(3);
    LumCrypt uneven;
    uneven.BuildTable(RecordSeed);
    uneven.Begin(16, 1);
    for (size_t at = 0; at < data.size();) {
        // Pieces of 0 to 39 bytes, so zero-length updates and pieces crossing block borders both
        // occur; the last piece is cut to what remains.
        const size_t piece = std::min<size_t>(rng() % 40, data.size() - at);
        uneven.Update(data.data() + at, piece);
        at += piece;
    }
    EXPECT_EQ(uneven.Finish(), oneShot);
}

TEST(LumCrypt, FlippingAnyByteChangesTheDigest)
{
    const auto data = Bytes(50, 11);
    const auto original = Digest(TextSeed, data);
    for (size_t i = 0; i < data.size(); ++i) {
        auto changed = data;
        // Flipping the top bit of any one of the 50 bytes must change the digest.
        changed[i] ^= 0x80;
        EXPECT_NE(Digest(TextSeed, changed), original) << "byte " << i;
    }
}

TEST(LumCrypt, FileDigestWalksClustersAndStoresAfterTheRange)
{
    TempDir dir;
    const auto data = Bytes(1000, 21);
    LumFile f;
    f.Attach(WideCreateFile(dir.File("d.bin")), 6, 2);  // 64-byte clusters
    f.Write(data.data(), uint32_t(data.size()), 0);
    // Digest of bytes 37 up to 900, with length 16 and one pass, written at offset 900; 900 + 16
    // is within 1000 bytes, so the size stays 1000, and the range touches clusters 0 through 14
    // with only two kept.
    f.WriteDigest(16, 1, TextSeed, 37, 900);
    EXPECT_EQ(f.Size(), 1000);
    std::vector<uint8_t> stored(16);
    f.Read(stored.data(), 16, 900);
    EXPECT_EQ(stored, Digest(TextSeed, std::vector<uint8_t>(data.begin() + 37, data.begin() + 900)));
    // VerifyDigest answers true for a mismatch: the matching seed gives false and the other seed
    // gives true.
    EXPECT_FALSE(f.VerifyDigest(16, 1, TextSeed, 37, 900));
    EXPECT_TRUE(f.VerifyDigest(16, 1, RecordSeed, 37, 900));
    f.Close();

    // A changed byte inside the range is found after reopening.
    auto disk = ReadAllBytes(dir.Path() / "d.bin");
    // Offset 500 lies inside [37, 900), so the stored digest no longer fits.
    disk[500] ^= 1;
    WriteAllBytes(dir.Path() / "d.bin", disk);
    // Reopened with 2^20-byte clusters, five of them, so the whole file fits in one cluster.
    f.Attach(WideOpenFile(dir.File("d.bin"), true), 20, 5);
    EXPECT_TRUE(f.VerifyDigest(16, 1, TextSeed, 37, 900));
}

TEST(LumCrypt, VerifyReportsShortFilesAndBadRangesAsMismatch)
{
    TempDir dir;
    const auto data = Bytes(300, 4);
    LumFile f;
    f.Attach(WideCreateFile(dir.File("t.bin")), 7, 3);
    f.Write(data.data(), uint32_t(data.size()), 0);
    // The range 0 to 300 ends at the end of the file, so the 16-byte digest grows the file to 316.
    f.WriteDigest(16, 1, RecordSeed, 0, 300);
    EXPECT_EQ(f.Size(), 316);
    EXPECT_FALSE(f.VerifyDigest(16, 1, RecordSeed, 0, 300));
    f.Truncate(310);  // cuts into the stored digest
    // The digest can no longer be read whole, which counts as a mismatch.
    EXPECT_TRUE(f.VerifyDigest(16, 1, RecordSeed, 0, 300));
    // A start past the end and a negative start also count as mismatches, while writing a digest
    // for a backwards range throws.
    EXPECT_TRUE(f.VerifyDigest(16, 1, RecordSeed, 200, 100));
    EXPECT_TRUE(f.VerifyDigest(16, 1, RecordSeed, -5, 100));
    EXPECT_THROW(f.WriteDigest(16, 1, RecordSeed, 200, 100), IoFailure);

    // An empty range stores sixteen zero bytes.
    f.WriteDigest(16, 1, RecordSeed, 10, 10);
    // Filled with 0xEE so that zeros read back can only come from the file.
    std::vector<uint8_t> stored(16, 0xEE);
    f.Read(stored.data(), 16, 10);
    EXPECT_EQ(stored, std::vector<uint8_t>(16, 0));
}

} // namespace
