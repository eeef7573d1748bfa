#pragma once
// The file one member of a ZIP or RAR archive is written into. Nothing that
// already stands at the path is ever written through: a regular file is
// replaced (the folder's own files are overwritten, as the import expects),
// while a link, a folder or anything else leaves the member unwritten. The
// new file is created exclusively and without following links, so a link
// slipped in meanwhile cannot redirect the data either.
//
// A file that is not finished is removed: on Discard, and when the object
// goes away unfinished.
#include <cstddef>
#include <cstdint>
#include <string>

class ArchiveOutputFile {
public:
    ArchiveOutputFile() = default;
    ~ArchiveOutputFile();
    ArchiveOutputFile(const ArchiveOutputFile&) = delete;
    ArchiveOutputFile& operator=(const ArchiveOutputFile&) = delete;

    // False when the path is taken by something other than a regular file,
    // or the file cannot be created.
    [[nodiscard]] bool Create(const std::u16string& path);
    [[nodiscard]] bool Write(const void* data, size_t length);
    // Closes the file; false (and the file removed) when closing failed.
    [[nodiscard]] bool Finish();
    // Closes and removes the file.
    void Discard();

    [[nodiscard]] uint64_t Written() const { return written_; }

private:
    int fd_ = -1;
    std::string native_;
    uint64_t written_ = 0;
};
