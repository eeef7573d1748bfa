#pragma once
// The lock that keeps two running readers from writing one data folder.
// Both would read Global.cfg at start and write it at the end, and the
// second writer would silently undo the first one's library and settings.
// The lock is an advisory flock on a small file in the data folder; the
// kernel lets it go when the process ends, however it ends, so a crash
// never leaves a stale lock behind. The holder's process number is written
// into the file for the message the second program shows.
#include <string>

class DataFolderLock {
public:
    enum class State {
        Held,         // this process holds the lock
        HeldByOther,  // another process holds it
        Unavailable,  // the folder or the lock file cannot be made or opened
    };
    static constexpr const char16_t* kFileName = u"lumiscriptorium.lock";

    // Tries once, without waiting. The folder (a data folder path ending in
    // '/') is created with its parents when missing.
    [[nodiscard]] static DataFolderLock Acquire(const std::u16string& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Lets the lock go.
    ~DataFolderLock();

    State Status() const { return state_; }
    bool Held() const { return state_ == State::Held; }
    // With HeldByOther: the holder's process number as it wrote it, or 0
    // when the file does not say.
    long HolderPid() const { return holderPid_; }
    // With Unavailable: what failed, in plain English.
    const std::string& Detail() const { return detail_; }

private:
    DataFolderLock() = default;
    void Release();

    int fd_ = -1;
    State state_ = State::Unavailable;
    long holderPid_ = 0;
    std::string detail_;
};
