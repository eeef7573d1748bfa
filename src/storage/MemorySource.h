#pragma once
// A record source over bytes held by the caller (a file image). Like the
// file source it refuses, with ParseFailure, any read that would run past the
// end, and it never copies or owns the bytes.
#include "storage/LumOpt.h"

#include <cstddef>
#include <cstdint>
#include <span>

class MemorySource : public LumOptSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    void Read(void* buffer, uint32_t length) override;
    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};
