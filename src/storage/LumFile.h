#pragma once
// A random-access file with a small write-back cache of large power-of-two
// clusters. Book files are written at scattered offsets (the header last,
// tables appended, digests after ranges) and read at random offsets while a
// book is shown, so each cluster tracks exactly which byte range is dirty
// and only that range is ever written back.
#include "platform/PlatformFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class LumFile;

struct LumFileCluster {
    LumFileCluster* next = nullptr;
    LumFileCluster* previous = nullptr;
    LumFile* owner = nullptr;
    std::unique_ptr<uint8_t[]> data;
    int64_t position = -1;     // file offset of data[0]; -1 when empty
    uint32_t validLength = 0;  // bytes of data that hold file content
    uint32_t dirtyStart = 0;   // first byte written since the last write-back
    uint32_t dirtyEnd = 0;     // one past the last such byte; 0 when clean

    bool IsEmpty() const { return position < 0; }
    bool IsDirty() const { return dirtyStart < dirtyEnd; }
};

class LumFile {
public:
    // Reads are limited to the first 2 GiB of a file: book offsets are
    // 32-bit and the readers are written for that range.
    static constexpr int64_t kReadLimit = int64_t(1) << 31;

    LumFile() = default;
    ~LumFile();
    LumFile(const LumFile&) = delete;
    LumFile& operator=(const LumFile&) = delete;

    // Takes ownership of the handle. Closes a file attached before.
    // Cluster size is 2^k bytes, with `count` clusters.
    void Attach(FileHandle handle, int k, int count);
    bool IsAttached() const { return handle_ != kInvalidFileHandle; }

    // Returns the cluster holding the aligned position, loading it when
    // needed. Raises IoFailure on a detached file or a failed transfer.
    LumFileCluster* GetCluster(int64_t alignedPosition);

    void Write(const void* bytes, uint32_t length, int64_t position);
    // Copies cached bytes. Bytes past the file's content read as zeros.
    // Raises IoFailure for a range outside [0, kReadLimit).
    void Read(void* buffer, uint32_t length, int64_t position);
    void Flush();
    // Only shrinks; returns the size in force.
    int64_t Truncate(int64_t newSize);
    // Writes back, frees the clusters and closes the handle.
    void Close();

    int64_t Size() const { return fileSize_; }
    uint32_t ClusterSize() const { return clusterSize_; }
    int64_t ClusterMask() const { return clusterMask_; }
    FileHandle Handle() const { return handle_; }

    // Keyed digest of [start, end), stored as `length` bytes at `end`.
    // The seed is an x87 extended value (see LumCrypt).
    void WriteDigest(uint32_t length, uint32_t passes, long double seed, int64_t start, int64_t end);
    // True when the file is shorter than end + length or the stored digest
    // differs from the digest of [start, end).
    bool VerifyDigest(uint32_t length, uint32_t passes, long double seed, int64_t start, int64_t end);

    // Byte-level helpers for the foreign-format readers, all bounded by the
    // file size.
    std::string ReadStringZ(uint32_t maxCount, int64_t position);
    std::string ReadStringAdvance(int64_t& position);
    void WriteStringAdvance(int64_t& position, std::string_view text);
    uint16_t ReadU16BE(int64_t position);
    uint32_t ReadU32BE(int64_t position);
    bool MatchesAt(std::string_view text, int64_t position);

private:
    void WriteBack(LumFileCluster& cluster);
    void FreeClusters();
    void MoveToFront(LumFileCluster* cluster);
    uint8_t ByteAt(int64_t position);

    LumFileCluster* first_ = nullptr;
    LumFileCluster* last_ = nullptr;
    FileHandle handle_ = kInvalidFileHandle;
    uint32_t clusterSize_ = 0;
    int64_t fileSize_ = 0;
    int64_t clusterMask_ = 0;
};
