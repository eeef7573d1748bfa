#pragma once
// Walks the blocks of a RAR 1.5 to 4 archive file and hands over its file
// headers one at a time, in the archive's order, folders included. The
// member data is stepped over; what the headers say (flags, sizes, CRC,
// time, attributes, the name decoded) is all a listing needs, and where a
// member's header starts is what the decoder is told to find.
//
// Every read is bounded by the file; a header whose CRC fails is damage,
// a header cut off by the end of the file ends the walk as the end block
// does.
#include <cstdint>
#include <string>

struct Rar4FileHeader {
    int64_t offset = 0;       // where the header block starts
    uint16_t flags = 0;
    uint64_t packedSize = 0;
    uint64_t unpackedSize = 0;
    uint8_t host = 0;         // 0 MS-DOS, 1 OS/2, 2 Windows, 3 Unix, ...
    uint32_t crc = 0;
    uint32_t dosTime = 0;
    uint32_t attributes = 0;  // as stored: DOS attributes, or a Unix mode
    std::u16string name;      // decoded; folders separated as stored

    [[nodiscard]] bool IsFolder() const;
    [[nodiscard]] bool IsEncrypted() const;
    [[nodiscard]] bool IsLink() const;
    // The Unix mode the header implies: stored by Unix hosts, made up from
    // the DOS attributes for the others.
    [[nodiscard]] uint32_t Mode() const;
};

class Rar4HeaderWalk {
public:
    enum class Step { Header, End, Damaged };

    // `start` is the offset just past the archive's signature.
    Rar4HeaderWalk(const std::u16string& path, int64_t start);
    ~Rar4HeaderWalk();
    Rar4HeaderWalk(const Rar4HeaderWalk&) = delete;
    Rar4HeaderWalk& operator=(const Rar4HeaderWalk&) = delete;

    // The next file header; End at the end block or the end of the file,
    // Damaged at a header that cannot be right. Both are final.
    [[nodiscard]] Step Next(Rar4FileHeader& header);

private:
    [[nodiscard]] bool ReadAt(int64_t position, void* buffer, size_t length) const;
    [[nodiscard]] Step ReadFileHeader(uint16_t flags, uint32_t size, Rar4FileHeader& header);

    int handle_ = -1;
    int64_t size_ = 0;
    int64_t position_ = 0;
    int blocks_ = 0;
    bool finished_ = false;
    Step last_ = Step::End;
};

// RAR's compressed form of a Unicode name: the bytes after the zero that
// ends the name's plain form. Exposed for its tests.
std::u16string DecodeRarUnicodeName(const uint8_t* plain, size_t plainLength, const uint8_t* encoded, size_t encodedLength);
