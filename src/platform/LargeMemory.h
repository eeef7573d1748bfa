#pragma once
// Memory for file images of a hundred megabytes and more. On a virtual
// machine every first touch of a 4 KiB page is a costly trap, so reading a
// large file into fresh memory costs more in page faults than in copying:
// a file is mapped instead of read (a large buffer about to be filled is
// asked for in huge pages: LargePages.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// A whole file mapped read-only and private, its pages brought in at once.
// The file must not be cut short by another program while the mapping
// lives (this program replaces files by renaming, which leaves a mapping
// intact).
class MappedFile {
public:
    // Null when the file cannot be opened or mapped (an empty file cannot
    // be mapped either).
    static std::shared_ptr<const MappedFile> Open(const std::u16string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const uint8_t> Bytes() const { return {data_, size_}; }

private:
    MappedFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    const uint8_t* data_;
    size_t size_;
};
