#include "books/LumBookBodyWriter.h"

#include "platform/PlatformFile.h"
#include "storage/LumFile.h"

#include <algorithm>
#include <cstring>

static_assert(LumBookHeader::kSize < 48 && 48 % kDigestLength == 0);

namespace {

// Bytes behind the running position that may still wait in the file's
// clusters, and the least range worth a request.
constexpr int64_t kWriteBackLag = int64_t(8) << 20;
constexpr int64_t kWriteBackStep = int64_t(8) << 20;

} // namespace

LumBookBodyWriter::LumBookBodyWriter(LumFile& file) : file_(file), position_(LumBookHeader::kSize)
{
    tail_.BuildTable(TextSeed);
    tail_.Begin(kDigestLength, kDigestPasses);
}

void LumBookBodyWriter::Write(const uint8_t* bytes, size_t length)
{
    file_.Write(bytes, uint32_t(length), position_);
    size_t taken = 0;
    if (position_ < int64_t(kSplit)) {
        taken = std::min(length, size_t(int64_t(kSplit) - position_));
        std::memcpy(head_.data() + position_, bytes, taken);
    }
    tail_.Update(bytes + taken, length - taken);
    position_ += int64_t(length);
    // The disk starts on what has left the file's clusters while the rest
    // is still being made, so the sync at the end has little left to do.
    const int64_t written = position_ - kWriteBackLag;
    if (written - writeBackStart_ >= kWriteBackStep) {
        PlatformStartWriteBack(file_.Handle(), writeBackStart_, written - writeBackStart_);
        writeBackStart_ = written;
    }
}

std::vector<uint8_t> LumBookBodyWriter::TextDigest(const LumBookHeader::Bytes& header)
{
    std::copy(header.begin(), header.end(), head_.begin());
    LumCrypt first;
    first.BuildTable(TextSeed);
    first.Begin(kDigestLength, kDigestPasses);
    // A file shorter than the split (never a real book) is all head.
    first.Update(head_.data(), size_t(std::min<int64_t>(position_, int64_t(kSplit))));
    std::vector<uint8_t> digest = first.Finish();
    const std::vector<uint8_t> rest = tail_.Finish();
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = uint8_t(digest[i] + rest[i]);
    return digest;
}
