#pragma once
// Which Windows code pages a locale implies. Windows picks the "ANSI" code
// page (narrow file names, font names, plain text) and the "OEM" code page
// (console, archive member names) from the user's language; these functions
// make the same choice from a POSIX locale name such as "ru_RU.UTF-8".
#include <string_view>

// 1251 for Cyrillic languages, 1250 for Central European ones, 1252 for
// Western ones and unknown or "C" locales, and so on.
int AnsiCodePageForLocale(std::string_view locale);
// The OEM code page Windows pairs with that ANSI code page (866 with 1251,
// 852 with 1250, ...). Western locales get 850, except English and the "C"
// locale, which get 437 as on a U.S. system.
int OemCodePageForLocale(std::string_view locale);
