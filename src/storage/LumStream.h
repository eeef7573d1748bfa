#pragma once
// An in-memory byte stream of fixed-size chunks. The import preview and the
// decoders append decoded UTF-16 text to it and read it back at random
// offsets; chunks keep appends cheap for texts of any size.
#include <cstdint>
#include <memory>
#include <vector>

struct LumStreamCluster {
    uint64_t start = 0;  // stream offset of data[0]
    uint32_t used = 0;   // bytes in data; every chunk but the last is full
    std::unique_ptr<uint8_t[]> data;
};

class LumStream {
public:
    explicit LumStream(uint32_t chunkSize = 16384);

    // Does nothing while the stream is frozen.
    void Append(const void* bytes, size_t length);
    // Copies up to `length` bytes from `position`; returns the count copied.
    size_t ReadAt(void* buffer, uint64_t position, size_t length) const;
    // Frees every chunk and clears the frozen flag.
    void Clear();

    void SetFrozen(bool frozen) { frozen_ = frozen; }
    bool Frozen() const { return frozen_; }
    uint64_t Size() const;
    uint32_t ChunkSize() const { return chunkSize_; }

private:
    uint32_t chunkSize_;
    bool frozen_ = false;
    std::vector<LumStreamCluster> chunks_;
};
