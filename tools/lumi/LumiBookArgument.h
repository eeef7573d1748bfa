#pragma once
// What the companion's book commands share: a BOOK argument is a path, or
// the name of a book in the data folder's Books folder; and book text goes
// to a terminal on one line, with control characters shown as blanks.
#include "platform/DataFolder.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <string>
#include <string_view>

inline std::u16string LumiBookPath(const std::string& argument)
{
    const std::u16string path = FromUtf8(argument);
    if (WideFileExists(path) || argument.find('/') != std::string::npos)
        return path;
    const std::u16string inLibrary = BooksFolder() + path;
    return WideFileExists(inLibrary) ? inLibrary : path;
}

inline std::string LumiOneLine(std::u16string_view text)
{
    std::u16string line(text);
    for (char16_t& c : line)
        if (c < u' ' || c == 0x7F)
            c = u' ';
    return ToUtf8(line);
}
