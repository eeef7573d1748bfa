#pragma once
// The code pages that stand in for the system's "ANSI" and "OEM" code pages
// on Linux, and one-shot conversions through them. Windows chooses these
// from the user's language; so do we, from the locale.
#include <string>
#include <string_view>

// The ANSI code page the user's language implies (1251 for Russian, 1252 for
// most Western languages, ...), taken from LC_ALL / LC_CTYPE / LANG.
int SystemAnsiCodePage();
// The OEM code page paired with the ANSI one (866 with 1251, 437 with 1252,
// ...). Archive member names are written in it.
int SystemOemCodePage();

// Converts bytes in a Windows code page to UTF-16; undecodable bytes become
// U+FFFD. Unknown code pages decode as Latin-1.
std::u16string DecodeCodePage(int codePage, std::string_view bytes);
// Converts UTF-16 to a Windows code page; unmappable characters become '?'.
std::string EncodeCodePage(int codePage, std::u16string_view text);

// Member names of archives: OEM bytes to UTF-16.
inline std::u16string OemToUnicode(std::string_view bytes)
{
    return DecodeCodePage(SystemOemCodePage(), bytes);
}
