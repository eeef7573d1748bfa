/*
 * Tests LumFile, a file wrapper that keeps a fixed number of clusters in a cache, sized by the two
 * numbers given to Attach: the log2 of the cluster size, then the cluster count. Reads and writes
 * go through the cache, Flush and Close write out changed data, and evicting a cluster writes only
 * the bytes that changed in it. The file also covers size changes, reads past the end, the string
 * and big-endian helpers, the chunked LumStream with its frozen state, and the WidePath name
 * helpers.
 */
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/LumStream.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Byte i is seed + 7i truncated to eight bits, so a misplaced byte shows.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(seed + i * 7);
    return v;
}

TEST(LumFile, WritePastEndGrowsAndReadsBackBeforeAndAfterFlush)
{
    TempDir dir;
    LumFile f;
    f.Attach(WideCreateFile(dir.File("a.bin")), 4, 2);  // 16-byte clusters
    const auto data = Pattern(40, 3);
    // Writing 40 bytes at offset 100 into an empty file sets the size to 140.
    f.Write(data.data(), 40, 100);
    EXPECT_EQ(f.Size(), 140);
    std::vector<uint8_t> back(40);
    f.Read(back.data(), 40, 100);
    EXPECT_EQ(back, data);
    // The data was read back from the cache first and is read again after Flush.
    f.Flush();
    f.Read(back.data(), 40, 100);
    EXPECT_EQ(back, data);
    f.Close();
    const auto disk = ReadAllBytes(dir.Path() / "a.bin");
    ASSERT_EQ(disk.size(), 140u);
    // After Close, the file on disk is 140 bytes long with the data at offset 100.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), disk.begin() + 100));
}

TEST(LumFile, EvictionWritesOnlyTheDirtyRange)
{
    TempDir dir;
    WriteAllBytes(dir.Path() / "b.bin", std::vector<uint8_t>(64, 0xAA));
    LumFile f;
    f.Attach(WideOpenFile(dir.File("b.bin"), true), 4, 1);
    const uint8_t mid[3] = {1, 2, 3};
    // Bytes 21 to 23 fall in cluster 1 (bytes 16 to 31) of the 16-byte clusters and become its
    // dirty range.
    f.Write(mid, 3, 21);
    // Someone else changes bytes of the same cluster outside the dirty range.
    {
        auto disk = ReadAllBytes(dir.Path() / "b.bin");
        disk[16] = 0x55;
        disk[30] = 0x66;
        WriteAllBytes(dir.Path() / "b.bin", disk);
    }
    uint8_t sink[1];
    f.Read(sink, 1, 48);  // evicts the only cluster
    const auto disk = ReadAllBytes(dir.Path() / "b.bin");
    // Only bytes 21 to 23 were written back: bytes 16 and 30 keep the outside changes and byte 20
    // keeps 0xAA.
    EXPECT_EQ(disk[16], 0x55);
    EXPECT_EQ(disk[30], 0x66);
    EXPECT_EQ(disk[21], 1);
    EXPECT_EQ(disk[23], 3);
    EXPECT_EQ(disk[20], 0xAA);
}

TEST(LumFile, TruncateAndRegrowAndZerosPastTheEnd)
{
    TempDir dir;
    LumFile f;
    f.Attach(WideCreateFile(dir.File("c.bin")), 5, 2);
    const auto data = Pattern(50, 9);
    f.Write(data.data(), 50, 0);
    // Truncate does not grow the file: asking for 80 on 50 bytes leaves 50, while 20 shrinks it.
    EXPECT_EQ(f.Truncate(80), 50);
    EXPECT_EQ(f.Truncate(20), 20);
    // Filled with 0xFF so that zeros past the new end of 20 can only come from the read.
    std::vector<uint8_t> back(40, 0xFF);
    f.Read(back.data(), 40, 0);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 20, back.begin()));
    EXPECT_TRUE(std::all_of(back.begin() + 20, back.end(), [](uint8_t b) { return b == 0; }));
    f.Write(data.data(), 5, 30);
    // Writing 5 bytes at offset 30 regrows the file to 35.
    EXPECT_EQ(f.Size(), 35);
    // A read that reaches past kReadLimit throws IoFailure.
    EXPECT_THROW(f.Read(back.data(), 8, LumFile::kReadLimit - 4), IoFailure);
}

TEST(LumFile, AFailedOpenLeavesNoClustersBehind)
{
    TempDir dir;
    LumFile f;
    f.Attach(WideOpenFile(dir.File("missing.bin"), false), 4, 3);
    EXPECT_FALSE(f.IsAttached());
    uint8_t byte = 0;
    // With nothing attached, a read throws.
    EXPECT_THROW(f.Read(&byte, 1, 0), IoFailure);
    // Attached again with a single cluster, the file has exactly one: a
    // read of another cluster evicts the written one to disk.
    f.Attach(WideCreateFile(dir.File("e.bin")), 4, 1);
    const uint8_t data[2] = {7, 8};
    f.Write(data, 2, 0);
    f.Read(&byte, 1, 16);
    // Only the two written bytes reach the file; reading offset 16 did not extend it.
    EXPECT_EQ(ReadAllBytes(dir.Path() / "e.bin"), std::vector<uint8_t>({7, 8}));
}

TEST(LumFile, ByteHelpers)
{
    TempDir dir;
    LumFile f;
    f.Attach(WideCreateFile(dir.File("d.bin")), 4, 2);
    int64_t pos = 0;
    // The five bytes include a NUL, and pos moves by exactly five.
    f.WriteStringAdvance(pos, std::string("ab\0cd", 5));
    EXPECT_EQ(pos, 5);
    int64_t at = 2;
    // ReadStringAdvance stops at a NUL and steps past it: at offset 2 it gives "" and moves to 3.
    EXPECT_EQ(f.ReadStringAdvance(at), "");
    EXPECT_EQ(at, 3);
    EXPECT_EQ(f.ReadStringAdvance(at), "cd");
    EXPECT_EQ(at, 5);
    // At the end of the file it gives "" and does not move.
    EXPECT_EQ(f.ReadStringAdvance(at), "");
    EXPECT_EQ(at, 5);
    EXPECT_EQ(f.ReadStringZ(1, 0), "a");
    // 'c' and 'd' are 0x63 and 0x64 at offsets 3 and 4; offsets 5 and 6 lie past the end and read
    // as zeros, giving 0x63640000.
    EXPECT_EQ(f.ReadU32BE(3), 0x63640000u);
    EXPECT_EQ(f.ReadU16BE(0), 0x6162);
    EXPECT_TRUE(f.MatchesAt("cd", 3));
    EXPECT_FALSE(f.MatchesAt("cde", 3));
    // GetCluster on an unattached LumFile throws.
    EXPECT_THROW(LumFile().GetCluster(0), IoFailure);
}

TEST(LumStream, ReadsAcrossChunksAndIgnoresFrozenAppends)
{
    LumStream s(16384);
    std::vector<uint8_t> data(40000);
    // iota on uint8_t wraps every 256 values.
    std::iota(data.begin(), data.end(), 0);
    s.Append(data.data(), 10000);
    s.Append(data.data() + 10000, 30000);
    for (size_t p = 0; p + 2 <= data.size(); p += 2) {
        uint8_t two[2];
        ASSERT_EQ(s.ReadAt(two, p, 2), 2u);
        ASSERT_EQ(two[0], data[p]);
        ASSERT_EQ(two[1], data[p + 1]);
    }
    std::vector<uint8_t> span(100);
    // The 100 bytes start 50 before offset 16384, the size given to the constructor, so a single
    // read spans that offset.
    EXPECT_EQ(s.ReadAt(span.data(), 16384 - 50, 100), 100u);
    EXPECT_TRUE(std::equal(span.begin(), span.end(), data.begin() + 16384 - 50));
    s.SetFrozen(true);
    // While the stream is frozen, Append is ignored and the size stays 40000.
    s.Append(data.data(), 10);
    EXPECT_EQ(s.Size(), 40000u);
    // ReadAt returns how many bytes it copied: 10 near the end and 0 at the end.
    EXPECT_EQ(s.ReadAt(span.data(), 39990, 100), 10u);
    EXPECT_EQ(s.ReadAt(span.data(), 40000, 100), 0u);
}

TEST(WidePath, NameHelpersAndForceDirectories)
{
    // ':' and '\\' count as separators as well as '/', and the result keeps its last separator.
    EXPECT_EQ(WideExtractFilePath(u"a/b\\c:d.txt"), u"a/b\\c:");
    EXPECT_EQ(WideExtractFileName(u"a/b\\c.txt"), u"c.txt");
    // A dot in a folder name is not an extension.
    EXPECT_EQ(WideExtractFileExt(u"a.b/c"), u"");
    EXPECT_EQ(WideExtractFileExt(u"a/c.tar.gz"), u".gz");
    EXPECT_EQ(WideChangeFileExt(u"a/b.txt", u".book"), u"a/b.book");
    EXPECT_EQ(WideChangeFileExt(u"a.x/b", u".book"), u"a.x/b");
    // The empty path becomes the root separator.
    EXPECT_EQ(WithTrailingSeparator(u""), u"/");
    TempDir dir;
    const std::u16string deep = dir.Wide() + u"/p/q/r/";
    // WideForceDirectories creates all three missing levels despite the trailing separator, and it
    // fails for an empty path.
    EXPECT_TRUE(WideForceDirectories(deep));
    EXPECT_TRUE(WideDirExists(deep));
    EXPECT_FALSE(WideForceDirectories(u""));
}

}  // namespace
