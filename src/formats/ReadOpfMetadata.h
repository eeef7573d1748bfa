#pragma once
// Title and author of a book from its package document (OPF), as the LIT
// reader writes it: the text of the first non-empty dc:Title and
// dc:Creator elements, with character references decoded.
#include <string>
#include <string_view>

// Scans the file from the start; a value that is not found stays empty.
// An unreadable file leaves both empty.
void ReadOpfMetadata(const std::u16string& opfPath, std::u16string& author, std::u16string& title);

// Decodes the references of 8-bit XML text: "&#" + decimal + ";" for
// values 32 to 65535 (the soft hyphen 173 is dropped) and the named
// references of HTML 4.01. Anything else, hexadecimal references included,
// stays as written. Plain text is taken in the system's ANSI code page.
std::u16string DecodeXmlEntities(std::string_view text);
