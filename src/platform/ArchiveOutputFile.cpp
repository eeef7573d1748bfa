/*
 * Writes one archive member to a new file, removing a regular file already at the path and
 * refusing anything else there. The file is deleted again unless Finish closes it cleanly.
 */
#include "platform/ArchiveOutputFile.h"

#include "platform/PlatformFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFileMode = 0644;

// Removes a regular file left at the path; true when the path is free.
bool FreePath(const std::string& native)
{
    struct stat st {};
    // lstat examines a link itself rather than its target; a path that does not exist counts as
    // free.
    if (::lstat(native.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    return ::unlink(native.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

ArchiveOutputFile::~ArchiveOutputFile()
{
    Discard();
}

bool ArchiveOutputFile::Create(const std::u16string& path)
{
    Discard();
    const std::string native = NativePath(path);
    if (native.empty() || !FreePath(native))
        return false;
    int fd;
    do {
        // If anything reappears at the path after FreePath, O_EXCL makes the open fail rather than
        // reuse it.
        fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    fd_ = fd;
    native_ = native;
    written_ = 0;
    return true;
}

bool ArchiveOutputFile::Write(const void* data, size_t length)
{
    if (fd_ < 0)
        return false;
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        // write may take only part of the bytes; the loop goes on from where it stopped and
        // retries on EINTR.
        const ssize_t put = ::write(fd_, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        length -= size_t(put);
        written_ += uint64_t(put);
    }
    return true;
}

bool ArchiveOutputFile::Finish()
{
    if (fd_ < 0)
        return false;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) {
        ::unlink(native_.c_str());
        native_.clear();
        return false;
    }
    native_.clear();
    return true;
}

void ArchiveOutputFile::Discard()
{
    // After Finish fd_ is -1, so the destructor leaves a finished file in place.
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(native_.c_str());
    native_.clear();
}
