/*
 * Caches a file in a fixed number of equal clusters, kept in a doubly linked list with the most
 * recently used first. Scattered small reads and writes thus become whole-cluster reads and ranged
 * writes. Every access goes through GetCluster, which finds the cluster for an aligned position,
 * or empties the last one, writes its changes back and refills it. Write records each cluster's
 * changed span and grows the known file size. Flush, Truncate and Close push those spans to disk.
 */
#include "storage/LumFile.h"

#include "storage/IoFailure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

LumFile::~LumFile()
{
    try {
        Close();
    } catch (const IoFailure&) {
        // A destructor cannot report a failed write-back; callers that care
        // close explicitly and see the failure there.
    }
    // Close returns at once when no handle is attached, so clusters left by such an attach are
    // freed only here.
    FreeClusters();
}

// Clusters exist without an attached handle when a caller attached a
// handle that failed to open; they hold nothing to write back.
void LumFile::FreeClusters()
{
    while (first_ != nullptr) {
        LumFileCluster* next = first_->next;
        delete first_;
        first_ = next;
    }
    last_ = nullptr;
}

// k is the base-two logarithm of the cluster size, so k = 12 gives 4096-byte clusters; an earlier
// file is closed and written back first.
void LumFile::Attach(FileHandle handle, int k, int count)
{
    if (IsAttached())
        Close();
    FreeClusters();
    handle_ = handle;
    clusterSize_ = uint32_t(1) << k;
    // The mask clears the offset bits: with 4096-byte clusters, 5000 & mask gives 4096, the start
    // of its cluster.
    clusterMask_ = -int64_t(clusterSize_);
    fileSize_ = std::max<int64_t>(0, PlatformFileSize(handle));
    for (int i = 0; i < count; ++i) {
        auto* cluster = new LumFileCluster;
        cluster->owner = this;
        cluster->data = std::make_unique<uint8_t[]>(clusterSize_);
        // A dirty start at the cluster size marks no changed span, the state WriteBack restores
        // together with a dirty end of 0.
        cluster->dirtyStart = clusterSize_;
        cluster->previous = last_;
        if (last_ != nullptr)
            last_->next = cluster;
        else
            first_ = cluster;
        last_ = cluster;
    }
}

void LumFile::MoveToFront(LumFileCluster* cluster)
{
    if (cluster == first_)
        return;
    cluster->previous->next = cluster->next;
    if (cluster->next != nullptr)
        cluster->next->previous = cluster->previous;
    else
        last_ = cluster->previous;
    cluster->previous = nullptr;
    cluster->next = first_;
    first_->previous = cluster;
    first_ = cluster;
}

void LumFile::WriteBack(LumFileCluster& cluster)
{
    if (cluster.IsEmpty() || !cluster.IsDirty())
        return;
    // Cleared so that a failure setting no error code gives the plain message, not a stale reason.
    errno = 0;
    if (!PlatformWriteAt(handle_, cluster.data.get() + cluster.dirtyStart,
            cluster.dirtyEnd - cluster.dirtyStart, cluster.position + cluster.dirtyStart)) {
        // The system's reason ("No space left on device") is what tells the
        // user what to do.
        const int error = errno;
        throw IoFailure(error == 0 ? std::string("could not write to the file")
                                   : std::string("could not write to the file: ") + std::strerror(error));
    }
    // Resetting the span marks the cluster clean, so a later Flush or eviction does not write it
    // again.
    cluster.dirtyStart = clusterSize_;
    cluster.dirtyEnd = 0;
}

LumFileCluster* LumFile::GetCluster(int64_t alignedPosition)
{
    if (!IsAttached())
        throw IoFailure("no file is attached");
    if (alignedPosition < 0)
        throw IoFailure("negative file position");
    for (LumFileCluster* c = first_; c != nullptr; c = c->next) {
        if (c->position == alignedPosition) {
            MoveToFront(c);
            return c;
        }
    }
    // On a miss the last, least recently used cluster is reused; if its write-back throws, it
    // keeps its old contents and position.
    LumFileCluster* c = last_;
    WriteBack(*c);
    MoveToFront(c);
    c->position = alignedPosition;
    const int64_t available = fileSize_ - alignedPosition;
    // Only bytes the file holds are read: at a known size of 5000 with 4096-byte clusters, the
    // cluster at 4096 reads 904 bytes and the one at 8192 reads none.
    c->validLength = uint32_t(std::clamp<int64_t>(available, 0, clusterSize_));
    if (c->validLength > 0 && !PlatformReadAt(handle_, c->data.get(), c->validLength, alignedPosition)) {
        // Position -1 keeps a later search from ever matching the partly read data.
        c->position = -1;
        c->validLength = 0;
        throw IoFailure("could not read from the file");
    }
    // Bytes past the content must read as zeros, never as a stale cluster.
    std::memset(c->data.get() + c->validLength, 0, clusterSize_ - c->validLength);
    return c;
}

void LumFile::Write(const void* bytes, uint32_t length, int64_t position)
{
    const auto* in = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        // A write across a boundary is split: 100 bytes at 4050 with 4096-byte clusters put 46
        // bytes at the end of cluster 0 and 54 at the start of cluster 4096.
        LumFileCluster* c = GetCluster(position & clusterMask_);
        const auto offset = uint32_t(position - c->position);
        const uint32_t piece = std::min(length, clusterSize_ - offset);
        std::memcpy(c->data.get() + offset, in, piece);
        // The dirty span only widens to cover every byte changed since the last write-back.
        // Extending it past the valid length also extends the valid length and the file size, so
        // later reads return the written bytes.
        c->dirtyStart = std::min(c->dirtyStart, offset);
        if (offset + piece > c->dirtyEnd) {
            c->dirtyEnd = offset + piece;
            c->validLength = std::max(c->validLength, c->dirtyEnd);
            fileSize_ = std::max(fileSize_, c->position + c->validLength);
        }
        in += piece;
        length -= piece;
        position += piece;
    }
}

void LumFile::Read(void* buffer, uint32_t length, int64_t position)
{
    if (position < 0 || position + int64_t(length) > kReadLimit)
        throw IoFailure("read outside the first 2 GiB of the file");
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        LumFileCluster* c = GetCluster(position & clusterMask_);
        const auto offset = uint32_t(position - c->position);
        const uint32_t piece = std::min(length, clusterSize_ - offset);
        std::memcpy(out, c->data.get() + offset, piece);
        out += piece;
        length -= piece;
        position += piece;
    }
}

void LumFile::Flush()
{
    for (LumFileCluster* c = first_; c != nullptr; c = c->next)
        WriteBack(*c);
}

int64_t LumFile::Truncate(int64_t newSize)
{
    // Flushing first leaves every cluster clean, so the trimming below drops no pending write.
    Flush();
    if (newSize >= fileSize_)
        return fileSize_;
    fileSize_ = std::max<int64_t>(0, newSize);
    for (LumFileCluster* c = first_; c != nullptr; c = c->next) {
        if (c->IsEmpty())
            continue;
        // Clusters wholly past the new end are emptied, and one that straddles it has its tail
        // zeroed, so bytes past the content still read as zeros.
        if (c->position >= fileSize_) {
            c->position = -1;
            c->validLength = 0;
            c->dirtyStart = clusterSize_;
            c->dirtyEnd = 0;
        } else if (c->position + c->validLength > fileSize_) {
            const auto keep = uint32_t(fileSize_ - c->position);
            std::memset(c->data.get() + keep, 0, c->validLength - keep);
            c->validLength = keep;
        }
    }
    if (!PlatformSetEnd(handle_, fileSize_))
        throw IoFailure("could not set the end of the file");
    return fileSize_;
}

void LumFile::Close()
{
    if (!IsAttached())
        return;
    // Every cluster is freed and the handle closed even when a write-back
    // fails; the first failure is reported after the clean-up.
    bool failed = false;
    LumFileCluster* c = first_;
    while (c != nullptr) {
        try {
            WriteBack(*c);
        } catch (const IoFailure&) {
            failed = true;
        }
        LumFileCluster* next = c->next;
        delete c;
        c = next;
    }
    first_ = last_ = nullptr;
    PlatformCloseFile(handle_);
    handle_ = kInvalidFileHandle;
    fileSize_ = 0;
    if (failed)
        throw IoFailure("could not write to the file");
}

uint8_t LumFile::ByteAt(int64_t position)
{
    // Positions outside the known size read as zero without touching the file, which the string
    // and big-endian readers rely on.
    if (position < 0 || position >= fileSize_)
        return 0;
    LumFileCluster* c = GetCluster(position & clusterMask_);
    return c->data[size_t(position - c->position)];
}

std::string LumFile::ReadStringZ(uint32_t maxCount, int64_t position)
{
    std::string out;
    while (out.size() < maxCount && position < fileSize_) {
        const uint8_t b = ByteAt(position++);
        if (b == 0)
            break;
        out.push_back(char(b));
    }
    return out;
}

std::string LumFile::ReadStringAdvance(int64_t& position)
{
    std::string out;
    while (position < fileSize_) {
        // The position moves past the terminating zero as well, landing on the byte after it.
        const uint8_t b = ByteAt(position++);
        if (b == 0)
            break;
        out.push_back(char(b));
    }
    return out;
}

void LumFile::WriteStringAdvance(int64_t& position, std::string_view text)
{
    // No terminating zero is written.
    Write(text.data(), uint32_t(text.size()), position);
    position += int64_t(text.size());
}

uint16_t LumFile::ReadU16BE(int64_t position)
{
    // Most significant byte first: bytes 0x12 0x34 give 0x1234.
    return uint16_t((ByteAt(position) << 8) | ByteAt(position + 1));
}

uint32_t LumFile::ReadU32BE(int64_t position)
{
    return (uint32_t(ByteAt(position)) << 24) | (uint32_t(ByteAt(position + 1)) << 16)
        | (uint32_t(ByteAt(position + 2)) << 8) | uint32_t(ByteAt(position + 3));
}

bool LumFile::MatchesAt(std::string_view text, int64_t position)
{
    if (position < 0 || position + int64_t(text.size()) > fileSize_)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (ByteAt(position + int64_t(i)) != uint8_t(text[i]))
            return false;
    return true;
}
