#include "formats/LumArj.h"

#include "formats/LumCrc32.h"
#include "platform/LittleEndian.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"

#include <algorithm>
#include <string>

namespace {

constexpr LumLzssHuffmanDecoder::Layout kLayout{17, 5, 26624};
constexpr uint8_t kIdLow = 0x60;
constexpr uint8_t kIdHigh = 0xEA;
constexpr uint32_t kMaxHeaderSize = 2600;
constexpr int64_t kMinSearchLimit = 25000;
constexpr size_t kSearchStep = 65536;
constexpr size_t kNameMax = 511;

// Offsets inside the basic header.
constexpr size_t kFixedFields = 30;
constexpr size_t kMinVersionAt = 2;
constexpr size_t kHostAt = 3;
constexpr size_t kFlagsAt = 4;
constexpr size_t kMethodAt = 5;
constexpr size_t kFileTypeAt = 6;
constexpr size_t kPackedSizeAt = 12;
constexpr size_t kSizeAt = 16;
constexpr size_t kCrcAt = 20;
constexpr size_t kModeAt = 26;

constexpr uint8_t kGarbledFlag = 0x01;
constexpr uint8_t kSlashFlag = 0x10;
constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kMaxMinVersion = 3;
constexpr uint8_t kStoredMethod = 0;
constexpr uint8_t kFastMethod = 4;
constexpr uint8_t kMaxMethod = kFastMethod;
constexpr uint8_t kBinaryFile = 0;
constexpr uint8_t kTextFile = 1;
constexpr uint8_t kFolder = 3;

// A zero-terminated string inside the header, at most max bytes kept.
std::string StringAt(const std::vector<uint8_t>& header, size_t at, size_t max, size_t& end)
{
    std::string s;
    size_t i = at;
    while (i < header.size() && header[i] != 0) {
        if (s.size() < max)
            s.push_back(char(header[i]));
        ++i;
    }
    end = i + 1;
    return s;
}

}  // namespace

// Names packed on other systems follow no code page we can know. Today's
// packers on those systems write UTF-8, so a name that is valid UTF-8 is
// taken as such. Otherwise the high bits are dropped, as the format's own
// reader does, unless that would leave control characters in the name and
// so lose the member; then the name is read in the OEM code page.
static bool IsUtf8WithHighBytes(const std::string& bytes)
{
    bool high = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = uint8_t(bytes[i]);
        size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
        if (extra == 4 || (extra == 1 && b < 0xC2) || (extra > 0 && i + extra >= bytes.size()))
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        high = high || extra > 0;
        i += extra + 1;
    }
    return high;
}

static std::u16string ForeignHostName(const std::string& name)
{
    if (IsUtf8WithHighBytes(name))
        return FromUtf8(name);
    std::string seven = name;
    for (char& c : seven)
        c = char(c & 0x7F);
    const bool usable = std::none_of(seven.begin(), seven.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
    return OemToUnicode(usable ? seven : name);
}

LumArj::LumArj() : huffmanDecoder_(kLayout)
{
}

// The first offset where a header id is followed by a size of at most 2600
// and a basic header whose CRC-32 matches; -1 when there is none. The whole
// file is searched, so that a self-extracting program of any length in
// front of the archive is passed over.
static int64_t FindArchiveStart(LumFile& archive)
{
    const int64_t size = archive.Size();
    const int64_t limit = std::min(std::max(size - 2, kMinSearchLimit), size - 3);
    std::vector<uint8_t> buffer;
    for (int64_t base = 0; base < limit; base += int64_t(kSearchStep)) {
        const auto want = size_t(std::min<int64_t>(int64_t(kSearchStep + kMaxHeaderSize + 8), size - base));
        buffer.resize(want);
        archive.Read(buffer.data(), uint32_t(want), base);
        const auto end = size_t(std::min<int64_t>(int64_t(kSearchStep), limit - base));
        for (size_t i = 0; i < end; ++i) {
            if (buffer[i] != kIdLow || buffer[i + 1] != kIdHigh)
                continue;
            const uint32_t s = Le16(&buffer[i + 2]);
            if (s > kMaxHeaderSize || i + 8 + s > want)
                continue;
            if (LumCrc32::Of(&buffer[i + 4], s) == Le32(&buffer[i + 4 + s]))
                return base + int64_t(i);
        }
    }
    return -1;
}

// Passes the extended headers after a basic header; false when the file
// ends among them.
static bool SkipExtendedHeaders(LumFile& archive, int64_t& position)
{
    const int64_t size = archive.Size();
    while (true) {
        if (position + 2 > size)
            return false;
        uint8_t word[2];
        archive.Read(word, 2, position);
        position += 2;
        const uint16_t n = Le16(word);
        if (n == 0)
            return true;
        position += int64_t(n) + 4;
    }
}

// The main header describes the archive, not a member: the members begin
// after it.
LumResult<int64_t> LumArj::FirstHeader(LumFile& archive)
{
    const int64_t start = FindArchiveStart(archive);
    if (start < 0)
        return Fail(FailureKind::Damaged, "no ARJ archive header was found");
    Member main;
    const LumResult<HeaderFound> found = ReadHeader(archive, start, main);
    if (!found || found.Value() != HeaderFound::Member)
        return Fail(FailureKind::Damaged, "the ARJ main header is damaged");
    return main.dataStart;
}

// A header that fails its id, size or CRC test ends the archive, as a
// header of size 0 (the end marker) does.
LumResult<LumArchiveWalk::HeaderFound> LumArj::ReadHeader(LumFile& archive, int64_t position, Member& member)
{
    const int64_t size = archive.Size();
    if (position < 0 || position + 4 > size)
        return HeaderFound::End;
    uint8_t start[4];
    archive.Read(start, 4, position);
    if (start[0] != kIdLow || start[1] != kIdHigh)
        return HeaderFound::End;
    const uint32_t s = Le16(&start[2]);
    if (s == 0 || s > kMaxHeaderSize || position + 8 + int64_t(s) > size)
        return HeaderFound::End;
    header_.resize(s + 4);
    archive.Read(header_.data(), uint32_t(s + 4), position + 4);
    if (LumCrc32::Of(header_.data(), s) != Le32(&header_[s]))
        return HeaderFound::End;
    header_.resize(s);
    const size_t first = header_[0];
    if (s < kFixedFields || first > s)
        return HeaderFound::End;
    const uint32_t packed = Le32(&header_[kPackedSizeAt]);
    const uint32_t original = Le32(&header_[kSizeAt]);
    if (int32_t(packed) < 0 || int32_t(original) < 0)
        return HeaderFound::End;
    minVersion_ = header_[kMinVersionAt];
    flags_ = header_[kFlagsAt];
    fileType_ = header_[kFileTypeAt];
    const uint8_t method = header_[kMethodAt];
    size_t nameEnd = 0;
    std::string name = StringAt(header_, first, kNameMax, nameEnd);
    if ((flags_ & kSlashFlag) != 0)
        std::replace(name.begin(), name.end(), '/', '\\');
    LumArchiveEntry& entry = member.entry;
    entry.name = header_[kHostAt] == kHostMsDos ? OemToUnicode(name) : ForeignHostName(name);
    entry.size = original;
    entry.packedSize = packed;
    entry.attributes = Le16(&header_[kModeAt]);
    entry.method = std::to_string(method);
    entry.kind = fileType_ == kFolder ? LumArchiveEntryKind::Folder
        : (fileType_ == kBinaryFile || fileType_ == kTextFile) ? LumArchiveEntryKind::File
                                                                : LumArchiveEntryKind::Special;
    member.method = method;
    member.stored = method == kStoredMethod;
    member.check = LumMemberOutput::Check::Crc32;
    member.storedCrc = Le32(&header_[kCrcAt]);
    member.dataStart = position + 8 + int64_t(s);
    return SkipExtendedHeaders(archive, member.dataStart) ? HeaderFound::Member : HeaderFound::End;
}

LumStatus LumArj::CanDecode(const Member& member) const
{
    if ((flags_ & kGarbledFlag) != 0)
        return Fail(FailureKind::Encrypted, "the member is garbled with a password");
    if (minVersion_ > kMaxMinVersion)
        return Fail(FailureKind::Unsupported, "the member needs ARJ version " + std::to_string(minVersion_));
    if (member.method > kMaxMethod)
        return Fail(FailureKind::Unsupported, "ARJ method " + std::to_string(member.method) + " is not known");
    return LumStatus::Success();
}

LumStatus LumArj::Decode(const Member& member, LumBitReader& in, LumMemberOutput& out)
{
    if (member.method == kFastMethod)
        return fastDecoder_.Decode(in, member.entry.size, out);
    return huffmanDecoder_.Decode(in, member.entry.size, out);
}
