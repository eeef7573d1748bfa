#pragma once
// Gives the calling thread a UTF-8 character type for as long as it works
// with libarchive. The library turns member names it knows to be Unicode
// (ZIP names flagged as UTF-8, RAR names in its Unicode form) into the
// current locale's multibyte text, and gives up on them under the "C"
// locale the program otherwise keeps. Only this thread changes, only the
// character type, and the previous locale comes back when the scope ends.
//
// libarchive settles on the character set of a handle the first time it
// converts a name, so every call on one handle must run inside a scope.
#include <locale.h>

class ArchiveLocaleScope {
public:
    ArchiveLocaleScope();
    ~ArchiveLocaleScope();
    ArchiveLocaleScope(const ArchiveLocaleScope&) = delete;
    ArchiveLocaleScope& operator=(const ArchiveLocaleScope&) = delete;

private:
    locale_t previous_ = nullptr;
};
