#pragma once
// Checks a digest stored in a file (as LumFile::VerifyDigest does) beside
// the caller's work. The digest is the bytewise sum of blocks mixed one by
// one, so the range can be cut into pieces that start a whole number of
// blocks from its start and be summed in any order: a thread of its own
// takes pieces from the front while the caller goes on, and the caller
// takes the pieces still left once it needs the verdict.
//
// The check reads through a handle of its own with plain positioned reads;
// a LumFile is never shared between threads.
#include "platform/PlatformFile.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LumDigestCheck {
public:
    LumDigestCheck() = default;
    ~LumDigestCheck();
    LumDigestCheck(const LumDigestCheck&) = delete;
    LumDigestCheck& operator=(const LumDigestCheck&) = delete;

    // Starts checking the digest of [start, end) of the file at `path`,
    // stored as `length` bytes at `end`. False when the file cannot be
    // opened; nothing is started then. A check started before is
    // cancelled first.
    bool Start(const std::u16string& path, uint32_t length, uint32_t passes, long double seed, int64_t start,
        int64_t end);
    // True from Start until Holds or Cancel.
    bool Pending() const { return pending_; }
    // Takes the pieces that are left, waits for the thread, and returns
    // whether the stored digest equals the digest of the range. A range
    // past the file's end or a failed read gives false. Stays the answer
    // until the next Start.
    bool Holds();
    // Stops the thread after its current read and forgets the check.
    void Cancel();

private:
    void Work();
    bool TakePiece(std::vector<uint8_t>& buffer);
    void Finish();

    FileHandle handle_ = kInvalidFileHandle;
    std::thread thread_;
    uint32_t length_ = 0;
    uint32_t passes_ = 0;
    long double seed_ = 0;
    int64_t start_ = 0;
    int64_t end_ = 0;
    int64_t pieceSize_ = 0;
    int64_t pieceCount_ = 0;
    std::atomic<int64_t> nextPiece_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::mutex sumLock_;
    std::vector<uint8_t> sum_;
    bool pending_ = false;
    bool holds_ = false;
};
