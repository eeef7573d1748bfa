/*
 * Tests LumDigestCheck, which checks a stored range digest of a file given by path and answers
 * later through Pending and Holds. Each case prepares a fresh copy of the file with LumFile,
 * optionally sealing the range and damaging one byte, takes LumFile::VerifyDigest as the reference
 * answer, and requires the check to reach the same answer. The second test covers a start on a
 * missing file, Cancel, restarting while a check runs, and destroying a check that is still
 * running.
 */
#include "storage/LumDigestCheck.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Several pieces of the check and a few bytes more, so that ranges cross
// piece borders and end inside a block.
constexpr int64_t kFileSize = (int64_t(9) << 20) + 77;

std::vector<uint8_t> RandomBytes()
{
    // A fixed seed, so every run and every case sees the same 9 MiB + 77 bytes.
    std::mt19937 rng(16);
    std::vector<uint8_t> bytes(size_t(kFileSize), 0);
    for (auto& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

TEST(LumDigestCheck, AgreesWithTheWholeRangeDigest)
{
    struct Case {
        const char* what;
        int64_t start;
        int64_t end;
        bool seal;           // the digest of the range is written at its end
        int64_t damageAt;    // a byte changed after sealing, or -1
        bool holds;
    };
    // The largest end that leaves room for a 16-byte digest before the end of the file.
    const int64_t last = kFileSize - 16;
    const Case cases[] = {
        {"every piece, last block partial", 0, last, true, -1, true},
        {"start inside a block", 3, (int64_t(4) << 20) + 100, true, -1, true},
        {"inside one piece", 100, 1000, true, -1, true},
        {"empty range", 50, 50, true, -1, true},
        {"first byte changed", 0, last, true, 0, false},
        {"byte of the last piece changed", 0, last, true, last - 5, false},
        {"byte at a piece border changed", 0, last, true, int64_t(4) << 20, false},
        {"stored digest changed", 0, last, true, last + 15, false},
        {"digest would end past the file", 0, last + 1, false, -1, false},
        {"range backwards", 200, 100, false, -1, false},
    };
    const std::vector<uint8_t> original = RandomBytes();
    TempDir dir;
    const std::u16string path = dir.File("data.bin");
    for (const Case& c : cases) {
        // The original bytes are rewritten before each case, so earlier seals and damage do not
        // carry over.
        WriteAllBytes(dir.Path() / "data.bin", original);
        LumFile file;
        // 2^16-byte clusters, two of them.
        file.Attach(WideOpenFile(path, true), 16, 2);
        if (c.seal)
            file.WriteDigest(kDigestLength, kDigestPasses, TextSeed, c.start, c.end);
        if (c.damageAt >= 0) {
            // The byte is read, one bit is flipped, and it is written back through the same cached
            // file.
            uint8_t byte = 0;
            file.Read(&byte, 1, c.damageAt);
            byte ^= 0x10;
            file.Write(&byte, 1, c.damageAt);
        }
        // Flushed so the check, which opens the file by path, sees the sealed and damaged bytes.
        file.Flush();
        // VerifyDigest is true on a mismatch, hence the negation.
        const bool wholeHolds = !file.VerifyDigest(kDigestLength, kDigestPasses, TextSeed, c.start, c.end);
        file.Close();
        ASSERT_EQ(wholeHolds, c.holds) << c.what;

        LumDigestCheck check;
        ASSERT_TRUE(check.Start(path, kDigestLength, kDigestPasses, TextSeed, c.start, c.end)) << c.what;
        // Right after Start the answer is still pending; Holds gives it and ends the pending
        // state, and asking again repeats the same answer.
        EXPECT_TRUE(check.Pending()) << c.what;
        EXPECT_EQ(check.Holds(), c.holds) << c.what;
        EXPECT_FALSE(check.Pending()) << c.what;
        EXPECT_EQ(check.Holds(), c.holds) << c.what;
    }
}

TEST(LumDigestCheck, CancelledOrRestartedChecksAnswerForTheirOwnRange)
{
    TempDir dir;
    const std::u16string path = dir.File("data.bin");
    WriteAllBytes(dir.Path() / "data.bin", RandomBytes());
    const int64_t last = kFileSize - 16;
    {
        LumFile file;
        file.Attach(WideOpenFile(path, true), 16, 2);
        file.WriteDigest(kDigestLength, kDigestPasses, TextSeed, 0, last);
        file.Close();
    }
    LumDigestCheck check;
    // A start on a missing file fails and leaves nothing pending.
    EXPECT_FALSE(check.Start(dir.File("absent.bin"), kDigestLength, kDigestPasses, TextSeed, 0, 10));
    EXPECT_FALSE(check.Pending());

    ASSERT_TRUE(check.Start(path, kDigestLength, kDigestPasses, TextSeed, 0, last));
    check.Cancel();
    EXPECT_FALSE(check.Pending());
    // A cancelled check reports that the digest does not hold.
    EXPECT_FALSE(check.Holds());

    // A start while another runs replaces it; the other seed's digest is
    // not the one stored.
    ASSERT_TRUE(check.Start(path, kDigestLength, kDigestPasses, RecordSeed, 0, last));
    ASSERT_TRUE(check.Start(path, kDigestLength, kDigestPasses, TextSeed, 0, last));
    // Holds answers for the last Start, the TextSeed one, not the RecordSeed one it replaced.
    EXPECT_TRUE(check.Holds());
    ASSERT_TRUE(check.Start(path, kDigestLength, kDigestPasses, RecordSeed, 0, last));
    EXPECT_FALSE(check.Holds());

    // A check left running is stopped by its owner's end.
    auto running = std::make_unique<LumDigestCheck>();
    ASSERT_TRUE(running->Start(path, kDigestLength, kDigestPasses, TextSeed, 0, last));
    // The test passes only if the destructor ends the running check and returns.
    running.reset();
}

} // namespace
