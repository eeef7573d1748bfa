#pragma once
// Lists one folder, and on request its subfolders breadth-first, with
// UTF-16 names. The library and the configuration save use it to find the
// book files of the Books folder.
//
// Every kind of entry is reported: files, folders, hidden and read-only
// entries, and "." and ".." as the file system lists them; callers skip
// what they do not want. The system's own callers never recurse.
#include "platform/PlatformDirectory.h"

#include <cstdint>
#include <deque>
#include <string>

inline constexpr uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr uint32_t kFileAttributeHidden = 0x02;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;

// One subfolder still to be searched, relative to the start folder and
// without a trailing separator.
struct LumFileSearchQueueW {
    std::u16string path;
};

class LumFileSearchW {
public:
    LumFileSearchW() = default;
    ~LumFileSearchW();
    LumFileSearchW(const LumFileSearchW&) = delete;
    LumFileSearchW& operator=(const LumFileSearchW&) = delete;

    // Starts an enumeration of startFolder with a mask such as "*.book";
    // closes one that is active first. False when nothing matches or the
    // folder cannot be read.
    bool FindFirstEntry(const std::u16string& startFolder, const std::u16string& mask, bool recurse);
    // The next entry of the current folder, or of the next queued
    // subfolder. False when nothing is left, which also closes the search.
    bool FindNextEntry();
    void CloseSearch();

    bool Active() const { return active_; }

    // The current entry.
    const std::u16string& EntryName() const { return entryName_; }
    uint32_t Attributes() const;
    bool IsDirectory() const { return record_.isDirectory; }
    int64_t Size() const { return record_.size; }
    int64_t WriteTimeNs() const { return record_.writeTimeNs; }
    int64_t AccessTimeNs() const { return record_.accessTimeNs; }
    // The folder of the current entry relative to the start folder; empty
    // for the start folder itself.
    const std::u16string& Subfolder() const { return subfolder_; }
    // The folder being searched, ending with a separator.
    const std::u16string& CurrentFolder() const { return currentFolder_; }
    // Current folder + mask, the pattern the folder search was opened with.
    const std::u16string& Pattern() const { return pattern_; }
    size_t QueuedFolders() const { return queue_.size(); }

private:
    bool OpenFolder();
    void TakeEntry();

    bool active_ = false;
    bool recurse_ = false;
    std::u16string pattern_;
    PlatformDirEntry record_;
    PlatformDirSearch search_;
    std::u16string currentFolder_;
    std::u16string entryName_;
    std::u16string startFolder_;
    std::u16string subfolder_;
    std::u16string mask_;
    std::deque<LumFileSearchQueueW> queue_;
};
