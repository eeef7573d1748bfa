/*
 * Walks a folder with readdir and skips the names that fnmatch rejects against the mask. Each
 * match is described through fstatat on the open directory's descriptor, so no path is ever
 * joined. First closes any earlier search before it opens a new one, and Next carries on from
 * where the last call stopped.
 */
#include "platform/PlatformDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int64_t Nanoseconds(const timespec& t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Attributes come from the entry's target, so a link to a book reads as
// that book; a dangling link still reads as the link itself.
void Describe(DIR* dir, const char* name, PlatformDirEntry& entry)
{
    entry = PlatformDirEntry{};
    entry.name = name;
    entry.hidden = name[0] == '.';
    struct stat own {};
    struct stat target {};
    const int fd = ::dirfd(dir);
    // The link itself is looked at first and its target second; when neither call succeeds, the
    // entry carries only its name and hidden flag.
    const bool haveOwn = ::fstatat(fd, name, &own, AT_SYMLINK_NOFOLLOW) == 0;
    entry.isSymlink = haveOwn && S_ISLNK(own.st_mode);
    const struct stat* st = nullptr;
    if (::fstatat(fd, name, &target, 0) == 0)
        st = &target;
    else if (haveOwn)
        st = &own;
    if (st == nullptr)
        return;
    entry.isDirectory = S_ISDIR(st->st_mode);
    // Read-only means no write bit for owner, group or others; whether this user could actually
    // write is not checked.
    entry.readOnly = (st->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    entry.size = entry.isDirectory ? 0 : int64_t(st->st_size);
    entry.writeTimeNs = Nanoseconds(st->st_mtim);
    entry.accessTimeNs = Nanoseconds(st->st_atim);
}

} // namespace

PlatformDirSearch::~PlatformDirSearch()
{
    Close();
}

void PlatformDirSearch::Close()
{
    if (dir_ != nullptr)
        ::closedir(static_cast<DIR*>(dir_));
    dir_ = nullptr;
}

bool PlatformDirSearch::First(const std::string& folder, const std::string& mask, PlatformDirEntry& entry)
{
    Close();
    if (folder.empty())
        return false;
    dir_ = ::opendir(folder.c_str());
    if (dir_ == nullptr)
        return false;
    mask_ = mask;
    if (Next(entry))
        return true;
    Close();
    return false;
}

bool PlatformDirSearch::Next(PlatformDirEntry& entry)
{
    if (dir_ == nullptr)
        return false;
    auto* dir = static_cast<DIR*>(dir_);
    while (const dirent* d = ::readdir(dir)) {
        // A null from readdir ends the loop both at the end of the folder and on a read error.
        if (::fnmatch(mask_.c_str(), d->d_name, FNM_NOESCAPE) == 0) {
            Describe(dir, d->d_name, entry);
            return true;
        }
    }
    return false;
}
