#include "storage/LumDigestCheck.h"

#include "storage/LumCrypt.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {

// Large enough that taking a piece costs nothing next to mixing it, small
// enough that the caller finds some left when it arrives.
constexpr int64_t kPieceBytes = int64_t(1) << 20;
constexpr size_t kReadBytes = size_t(128) << 10;

} // namespace

LumDigestCheck::~LumDigestCheck()
{
    Cancel();
}

bool LumDigestCheck::Start(const std::u16string& path, uint32_t length, uint32_t passes, long double seed,
    int64_t start, int64_t end)
{
    Cancel();
    handle_ = WideOpenFile(path, false);
    if (handle_ == kInvalidFileHandle)
        return false;
    length_ = length;
    passes_ = passes;
    seed_ = seed;
    start_ = start;
    end_ = end;
    stop_ = false;
    failed_ = false;
    nextPiece_ = 0;
    sum_.assign(length, 0);
    holds_ = false;
    pending_ = true;
    // A range that does not make sense can only come from a damaged file.
    const int64_t size = PlatformFileSize(handle_);
    if (start < 0 || end < start || size < 0 || end + int64_t(length) > size) {
        failed_ = true;
        pieceCount_ = 0;
        return true;
    }
    if (length == 0) {
        pieceCount_ = 0;
        return true;
    }
    pieceSize_ = std::max<int64_t>(length, kPieceBytes / length * length);
    pieceCount_ = (end - start + pieceSize_ - 1) / pieceSize_;
    try {
        thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread to be had: Holds does every piece on the caller's.
    }
    return true;
}

void LumDigestCheck::Work()
{
    try {
        std::vector<uint8_t> buffer(kReadBytes);
        while (!stop_ && !failed_ && TakePiece(buffer)) {
        }
    } catch (...) {
        // Out of memory or a table that could not be built: the digest
        // cannot be vouched for.
        failed_ = true;
    }
}

bool LumDigestCheck::TakePiece(std::vector<uint8_t>& buffer)
{
    const int64_t piece = nextPiece_.fetch_add(1);
    if (piece >= pieceCount_)
        return false;
    int64_t position = start_ + piece * pieceSize_;
    const int64_t pieceEnd = std::min(end_, position + pieceSize_);
    LumCrypt engine;
    engine.BuildTable(seed_);
    engine.Begin(length_, passes_);
    while (position < pieceEnd) {
        if (stop_)
            return false;
        const auto count = size_t(std::min<int64_t>(int64_t(buffer.size()), pieceEnd - position));
        if (!PlatformReadAt(handle_, buffer.data(), count, position)) {
            failed_ = true;
            return false;
        }
        engine.Update(buffer.data(), count);
        position += int64_t(count);
    }
    // Only the last piece can end inside a block; Finish pads it with
    // zeros as the whole range would be.
    const std::vector<uint8_t> part = engine.Finish();
    std::lock_guard<std::mutex> guard(sumLock_);
    for (size_t i = 0; i < sum_.size(); ++i)
        sum_[i] = uint8_t(sum_[i] + part[i]);
    return true;
}

bool LumDigestCheck::Holds()
{
    if (!pending_)
        return holds_;
    try {
        std::vector<uint8_t> buffer(kReadBytes);
        while (!failed_ && TakePiece(buffer)) {
        }
    } catch (...) {
        failed_ = true;
    }
    if (thread_.joinable())
        thread_.join();
    holds_ = false;
    if (!failed_) {
        std::vector<uint8_t> stored(length_);
        holds_ = length_ == 0
            || (PlatformReadAt(handle_, stored.data(), length_, end_)
                && std::memcmp(stored.data(), sum_.data(), length_) == 0);
    }
    Finish();
    return holds_;
}

void LumDigestCheck::Cancel()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    Finish();
    holds_ = false;
}

void LumDigestCheck::Finish()
{
    if (handle_ != kInvalidFileHandle)
        PlatformCloseFile(handle_);
    handle_ = kInvalidFileHandle;
    pending_ = false;
}
