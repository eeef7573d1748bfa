#pragma once
// What an archive reader tells about one member when it reads its header.
// The name is the member's name as the archive holds it, with its folder
// part (separators turned into '\'), decoded from the OEM code page; the
// file written for it uses only the part after the last separator.
#include <cstdint>
#include <string>

enum class LumArchiveEntryKind {
    File,     // a member with data that can be extracted
    Folder,   // a folder entry: listed, never written
    Special,  // a link, device or other entry that carries no file data
};

struct LumArchiveEntry {
    std::u16string name;
    uint32_t size = 0;        // uncompressed size from the header
    uint32_t packedSize = 0;  // compressed size from the header
    uint32_t attributes = 0;  // the header's attribute or mode field, as stored
    std::string method;       // the method as the format names it ("-lh5-", "1", "ASC")
    LumArchiveEntryKind kind = LumArchiveEntryKind::File;
};
