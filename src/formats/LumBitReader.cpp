/*
 * Serves the bit reader's 64-bit register from the member's byte range, loading the range from the
 * file 16 KiB at a time, and turns a decoder's end state into a status.
 */
#include "formats/LumBitReader.h"

#include "storage/LumFile.h"

#include <algorithm>

namespace {

constexpr size_t kBlockSize = 16384;

}  // namespace

LumBitReader::LumBitReader(LumFile& file, int64_t start, uint64_t length)
    : file_(file), position_(start), totalBits_(length * 8), block_(kBlockSize)
{
    // Only the part of the range that lies inside the file is read; the
    // rest reads as zeros and ends in an overrun.
    const int64_t inside = std::max<int64_t>(0, file.Size() - start);
    remaining_ = std::min<uint64_t>(length, uint64_t(inside));
}

void LumBitReader::LoadBlock()
{
    // Both indexes are reset first, so once the range is used up NextByte finds next_ == blockEnd_
    // == 0 and hands out zero bytes.
    next_ = 0;
    blockEnd_ = 0;
    if (remaining_ == 0)
        return;
    const auto piece = size_t(std::min<uint64_t>(remaining_, kBlockSize));
    file_.Read(block_.data(), uint32_t(piece), position_);
    position_ += int64_t(piece);
    remaining_ -= piece;
    blockEnd_ = piece;
}

// A failed decode that also took more bits than the range holds, beyond the slack, counts as
// cut-off data; any other failure counts as damage.
LumStatus LumBitReader::Outcome(bool decoded, uint64_t slackBits) const
{
    if (decoded)
        return LumStatus::Success();
    if (Overrun(slackBits))
        return Fail(FailureKind::Damaged, "the packed data ends before the member does");
    return Fail(FailureKind::Damaged, "the packed data of the member is damaged");
}

void LumBitReader::Refill()
{
    // Adds whole bytes while at least eight bits are free: with count_ at 50 one byte goes in at
    // shift 6 and the count stops at 58, so any Peek of up to 32 bits finds them.
    while (count_ <= 56) {
        buffer_ |= uint64_t(NextByte()) << (56 - count_);
        count_ += 8;
    }
}
