/*
 * Maps a whole regular, non-empty file read-only with MAP_POPULATE, so its pages are read in
 * during mmap. The descriptor is closed at once because the mapping outlives it, and the
 * destructor unmaps when the last shared owner lets go.
 */
#include "platform/LargeMemory.h"

#include "platform/PlatformFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const MappedFile> MappedFile::Open(const std::u16string& path)
{
    int fd;
    do {
        fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    void* data = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const uint8_t*>(data), size_t(st.st_size)));
}

MappedFile::~MappedFile()
{
    ::munmap(const_cast<uint8_t*>(data_), size_);
}
