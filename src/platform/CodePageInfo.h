#pragma once
// One Windows code page that this system can decode: its number, the ICU
// converter behind it and the name the code page list shows.
#include <string>

struct CodePageInfo {
    int number = 0;
    // The longest byte sequence of one character in this code page.
    int maxBytes = 1;
    // The ICU converter name that opens this code page.
    std::string converterName;
    // "<number> (<description>)", as the code page list shows it.
    std::u16string displayName;
};
