#pragma once
// Folder listing over opendir/readdir, shaped like the "find first / find
// next / close" calls the directory enumerators were written for: a search
// is opened on a folder and a name mask, and yields every matching entry
// ("." and ".." included) in the order the file system lists them.
#include <cstdint>
#include <string>

struct PlatformDirEntry {
    std::string name;  // bytes as the file system holds them (UTF-8)
    bool isDirectory = false;
    bool isSymlink = false;
    bool readOnly = false;
    bool hidden = false;  // the name starts with '.'
    int64_t size = 0;
    int64_t writeTimeNs = 0;   // nanoseconds since 1970-01-01 UTC
    int64_t accessTimeNs = 0;
};

class PlatformDirSearch {
public:
    PlatformDirSearch() = default;
    ~PlatformDirSearch();
    PlatformDirSearch(const PlatformDirSearch&) = delete;
    PlatformDirSearch& operator=(const PlatformDirSearch&) = delete;

    // Opens the folder and fetches the first entry whose name matches the
    // mask (shell wildcards * ? [..], matched on the UTF-8 bytes, backslash
    // taken literally). False when the folder cannot be read or nothing
    // matches; the search is then closed.
    bool First(const std::string& folder, const std::string& mask, PlatformDirEntry& entry);
    // The next matching entry; false when the folder is exhausted.
    bool Next(PlatformDirEntry& entry);
    void Close();
    bool IsOpen() const { return dir_ != nullptr; }

private:
    void* dir_ = nullptr;  // DIR*
    std::string mask_;
};
