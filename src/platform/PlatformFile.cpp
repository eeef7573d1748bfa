/*
 * Each call works on a raw descriptor and retries any call cut short by a signal (EINTR). Failure
 * comes back as kInvalidFileHandle, -1 or false rather than as an exception, and a path whose
 * NativePath form is empty is refused before any open.
 */
#include "platform/PlatformFile.h"

#include "platform/Utf.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string NativePath(const std::u16string& path)
{
    return ToUtf8(path);
}

FileHandle PlatformCreateFile(const std::u16string& path)
{
    const std::string native = NativePath(path);
    if (native.empty())
        return kInvalidFileHandle;
    int fd;
    do {
        // The 0644 is filtered by the process umask; O_TRUNC empties a file that already exists.
        fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FileHandle PlatformOpenFile(const std::u16string& path, bool writable)
{
    const std::string native = NativePath(path);
    if (native.empty())
        return kInvalidFileHandle;
    int fd;
    do {
        fd = ::open(native.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return kInvalidFileHandle;
    struct stat st {};
    // Folders, devices and pipes open without error but are refused here, so a caller gets a
    // handle only to a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kInvalidFileHandle;
    }
    return fd;
}

void PlatformCloseFile(FileHandle handle)
{
    if (handle >= 0)
        ::close(handle);
}

int64_t PlatformFileSize(FileHandle handle)
{
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

bool PlatformReadAt(FileHandle handle, void* buffer, size_t length, int64_t position)
{
    auto* out = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t got = ::pread(handle, out, length, static_cast<off_t>(position));
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means the file ended before length bytes arrived, and that counts as
        // failure, not as a short read.
        if (got <= 0)
            return false;
        out += got;
        length -= static_cast<size_t>(got);
        position += got;
    }
    return true;
}

bool PlatformWriteAt(FileHandle handle, const void* buffer, size_t length, int64_t position)
{
    const auto* in = static_cast<const char*>(buffer);
    while (length > 0) {
        const ssize_t put = ::pwrite(handle, in, length, static_cast<off_t>(position));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would keep this loop from ever finishing, so it fails as well.
        if (put <= 0)
            return false;
        in += put;
        length -= static_cast<size_t>(put);
        position += put;
    }
    return true;
}

bool PlatformSetEnd(FileHandle handle, int64_t size)
{
    return handle >= 0 && ::ftruncate(handle, static_cast<off_t>(size)) == 0;
}

bool PlatformSync(FileHandle handle)
{
    return handle >= 0 && ::fsync(handle) == 0;
}

void PlatformStartWriteBack(FileHandle handle, int64_t position, int64_t length)
{
#if defined(__linux__)
    if (handle >= 0 && length > 0)
        ::sync_file_range(handle, position, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
    (void)position;
    (void)length;
#endif
}

bool PlatformReserve(FileHandle handle, int64_t position, int64_t length)
{
    if (handle < 0)
        return false;
    if (length <= 0)
        return true;
    int result;
    do {
        // FALLOC_FL_KEEP_SIZE allocates the blocks, even past the end, without moving the end, so
        // PlatformFileSize does not change.
        result = ::fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(position), static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    // ENOSPC and any other error give false; EOPNOTSUPP and ENOSYS mean the file system cannot
    // reserve, and those give true.
    return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
}
