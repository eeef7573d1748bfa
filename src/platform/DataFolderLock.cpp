#include "platform/DataFolderLock.h"

#include "platform/PlatformFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The file holds a process number and a line end; anything longer is not
// ours to trust.
constexpr size_t kPidTextMax = 24;

long ReadPid(int fd)
{
    char text[kPidTextMax] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(text, text + got, pid);
    return error == std::errc() && end != text && pid > 0 ? pid : 0;
}

// The number only serves the other program's message: when it cannot be
// written the lock holds all the same, and the message goes without it.
bool WritePid(int fd)
{
    const std::string text = std::to_string(long(::getpid())) + "\n";
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == ssize_t(text.size());
}

std::string ErrnoText(const std::string& what, int code)
{
    return what + ": " + std::strerror(code);
}

}  // namespace

DataFolderLock DataFolderLock::Acquire(const std::u16string& folder)
{
    DataFolderLock lock;
    const std::string native = NativePath(folder);
    std::error_code error;
    std::filesystem::create_directories(native, error);
    if (error) {
        lock.detail_ = "cannot create the data folder " + native + ": " + error.message();
        return lock;
    }
    const std::string path = NativePath(folder + kFileName);
    // Owner-only: the file says nothing secret, but nobody else has a
    // reason to hold this lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lock.detail_ = ErrnoText("cannot open " + path, errno);
        return lock;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK) {
            lock.state_ = State::HeldByOther;
            lock.holderPid_ = ReadPid(fd);
        } else {
            lock.detail_ = ErrnoText("cannot lock " + path, code);
        }
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    lock.state_ = State::Held;
    [[maybe_unused]] const bool written = WritePid(fd);
    return lock;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(other.fd_),
      state_(other.state_),
      holderPid_(other.holderPid_),
      detail_(std::move(other.detail_))
{
    other.fd_ = -1;
    other.state_ = State::Unavailable;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        state_ = other.state_;
        holderPid_ = other.holderPid_;
        detail_ = std::move(other.detail_);
        other.fd_ = -1;
        other.state_ = State::Unavailable;
    }
    return *this;
}

DataFolderLock::~DataFolderLock()
{
    Release();
}

void DataFolderLock::Release()
{
    if (fd_ < 0)
        return;
    // The file stays: removing it would race with a program that has just
    // opened it and is about to lock it.
    ::close(fd_);
    fd_ = -1;
}
