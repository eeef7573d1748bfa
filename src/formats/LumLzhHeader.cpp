#include "formats/LumLzhHeader.h"

#include "formats/LumCrc16.h"
#include "platform/LittleEndian.h"
#include "platform/SystemCodePage.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Offsets shared by every level.
constexpr size_t kMethodAt = 2;
constexpr size_t kMethodLength = 5;
constexpr size_t kPackedSizeAt = 7;
constexpr size_t kSizeAt = 11;
constexpr size_t kAttributeAt = 19;
constexpr size_t kLevelAt = 20;

// Levels 0 and 1: a name of L bytes at 22, then the data CRC; level 1
// goes on with the OS id and the size of the first extended header.
constexpr size_t kNameLengthAt = 21;
constexpr size_t kNameAt = 22;
constexpr size_t kLevel0Fixed = 24;  // everything but the name, CRC included
constexpr size_t kLevel1Fixed = 27;  // ... and the OS id and next size

// Levels 2 and 3 keep the data CRC at 21 and the OS id at 23.
constexpr size_t kHighLevelCrcAt = 21;
constexpr size_t kLevel2Base = 26;
constexpr size_t kLevel2NextAt = 24;
constexpr size_t kLevel3Base = 32;
constexpr size_t kLevel3TotalAt = 24;
constexpr size_t kLevel3NextAt = 28;
constexpr uint16_t kLevel3WordSize = 4;

// Extended header types.
constexpr uint8_t kExtHeaderCrc = 0x00;
constexpr uint8_t kExtFileName = 0x01;
constexpr uint8_t kExtFolderName = 0x02;
constexpr uint8_t kExtLargeSizes = 0x42;
constexpr uint8_t kExtUtf16FileName = 0x44;
constexpr uint8_t kExtUtf16FolderName = 0x45;
constexpr uint8_t kExtCodePage = 0x46;
constexpr size_t kLargeSizesLength = 16;
constexpr size_t kCodePageLength = 4;
constexpr size_t kHeaderCrcLength = 2;

// LHa for UNIX writes 0xFF between folders, other packers '/' or '\'.
constexpr uint8_t kFolderMark = 0xFF;
constexpr char16_t kUtf16FolderMark = 0xFFFF;

using Outcome = LumLzhHeader::Outcome;

bool KnownMethod(const uint8_t* m)
{
    if (m[0] != '-' || m[1] != 'l' || m[2] != 'h' || m[4] != '-')
        return false;
    return std::string_view("04567d").find(char(m[3])) != std::string_view::npos;
}

uint8_t Checksum(const uint8_t* bytes, size_t length)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum = uint8_t(sum + bytes[i]);
    return sum;
}

// What the extended headers of one member say.
struct Extensions {
    std::string fileName;
    std::string folderName;
    std::u16string utf16FileName;
    std::u16string utf16FolderName;
    bool hasFileName = false;
    bool hasUtf16FileName = false;
    bool hasUtf16FolderName = false;
    int codePage = 0;
    bool hasLargeSizes = false;
    uint64_t largePacked = 0;
    uint64_t largeSize = 0;
    int64_t headerCrcAt = -1;  // offset of the header CRC inside the header
    uint16_t headerCrc = 0;
};

std::u16string Utf16(const uint8_t* data, size_t length)
{
    std::u16string text;
    text.reserve(length / 2);
    for (size_t i = 0; i + 1 < length; i += 2)
        text.push_back(char16_t(Le16(data + i)));
    return text;
}

// Takes in one extended header: its type, its data and where that data
// sits in the header (for the header CRC). False when its data does not
// have the length its type needs.
bool Absorb(uint8_t type, const uint8_t* data, size_t length, int64_t dataAt, Extensions& ext)
{
    switch (type) {
    case kExtHeaderCrc:
        if (length < kHeaderCrcLength)
            return false;
        ext.headerCrcAt = dataAt;
        ext.headerCrc = Le16(data);
        return true;
    case kExtFileName:
        ext.fileName.assign(reinterpret_cast<const char*>(data), length);
        ext.hasFileName = true;
        return true;
    case kExtFolderName:
        ext.folderName.assign(reinterpret_cast<const char*>(data), length);
        return true;
    case kExtUtf16FileName:
        ext.utf16FileName = Utf16(data, length);
        ext.hasUtf16FileName = true;
        return true;
    case kExtUtf16FolderName:
        ext.utf16FolderName = Utf16(data, length);
        ext.hasUtf16FolderName = true;
        return true;
    case kExtCodePage:
        if (length < kCodePageLength)
            return false;
        ext.codePage = int(Le32(data) & 0xFFFF);
        return true;
    case kExtLargeSizes:
        if (length < kLargeSizesLength)
            return false;
        ext.hasLargeSizes = true;
        ext.largePacked = Le64(data);
        ext.largeSize = Le64(data + 8);
        return true;
    default:
        return true;  // attributes, times, owner, comment: not needed
    }
}

// Walks a chain of extended headers that lies inside `header` from `at`;
// each is a type byte, its data and the size of the next one (`sizeWidth`
// bytes). False when a link is too short, reaches past the header, or the
// chain is longer than allowed.
bool ReadChain(const std::vector<uint8_t>& header, size_t at, uint64_t next, size_t sizeWidth, Extensions& ext)
{
    for (int count = 0; next != 0; ++count) {
        if (count == LumLzhHeader::kMaxExtendedHeaders || next < 1 + sizeWidth || next > header.size() - at)
            return false;
        const auto length = size_t(next);
        const size_t dataLength = length - 1 - sizeWidth;
        if (!Absorb(header[at], &header[at + 1], dataLength, int64_t(at + 1), ext))
            return false;
        const uint8_t* nextField = &header[at + length - sizeWidth];
        next = sizeWidth == 2 ? Le16(nextField) : Le32(nextField);
        at += length;
    }
    return true;
}

// A name as the header stores it, in bytes: folder marks become '\' before
// decoding ('\' itself stays, as it may be the second byte of a DBCS
// character).
std::u16string DecodeName(std::string raw, int codePage)
{
    for (char& c : raw) {
        if (c == '/' || uint8_t(c) == kFolderMark)
            c = '\\';
    }
    return codePage != 0 ? DecodeCodePage(codePage, raw) : OemToUnicode(raw);
}

std::u16string Utf16Name(std::u16string name)
{
    for (char16_t& c : name) {
        if (c == u'/' || c == kUtf16FolderMark)
            c = u'\\';
    }
    return name;
}

std::u16string JoinName(std::u16string folder, const std::u16string& file)
{
    while (!folder.empty() && folder.back() == u'\0')
        folder.pop_back();
    if (!folder.empty() && folder.back() != u'\\')
        folder.push_back(u'\\');
    return folder + file;
}

}  // namespace

// The base fields every level keeps at the same offsets.
static void TakeBase(const uint8_t* bytes, LumLzhHeader& h)
{
    h.method.assign(reinterpret_cast<const char*>(bytes + kMethodAt), kMethodLength);
    h.methodDigit = char(bytes[kMethodAt + 3]);
    h.packedSize = Le32(bytes + kPackedSizeAt);
    h.size = Le32(bytes + kSizeAt);
}

static bool TakeExtensions(const Extensions& ext, LumLzhHeader& h, const std::string& baseName)
{
    if (ext.hasLargeSizes) {
        constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
        if (ext.largePacked > kMax32 || ext.largeSize > kMax32)
            return false;
        h.packedSize = uint32_t(ext.largePacked);
        h.size = uint32_t(ext.largeSize);
    }
    const std::u16string folder = ext.hasUtf16FolderName ? Utf16Name(ext.utf16FolderName)
                                                          : DecodeName(ext.folderName, ext.codePage);
    const std::u16string file = ext.hasUtf16FileName ? Utf16Name(ext.utf16FileName)
                                                      : DecodeName(ext.hasFileName ? ext.fileName : baseName, ext.codePage);
    h.name = JoinName(folder, file);
    return true;
}

static Outcome ReadLevel0(LumFile& archive, int64_t p, uint8_t sizeByte, LumLzhHeader& h)
{
    const size_t length = size_t(sizeByte) + 2;
    if (length < kLevel0Fixed || p + int64_t(length) >= archive.Size())
        return Outcome::End;
    std::vector<uint8_t> header(length);
    archive.Read(header.data(), uint32_t(length), p);
    const size_t nameLength = header[kNameLengthAt];
    if (Checksum(&header[2], length - 2) != header[1] || kLevel0Fixed + nameLength > length)
        return Outcome::End;
    TakeBase(header.data(), h);
    h.attributes = header[kAttributeAt];
    h.crc = Le16(&header[kNameAt + nameLength]);
    h.name = DecodeName(std::string(reinterpret_cast<const char*>(&header[kNameAt]), nameLength), 0);
    h.dataStart = p + int64_t(length);
    return Outcome::Header;
}

// Level 1: the extended headers follow the base header in the file, and
// the "packed size" field counts them together with the data.
static Outcome ReadLevel1(LumFile& archive, int64_t p, uint8_t sizeByte, LumLzhHeader& h)
{
    const int64_t fileSize = archive.Size();
    const size_t length = size_t(sizeByte) + 2;
    if (length < kLevel1Fixed || p + int64_t(length) >= fileSize)
        return Outcome::End;
    std::vector<uint8_t> base(length);
    archive.Read(base.data(), uint32_t(length), p);
    const size_t nameLength = base[kNameLengthAt];
    if (Checksum(&base[2], length - 2) != base[1] || kLevel1Fixed + nameLength > length)
        return Outcome::End;
    TakeBase(base.data(), h);
    h.attributes = base[kAttributeAt];
    h.crc = Le16(&base[kNameAt + nameLength]);
    const std::string baseName(reinterpret_cast<const char*>(&base[kNameAt]), nameLength);
    uint32_t next = Le16(&base[kNameAt + nameLength + 3]);
    int64_t at = p + int64_t(length);
    uint64_t chain = 0;
    Extensions ext;
    std::vector<uint8_t> link;
    for (int count = 0; next != 0; ++count) {
        if (count == LumLzhHeader::kMaxExtendedHeaders || next < 3 || chain + next > LumLzhHeader::kMaxHeaderBytes
            || at + int64_t(next) >= fileSize)
            return Outcome::End;
        link.resize(next);
        archive.Read(link.data(), next, at);
        if (!Absorb(link[0], &link[1], next - 3, -1, ext))
            return Outcome::End;
        chain += next;
        at += next;
        next = Le16(&link[next - 2]);
    }
    if (chain > h.packedSize)
        return Outcome::End;
    h.packedSize -= uint32_t(chain);
    h.dataStart = at;
    return TakeExtensions(ext, h, baseName) ? Outcome::Header : Outcome::End;
}

// Levels 2 and 3 hold their whole header, extended headers included, in
// one block whose size the header gives; a CRC-16 over that block (with
// its own two bytes taken as zero) guards it when present.
static Outcome ReadHighLevel(LumFile& archive, int64_t p, uint8_t level, LumLzhHeader& h)
{
    const int64_t fileSize = archive.Size();
    const size_t baseLength = level == 2 ? kLevel2Base : kLevel3Base;
    if (p + int64_t(baseLength) >= fileSize)
        return Outcome::End;
    uint8_t base[kLevel3Base];
    archive.Read(base, uint32_t(baseLength), p);
    uint64_t total = Le16(base);
    if (level == 3) {
        if (Le16(base) != kLevel3WordSize)
            return Outcome::End;
        total = Le32(base + kLevel3TotalAt);
    }
    if (total < baseLength || total > LumLzhHeader::kMaxHeaderBytes || p + int64_t(total) >= fileSize)
        return Outcome::End;
    std::vector<uint8_t> header(static_cast<size_t>(total));
    archive.Read(header.data(), uint32_t(total), p);
    TakeBase(header.data(), h);
    h.crc = Le16(&header[kHighLevelCrcAt]);
    const uint64_t next = level == 2 ? Le16(&header[kLevel2NextAt]) : Le32(&header[kLevel3NextAt]);
    Extensions ext;
    if (!ReadChain(header, baseLength, next, level == 2 ? 2 : 4, ext))
        return Outcome::End;
    if (ext.headerCrcAt >= 0) {
        header[size_t(ext.headerCrcAt)] = 0;
        header[size_t(ext.headerCrcAt) + 1] = 0;
        if (LumCrc16::Update(0, header.data(), header.size()) != ext.headerCrc)
            return Outcome::End;
        h.headerCrcChecked = true;
    }
    h.dataStart = p + int64_t(total);
    return TakeExtensions(ext, h, std::string()) ? Outcome::Header : Outcome::End;
}

LumLzhHeader::Outcome LumLzhHeader::Read(LumFile& archive, int64_t p)
{
    *this = LumLzhHeader();
    const int64_t fileSize = archive.Size();
    // The level sits at offset 20 in every level; a header shorter than
    // that cannot be one, and a size byte of 0 is the end marker.
    if (p < 0 || p + int64_t(kLevelAt) >= fileSize)
        return Outcome::End;
    uint8_t start[kLevelAt + 1];
    archive.Read(start, uint32_t(sizeof start), p);
    if (start[0] == 0 || !KnownMethod(start + kMethodAt))
        return Outcome::End;
    level = start[kLevelAt];
    switch (level) {
    case 0: return ReadLevel0(archive, p, start[0], *this);
    case 1: return ReadLevel1(archive, p, start[0], *this);
    case 2:
    case 3: return ReadHighLevel(archive, p, level, *this);
    default: return Outcome::End;
    }
}
