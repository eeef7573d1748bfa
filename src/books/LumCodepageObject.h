#pragma once
// One entry of the code page list the import preview offers.
#include <string>

struct LumCodepageObject {
    // A Windows code page number, or -1 / -2 for UTF-16 little / big endian.
    int id = 0;
    int maxBytes = 1;
    std::u16string name;
};
