#pragma once
// What the block headers of a RAR volume tell before libarchive reads it:
// its format generation, whether it belongs to a volume set and another
// volume follows it, whether the archive is solid and whether its headers
// are encrypted. Only the headers are read; data areas are stepped over.
// Every read is bounds-checked; a damaged or cut-off volume simply tells
// less (a volume cut off inside a member that continues elsewhere counts as
// followed by another).
#include <cstdint>
#include <string>

struct RarVolumeInfo {
    enum class Format { NotRar, Rar4, Rar5 };
    Format format = Format::NotRar;
    bool volume = false;
    bool continues = false;
    bool solid = false;
    bool encryptedHeaders = false;
    // Where the signature starts: 0 for a plain archive, further on behind
    // a self-extracting program; -1 when there is none.
    int64_t signatureAt = -1;
};

class RarVolumeScan {
public:
    static RarVolumeInfo Scan(const std::u16string& path);

    // The name of the volume after `path` in its set: "x.part2.rar" after
    // "x.part1.rar" (keeping the width of the number, "x.part10.rar" after
    // "x.part09.rar"), "x.r00" after "x.rar", "x.r01" after "x.r00", "x.s00"
    // after "x.r99". Empty when the name follows neither scheme.
    static std::u16string NextVolumeName(const std::u16string& path);
};
