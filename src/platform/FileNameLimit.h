#pragma once
// The longest file name, in bytes of its on-disk (UTF-8) form, that the
// file system holding a folder accepts.
#include <cstddef>
#include <string>

// Asks the file system; 255 when it cannot say.
size_t MaxFileNameBytes(const std::u16string& folder);
