// The keyed digest operations of LumFile. They walk the range through the
// cluster cache directly, so hashing a book costs one pass over its
// clusters and no per-byte copying.
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Feeds [start, end) of the file to the engine cluster by cluster. Bytes
// past the file's content read as zeros, as they do through Read.
std::vector<uint8_t> DigestRange(LumFile& file, uint32_t length, uint32_t passes, long double seed,
    int64_t start, int64_t end)
{
    LumCrypt engine;
    engine.BuildTable(seed);
    engine.Begin(length, passes);
    static constexpr uint8_t kZeros[4096] = {};
    int64_t position = start;
    while (position < end) {
        LumFileCluster* c = file.GetCluster(position & file.ClusterMask());
        const auto offset = uint32_t(position - c->position);
        const int64_t remaining = end - position;
        if (offset < c->validLength) {
            const auto piece = uint32_t(std::min<int64_t>(remaining, c->validLength - offset));
            engine.Update(c->data.get() + offset, piece);
            position += piece;
        } else {
            const auto piece = uint32_t(std::min<int64_t>({remaining, int64_t(file.ClusterSize() - offset),
                int64_t(sizeof kZeros)}));
            engine.Update(kZeros, piece);
            position += piece;
        }
    }
    return engine.Finish();
}

} // namespace

void LumFile::WriteDigest(uint32_t length, uint32_t passes, long double seed, int64_t start, int64_t end)
{
    if (start < 0 || end < start)
        throw IoFailure("invalid range for a digest");
    Flush();
    const std::vector<uint8_t> digest = DigestRange(*this, length, passes, seed, start, end);
    Write(digest.data(), uint32_t(digest.size()), end);
}

bool LumFile::VerifyDigest(uint32_t length, uint32_t passes, long double seed, int64_t start, int64_t end)
{
    Flush();
    // A range that does not make sense can only come from a damaged file.
    if (start < 0 || end < start)
        return true;
    if (end + int64_t(length) > Size())
        return true;
    const std::vector<uint8_t> digest = DigestRange(*this, length, passes, seed, start, end);
    std::vector<uint8_t> stored(length);
    Read(stored.data(), length, end);
    return length != 0 && std::memcmp(stored.data(), digest.data(), length) != 0;
}
