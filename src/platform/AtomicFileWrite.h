#pragma once
// Replacing a whole file so that it is never lost: the new bytes go into a
// fresh file in the same folder, are flushed to the disk, and only then is
// that file renamed over the old one. A crash, a kill or a full disk at any
// moment leaves either the complete old file or the complete new one.
#include <cstddef>
#include <string>

// Returns false, with the old file untouched and no temporary file left
// behind, when any step fails. A path that names a symbolic link replaces
// the file the link points to, so the link itself survives.
bool WriteFileAtomically(const std::u16string& path, const void* bytes, size_t length);
