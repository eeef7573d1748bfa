#pragma once
// One entry of the remembered author list as the configuration file keeps
// it: its kind and its text. The settings read and write the list; the
// library's author memory fills it, so the shape lives below both.
#include <cstdint>
#include <string>

struct AuthorRecord {
    int32_t kind = 0;
    std::u16string text;

    bool operator==(const AuthorRecord&) const = default;
};
