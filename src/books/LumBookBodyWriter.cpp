#include "books/LumBookBodyWriter.h"

#include "storage/LumFile.h"

#include <algorithm>
#include <cstring>

static_assert(LumBookHeader::kSize < 48 && 48 % kDigestLength == 0);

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
