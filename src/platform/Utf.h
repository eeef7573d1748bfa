#pragma once
// Conversions between the program's UTF-16 text and the UTF-8 the file
// system and terminals use. Invalid sequences become U+FFFD, so a name from
// a stranger can always be shown and never breaks a conversion.
#include <string>
#include <string_view>

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
