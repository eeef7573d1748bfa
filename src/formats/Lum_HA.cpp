#include "formats/Lum_HA.h"

#include "platform/LittleEndian.h"
#include "platform/SystemCodePage.h"

#include <algorithm>
#include <string>

namespace {

// The first four bytes ("HA" and a member count) are never looked at.
constexpr int64_t kFirstHeader = 4;
constexpr uint8_t kVersion = 2;
constexpr uint8_t kStored = 0;
constexpr uint8_t kAsc = 1;
constexpr uint8_t kHsc = 2;
constexpr uint8_t kFolder = 14;
constexpr uint8_t kSpecial = 15;
constexpr size_t kFixedFields = 16;
constexpr size_t kMaxNameBytes = 4096;
// HA writes 0xFF between the folders of a stored path.
constexpr char kHaSeparator = char(0xFF);

const char* MethodName(uint8_t method)
{
    switch (method) {
    case kStored: return "CPY";
    case kAsc: return "ASC";
    case kHsc: return "HSC";
    case kFolder: return "DIR";
    default: return "SPECIAL";
    }
}

// A zero-terminated string at position, which advances past the NUL; false
// when the file ends first or the string is implausibly long.
bool ReadZString(LumFile& file, int64_t& position, std::string& out)
{
    out.clear();
    while (position < file.Size()) {
        uint8_t b = 0;
        file.Read(&b, 1, position++);
        if (b == 0)
            return true;
        if (out.size() == kMaxNameBytes)
            return false;
        out.push_back(char(b));
    }
    return false;
}

std::u16string ListedPath(std::string path)
{
    std::replace(path.begin(), path.end(), kHaSeparator, '\\');
    std::replace(path.begin(), path.end(), '/', '\\');
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return OemToUnicode(path);
}

}  // namespace

Lum_HA::Lum_HA() : asc_(std::make_unique<LumHaAscDecoder>()), hsc_(std::make_unique<LumHaHscDecoder>())
{
}

LumResult<int64_t> Lum_HA::FirstHeader(LumFile&)
{
    return kFirstHeader;
}

LumResult<LumArchiveWalk::HeaderFound> Lum_HA::ReadHeader(LumFile& archive, int64_t p, Member& member)
{
    const int64_t size = archive.Size();
    if (p >= size)
        return HeaderFound::End;
    uint8_t type = 0;
    archive.Read(&type, 1, p++);
    const uint8_t version = uint8_t(type >> 4);
    const uint8_t method = uint8_t(type & 0x0F);
    if (version != kVersion || (method > kHsc && method < kFolder))
        return Fail(FailureKind::Damaged, "damaged HA member header");
    // A header cut off by the end of the file ends the archive.
    if (p + int64_t(kFixedFields) > size)
        return HeaderFound::End;
    uint8_t fields[kFixedFields];
    archive.Read(fields, uint32_t(kFixedFields), p);
    p += int64_t(kFixedFields);
    std::string path;
    std::string name;
    if (!ReadZString(archive, p, path) || !ReadZString(archive, p, name) || p >= size)
        return HeaderFound::End;
    uint8_t machineLength = 0;
    archive.Read(&machineLength, 1, p++);
    p += machineLength;
    const std::u16string fileName = OemToUnicode(name);
    const std::u16string folder = ListedPath(path);
    LumArchiveEntry& entry = member.entry;
    entry.packedSize = Le32(&fields[0]);
    entry.size = Le32(&fields[4]);
    entry.name = folder.empty() ? fileName : folder + u'\\' + fileName;
    entry.method = MethodName(method);
    entry.kind = method == kFolder ? LumArchiveEntryKind::Folder
        : method == kSpecial      ? LumArchiveEntryKind::Special
                                  : LumArchiveEntryKind::File;
    member.method = method;
    member.stored = method == kStored;
    member.check = LumMemberOutput::Check::Crc32;
    member.storedCrc = Le32(&fields[8]);
    member.dataStart = p;
    return HeaderFound::Member;
}

LumStatus Lum_HA::Decode(const Member& member, LumBitReader& in, LumMemberOutput& out)
{
    if (member.method == kAsc)
        return asc_->Decode(in, member.entry.size, out);
    return hsc_->Decode(in, member.entry.size, out);
}
