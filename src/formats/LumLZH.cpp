#include "formats/LumLZH.h"

#include <algorithm>
#include <vector>

namespace {

// Window size and position codes of each method: -lh4- and -lh5- fit in
// 16 KiB with 14 codes counted in 4 bits, -lh6- needs 32 KiB and 16 codes,
// -lh7- 64 KiB and 17 codes, both counted in 5 bits.
constexpr LumLzssHuffmanDecoder::Layout kLh5Layout{14, 4, 16384};
constexpr LumLzssHuffmanDecoder::Layout kLh6Layout{16, 5, 32768};
constexpr LumLzssHuffmanDecoder::Layout kLh7Layout{17, 5, 65536};

constexpr char kStoredDigit = '0';
constexpr char kFolderDigit = 'd';
constexpr int kLh6 = 6;
constexpr int kLh7 = 7;
constexpr size_t kMethodAt = 2;
constexpr size_t kMethodLength = 5;

// "-lh?-" at `m`: where a header may start two bytes before.
bool LooksLikeMethod(const uint8_t* m)
{
    return m[0] == '-' && m[1] == 'l' && m[2] == 'h' && m[4] == '-';
}

}  // namespace

LumLZH::LumLZH() : lh5Decoder_(kLh5Layout), lh6Decoder_(kLh6Layout), lh7Decoder_(kLh7Layout)
{
}

// An archive normally starts at offset 0. A self-extracting one starts
// after its program: the first offset in the first 64 KiB holding a method
// name where a whole header reads and its checksum (levels 0 and 1) or
// header CRC (levels 2 and 3) holds. Nothing found gives offset 0, whose
// header then ends the listing at once, as for any file that is no LZH
// archive.
LumResult<int64_t> LumLZH::FirstHeader(LumFile& archive)
{
    LumLzhHeader header;
    if (header.Read(archive, 0) == LumLzhHeader::Outcome::Header)
        return int64_t(0);
    const int64_t span = std::min(archive.Size(), kStubSearchLimit + int64_t(kMethodAt + kMethodLength));
    std::vector<uint8_t> head(size_t(std::max<int64_t>(span, 0)));
    if (!head.empty())
        archive.Read(head.data(), uint32_t(head.size()), 0);
    for (size_t p = 1; p + kMethodAt + kMethodLength <= head.size() && int64_t(p) < kStubSearchLimit; ++p) {
        if (!LooksLikeMethod(&head[p + kMethodAt]) || header.Read(archive, int64_t(p)) != LumLzhHeader::Outcome::Header)
            continue;
        // Levels 2 and 3 guard themselves only with the optional header
        // CRC; without it a method name inside the program proves nothing.
        if (header.level >= 2 && !header.headerCrcChecked)
            continue;
        return int64_t(p);
    }
    return int64_t(0);
}

// The archive goes on with a member header wherever the last member ended:
// a header that fails a test, the end marker (a size byte of 0) and the
// end of the file all end it. Folder and link entries are stepped over;
// every step moves forward by at least a header, so the loop ends.
LumResult<LumArchiveWalk::HeaderFound> LumLZH::ReadHeader(LumFile& archive, int64_t p, Member& member)
{
    LumLzhHeader header;
    for (;;) {
        if (header.Read(archive, p) != LumLzhHeader::Outcome::Header)
            return HeaderFound::End;
        if (header.methodDigit != kFolderDigit)
            break;
        p = header.dataStart + int64_t(header.packedSize);
    }
    LumArchiveEntry& entry = member.entry;
    entry.size = header.size;
    entry.packedSize = header.packedSize;
    entry.attributes = header.attributes;
    entry.method = header.method;
    entry.name = std::move(header.name);
    member.method = header.methodDigit - kStoredDigit;
    member.stored = header.methodDigit == kStoredDigit;
    member.check = LumMemberOutput::Check::Crc16;
    member.storedCrc = header.crc;
    member.dataStart = header.dataStart;
    return HeaderFound::Member;
}

LumStatus LumLZH::Decode(const Member& member, LumBitReader& in, LumMemberOutput& out)
{
    switch (member.method) {
    case kLh6: return lh6Decoder_.Decode(in, member.entry.size, out);
    case kLh7: return lh7Decoder_.Decode(in, member.entry.size, out);
    default: return lh5Decoder_.Decode(in, member.entry.size, out);
    }
}
