#pragma once
// One member header of an LZH (LHA) archive, at any of the four header
// levels, read from a LumFile and checked.
//
// Level 0 and 1 headers start with a one-byte size and an 8-bit checksum;
// level 1 adds a chain of extended headers after the base header, counted
// in the member's "skip size". Level 2 starts with a 16-bit total size and
// level 3 with a 32-bit one, and both carry everything but the sizes in
// extended headers, among them a CRC-16 of the whole header. The extended
// headers read here are the file name, the folder name, their UTF-16 forms,
// the code page of the names and the 64-bit sizes; the others (attributes,
// times, Unix owner and mode, comments) are passed over.
//
// Everything is bounded: a header is never longer than kMaxHeaderBytes, a
// chain has at most kMaxExtendedHeaders links, and an extended header that
// claims to reach past its header or the file fails the header.
#include "storage/LumFile.h"

#include <cstdint>
#include <string>

struct LumLzhHeader {
    static constexpr size_t kMaxHeaderBytes = 65536;
    static constexpr int kMaxExtendedHeaders = 256;

    uint8_t level = 0;
    char methodDigit = 0;      // the '?' of "-lh?-"
    std::string method;        // the five characters of the method
    uint32_t packedSize = 0;   // bytes of member data after the header
    uint32_t size = 0;         // uncompressed size
    uint16_t crc = 0;          // CRC-16 of the uncompressed data
    uint32_t attributes = 0;   // the attribute byte of levels 0 and 1, else 0
    int64_t dataStart = 0;     // file offset of the member's data
    bool headerCrcChecked = false;  // a level-2/3 header CRC was present and held
    std::u16string name;       // folder and file name, folders separated by '\'

    // How a read at a position ended.
    enum class Outcome {
        Header,  // a header that passed its tests
        End,     // the end marker, the end of the file, or a header that
                 // fails a test (size, checksum, CRC, method, bounds)
    };

    // Reads the header at `position`. Only the methods the reader knows
    // (-lh0-, -lh4- to -lh7-, and -lhd- for folders and links) pass.
    [[nodiscard]] Outcome Read(LumFile& archive, int64_t position);
};
