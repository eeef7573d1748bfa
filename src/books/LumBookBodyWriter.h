#pragma once
// Writes a new book file from the end of its header onwards (text area,
// then the tables), in order, and digests the bytes as they pass, so the
// text digest needs no second reading of the file.
//
// The digest is the bytewise sum of the mixed 16-byte blocks of its range
// (LumCrypt), so the range may be digested in two parts split at a block
// boundary: the first three blocks (the header, written last, and the first
// eight bytes after it) and everything from offset 48 on.
#include "books/LumBookHeader.h"
#include "storage/LumCrypt.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class LumFile;

class LumBookBodyWriter {
public:
    explicit LumBookBodyWriter(LumFile& file);

    // Writes at the running position, which starts right after the header.
    void Write(const uint8_t* bytes, size_t length);
    int64_t Position() const { return position_; }

    // The text digest of the header followed by everything written.
    std::vector<uint8_t> TextDigest(const LumBookHeader::Bytes& header);

private:
    static constexpr size_t kSplit = 48;

    LumFile& file_;
    int64_t position_;
    // Where the disk was last asked to start writing the text area.
    int64_t writeBackStart_ = 0;
    LumCrypt tail_;
    std::array<uint8_t, kSplit> head_{};
};
