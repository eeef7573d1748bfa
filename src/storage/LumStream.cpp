/*
 * Holds appended bytes in chunks of one fixed size. Each chunk keeps its stream offset and fill,
 * so the stream grows only at its last chunk and a read finds its chunk by division. Append fills
 * the last chunk and starts new ones, ReadAt copies across chunk boundaries until the data ends,
 * and Clear drops every chunk.
 */
#include "storage/LumStream.h"

#include <algorithm>
#include <cstring>

// A size of 0 falls back to 16384, so the division in ReadAt never divides by zero.
LumStream::LumStream(uint32_t chunkSize)
    : chunkSize_(chunkSize == 0 ? 16384 : chunkSize)
{
}

void LumStream::Append(const void* bytes, size_t length)
{
    // Appends while frozen are dropped without notice.
    if (frozen_)
        return;
    const auto* in = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        if (chunks_.empty() || chunks_.back().used == chunkSize_) {
            LumStreamCluster chunk;
            // Starts follow from fullness: with 16384-byte chunks, the third chunk starts at
            // 32768.
            chunk.start = chunks_.empty() ? 0 : chunks_.back().start + chunkSize_;
            chunk.data = std::make_unique<uint8_t[]>(chunkSize_);
            chunks_.push_back(std::move(chunk));
        }
        LumStreamCluster& last = chunks_.back();
        const size_t piece = std::min<size_t>(length, chunkSize_ - last.used);
        std::memcpy(last.data.get() + last.used, in, piece);
        last.used += uint32_t(piece);
        in += piece;
        length -= piece;
    }
}

size_t LumStream::ReadAt(void* buffer, uint64_t position, size_t length) const
{
    // Every chunk but the last is full, so the chunk of a position is found
    // by division instead of walking the list.
    auto* out = static_cast<uint8_t*>(buffer);
    size_t index = size_t(position / chunkSize_);
    size_t copied = 0;
    while (length > 0 && index < chunks_.size()) {
        const LumStreamCluster& chunk = chunks_[index];
        const uint64_t offset = position - chunk.start;
        // A position at or past Size() copies nothing, so the count returned is 0.
        if (offset >= chunk.used)
            break;
        const size_t piece = std::min<size_t>(length, chunk.used - offset);
        std::memcpy(out + copied, chunk.data.get() + offset, piece);
        copied += piece;
        length -= piece;
        position += piece;
        ++index;
    }
    return copied;
}

void LumStream::Clear()
{
    chunks_.clear();
    frozen_ = false;
}

uint64_t LumStream::Size() const
{
    return chunks_.empty() ? 0 : chunks_.back().start + chunks_.back().used;
}
