#pragma once
// Path functions used by every site that opens, creates or names a file.
// Paths are UTF-16; on Linux they reach the file system as UTF-8. The name
// helpers split at '/', and also at '\' and ':' so that names that come
// from archives and foreign e-books are cut the same way.
#include "platform/PlatformFile.h"

#include <string>

FileHandle WideCreateFile(const std::u16string& path);
FileHandle WideOpenFile(const std::u16string& path, bool writable);
bool WideDeleteFile(const std::u16string& path);
bool WideMoveFile(const std::u16string& oldPath, const std::u16string& newPath);
// Puts the file in the place of newPath in one step: a file already there is
// replaced, and a reader sees either the old one or the new one.
bool WideReplaceFile(const std::u16string& oldPath, const std::u16string& newPath);
bool WideCreateDir(const std::u16string& path);
bool WideFileExists(const std::u16string& path);
bool WideDirExists(const std::u16string& path);
std::u16string WideExtractFilePath(const std::u16string& path);
std::u16string WideExtractFileName(const std::u16string& path);
std::u16string WideExtractFileExt(const std::u16string& path);
std::u16string WideChangeFileExt(const std::u16string& path, const std::u16string& ext);
bool WideForceDirectories(const std::u16string& path);

// True for the characters that separate folders in a path: '/', '\', ':'.
bool IsPathDelimiter(char16_t c);
// An empty path gives "/"; a path not ending in a separator gets '/'.
std::u16string WithTrailingSeparator(const std::u16string& path);
// Drops one trailing separator if present.
std::u16string WithoutTrailingSeparator(const std::u16string& path);
