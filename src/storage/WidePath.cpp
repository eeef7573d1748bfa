/*
 * Implements the UTF-16 path functions on POSIX. File operations convert the path with NativePath,
 * treat an empty result as failure, and then call lstat, stat, unlink, link, rename or mkdir. The
 * name helpers only scan the UTF-16 text backwards for the nearest '/', '\' or ':'.
 * WideForceDirectories combines the two, recursing towards the root and creating folders on the
 * way back.
 */
#include "storage/WidePath.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

bool IsPathDelimiter(char16_t c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

static size_t LastDelimiter(const std::u16string& path)
{
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathDelimiter(path[i - 1]))
            return i - 1;
    return std::u16string::npos;
}

FileHandle WideCreateFile(const std::u16string& path)
{
    return PlatformCreateFile(path);
}

FileHandle WideOpenFile(const std::u16string& path, bool writable)
{
    return PlatformOpenFile(path, writable);
}

bool WideDeleteFile(const std::u16string& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    // lstat looks at a link itself, so a symbolic link is removed rather than its target, and
    // directories are refused.
    if (native.empty() || ::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(native.c_str()) == 0;
}

bool WideReplaceFile(const std::u16string& oldPath, const std::u16string& newPath)
{
    const std::string from = NativePath(oldPath);
    const std::string to = NativePath(newPath);
    // rename replaces an existing target in one step, which gives the behaviour the header
    // promises.
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool WideMoveFile(const std::u16string& oldPath, const std::u16string& newPath)
{
    const std::string from = NativePath(oldPath);
    const std::string to = NativePath(newPath);
    if (from.empty() || to.empty())
        return false;
    // A move must not silently replace another file, as on the system the
    // callers were written for; link + unlink refuses an existing target.
    if (::link(from.c_str(), to.c_str()) == 0)
        return ::unlink(from.c_str()) == 0;
    // Any other link failure, such as across file systems or where hard links are unsupported,
    // falls back to rename, but only after lstat shows nothing at the target.
    if (errno == EEXIST)
        return false;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool WideCreateDir(const std::u16string& path)
{
    const std::string native = NativePath(path);
    return !native.empty() && ::mkdir(native.c_str(), 0755) == 0;
}

bool WideFileExists(const std::u16string& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool WideDirExists(const std::u16string& path)
{
    std::u16string trimmed = WithoutTrailingSeparator(path);
    // Trimming "/" leaves nothing, so the root is put back and tested as a directory.
    if (trimmed.empty() && !path.empty())
        trimmed = u"/";
    const std::string native = NativePath(trimmed);
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::u16string WideExtractFilePath(const std::u16string& path)
{
    // The delimiter stays with the folder part: "a/b.txt" gives "a/" here and "b.txt" from
    // WideExtractFileName.
    const size_t at = LastDelimiter(path);
    return at == std::u16string::npos ? std::u16string() : path.substr(0, at + 1);
}

std::u16string WideExtractFileName(const std::u16string& path)
{
    const size_t at = LastDelimiter(path);
    return at == std::u16string::npos ? path : path.substr(at + 1);
}

std::u16string WideExtractFileExt(const std::u16string& path)
{
    // A delimiter met before any dot ends the search: "x.d/name" has no extension, while
    // "a.tar.gz" gives ".gz".
    for (size_t i = path.size(); i > 0; --i) {
        const char16_t c = path[i - 1];
        if (IsPathDelimiter(c))
            return {};
        if (c == u'.')
            return path.substr(i - 1);
    }
    return {};
}

std::u16string WideChangeFileExt(const std::u16string& path, const std::u16string& ext)
{
    for (size_t i = path.size(); i > 0; --i) {
        const char16_t c = path[i - 1];
        if (IsPathDelimiter(c))
            return path;
        if (c == u'.')
            return path.substr(0, i - 1) + ext;
    }
    // A name without a dot is returned unchanged; ext is not appended.
    return path;
}

bool WideForceDirectories(const std::u16string& path)
{
    if (path.empty())
        return false;
    const std::u16string dir = WithoutTrailingSeparator(path);
    if (dir.empty() || WideDirExists(dir))
        return true;
    const std::u16string parent = WithoutTrailingSeparator(WideExtractFilePath(dir));
    // Recursion stops at an empty parent or a drive-like "c:". For "/x/y/" it ensures "/x" and
    // then "/x/y", and a failed mkdir still succeeds if the folder exists afterwards.
    const bool parentReady = parent.empty() || parent.back() == u':' || WideForceDirectories(parent);
    return parentReady && (WideCreateDir(dir) || WideDirExists(dir));
}

std::u16string WithTrailingSeparator(const std::u16string& path)
{
    if (path.empty())
        return u"/";
    // A trailing ':' does not count, so "c:" becomes "c:/".
    if (IsPathDelimiter(path.back()) && path.back() != u':')
        return path;
    return path + u'/';
}

std::u16string WithoutTrailingSeparator(const std::u16string& path)
{
    if (!path.empty() && (path.back() == u'/' || path.back() == u'\\'))
        return path.substr(0, path.size() - 1);
    return path;
}
