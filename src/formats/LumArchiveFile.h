#pragma once
// One member of an archive as the member dialog lists it, in archive
// order: its name with the folders it sits in, its uncompressed size, and
// whether it is to be extracted (true until the user clears it).
#include <cstdint>
#include <string>

struct LumArchiveFile {
    std::u16string name;
    uint32_t size = 0;
    bool extract = true;
};
