#pragma once
// A record sink that appends to a byte vector: for file images built in
// memory, tests and fuzzing.
#include "storage/LumOpt.h"

#include <cstdint>
#include <vector>

class MemorySink : public LumOptSink {
public:
    void Write(const void* bytes, uint32_t length) override;
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};
