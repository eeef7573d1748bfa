#pragma once
// One bookmark: a text offset in the book file and an excerpt of the text
// that starts there, which serves as its name.
#include <cstdint>
#include <string>

struct LumBookmarkObject {
    int32_t offset = 0;
    std::u16string name;
};
