#pragma once
// Thin layer over the POSIX file calls behind LumFile and the path functions.
// Paths arrive as UTF-16 and reach the file system as UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

using FileHandle = int;
inline constexpr FileHandle kInvalidFileHandle = -1;

// Create or overwrite, read-write; others may read.
FileHandle PlatformCreateFile(const std::u16string& path);
// Open an existing regular file, read-write when writable, else read-only.
FileHandle PlatformOpenFile(const std::u16string& path, bool writable);
void PlatformCloseFile(FileHandle handle);
// Current size of the open file, or -1.
int64_t PlatformFileSize(FileHandle handle);
// Whole transfers at an absolute offset; false on any short or failed call.
bool PlatformReadAt(FileHandle handle, void* buffer, size_t length, int64_t position);
bool PlatformWriteAt(FileHandle handle, const void* buffer, size_t length, int64_t position);
bool PlatformSetEnd(FileHandle handle, int64_t size);
bool PlatformSync(FileHandle handle);
// Starts writing the given range of a file to the disk without waiting
// for it, so that a later PlatformSync of a large file written in order
// has little left to do. A hint: nothing is reported.
void PlatformStartWriteBack(FileHandle handle, int64_t position, int64_t length);
// Makes the file system set aside the blocks of [position, position +
// length) without changing the file's size, so that writing them later
// cannot fail for want of space. False when the space is not there; true
// as well when the file system cannot reserve (the write then finds out).
bool PlatformReserve(FileHandle handle, int64_t position, int64_t length);

// The file-system form of a UTF-16 path.
std::string NativePath(const std::u16string& path);
