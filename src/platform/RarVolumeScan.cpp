/*
 * Finds the RAR signature within the first megabyte of a file, then walks the block headers after
 * it for one format generation or the other, filling a RarVolumeInfo as it goes. Separately, it
 * derives the next volume's file name from the current one by string rules alone. Both header
 * walks follow one pattern: read a fixed part, check its size field, then step over the header and
 * any data area it declares. A walk stops at the end block, at encrypted headers, at the block
 * cap, or at the first read that falls outside the file, and what it learned before stopping stays
 * in the result.
 */
#include "platform/RarVolumeScan.h"

#include "platform/LittleEndian.h"
#include "platform/PlatformFile.h"
#include "platform/Rar4Blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kRar4Signature{"Rar!\x1A\x07\x00", 7};
constexpr std::string_view kRar5Signature{"Rar!\x1A\x07\x01\x00", 8};
// A self-extracting archive carries its program before the signature.
constexpr int64_t kSignatureSearch = 1 << 20;
// More blocks than any real volume holds; damaged sizes cannot loop
// forever because every step moves forward, but they could take long.
constexpr int kMaxBlocks = 1 << 20;

// RAR5 header types and flags.
constexpr uint64_t kRar5Main = 1;
constexpr uint64_t kRar5File = 2;
constexpr uint64_t kRar5Encryption = 4;
constexpr uint64_t kRar5End = 5;
constexpr uint64_t kRar5HasExtra = 0x0001;
constexpr uint64_t kRar5HasData = 0x0002;
constexpr uint64_t kRar5SplitAfter = 0x0010;
constexpr uint64_t kRar5MainVolume = 0x0001;
constexpr uint64_t kRar5MainSolid = 0x0004;
constexpr uint64_t kRar5EndNextVolume = 0x0001;
constexpr uint64_t kRar5MaxHeader = 2 * 1024 * 1024;
// Only this many leading bytes of a RAR5 header are read. The fields parsed below are at most five
// integers of at most ten bytes each, so they fit inside it, and the rest of the header is stepped
// over by its size.
constexpr size_t kRar5HeaderPrefix = 64;

// Holds one open file and its size, taken once at construction; a file that fails to open reports
// size 0 and every read on it fails.
class VolumeFile {
public:
    explicit VolumeFile(const std::u16string& path)
        : handle_(PlatformOpenFile(path, false)), size_(handle_ == kInvalidFileHandle ? 0 : PlatformFileSize(handle_))
    {
    }
    ~VolumeFile() { PlatformCloseFile(handle_); }
    VolumeFile(const VolumeFile&) = delete;
    VolumeFile& operator=(const VolumeFile&) = delete;

    int64_t Size() const { return size_; }
    // Reads exactly `length` bytes at `position` when they lie inside the file.
    bool Read(int64_t position, void* buffer, size_t length) const
    {
        // Length is compared against size minus position, so position plus length is never
        // computed; a read that would run past the end fails whole rather than coming back short.
        if (handle_ == kInvalidFileHandle || position < 0 || position > size_ || int64_t(length) > size_ - position)
            return false;
        // An empty read succeeds without touching the file.
        return length == 0 || PlatformReadAt(handle_, buffer, length, position);
    }

private:
    FileHandle handle_;
    int64_t size_;
};

// The offset just past the signature, and which one it was.
int64_t FindSignature(const VolumeFile& file, RarVolumeInfo::Format& format)
{
    // Only the first megabyte is searched, or the whole file when it is smaller; an empty or
    // unreadable file gives -1 and leaves format unchanged.
    std::vector<char> head(size_t(std::min(file.Size(), kSignatureSearch)));
    if (head.empty() || !file.Read(0, head.data(), head.size()))
        return -1;
    const std::string_view text(head.data(), head.size());
    const size_t rar4 = text.find(kRar4Signature);
    const size_t rar5 = text.find(kRar5Signature);
    if (rar4 == std::string_view::npos && rar5 == std::string_view::npos)
        return -1;
    // When both signatures appear, the one found earlier in the file is taken; the returned offset
    // points just past it.
    if (rar5 != std::string_view::npos && (rar4 == std::string_view::npos || rar5 <= rar4)) {
        format = RarVolumeInfo::Format::Rar5;
        return int64_t(rar5 + kRar5Signature.size());
    }
    format = RarVolumeInfo::Format::Rar4;
    return int64_t(rar4 + kRar4Signature.size());
}

void ScanRar4(const VolumeFile& file, int64_t position, RarVolumeInfo& info)
{
    bool splitAfter = false;
    for (int block = 0; block < kMaxBlocks; ++block) {
        uint8_t head[Rar4Blocks::kBaseHeader];
        if (!file.Read(position, head, sizeof head))
            break;
        // The base header holds two leading bytes, then the type, the flags and the header size,
        // each read little-endian.
        const uint8_t type = head[2];
        const uint16_t flags = Le16(head + 3);
        const uint32_t size = Le16(head + 5);
        // A size below the base header would not move the walk forward, so it ends the scan.
        if (size < Rar4Blocks::kBaseHeader)
            break;
        int64_t next = position + size;
        uint8_t field[4];
        if (type == Rar4Blocks::kMain) {
            info.volume = (flags & Rar4Blocks::kMainVolume) != 0;
            info.solid = (flags & Rar4Blocks::kMainSolid) != 0;
            if ((flags & Rar4Blocks::kMainEncrypted) != 0) {
                // Nothing after the main header can be read without the
                // password.
                info.encryptedHeaders = true;
                return;
            }
        } else if (type == Rar4Blocks::kEnd) {
            info.continues = info.volume && (flags & Rar4Blocks::kEndNextVolume) != 0;
            return;
        } else if (type == Rar4Blocks::kFile || type == Rar4Blocks::kService || (flags & Rar4Blocks::kLongBlock) != 0) {
            if (!file.Read(position + Rar4Blocks::kBaseHeader, field, sizeof field))
                break;
            int64_t packed = Le32(field);
            if ((type == Rar4Blocks::kFile || type == Rar4Blocks::kService) && (flags & Rar4Blocks::kFileLargeSizes) != 0
                && file.Read(position + 32, field, sizeof field))
                packed |= int64_t(Le32(field)) << 32;
            // A data area larger than the whole file marks damage, so the scan stops instead of
            // jumping past the end.
            if (packed > file.Size())
                break;
            next += packed;
            // Only the last file block's split flag survives, since it alone says whether the
            // volume ends inside a member.
            if (type == Rar4Blocks::kFile)
                splitAfter = (flags & Rar4Blocks::kFileSplitAfter) != 0;
        }
        position = next;
    }
    // This is reached when the walk is cut off, or hits the block cap, without an end block. The
    // volume then counts as continued if the last member seen was split after it.
    info.continues = info.volume && splitAfter;
}

// A RAR5 variable-length integer from `bytes` at `at`, moving `at` past it.
bool ReadVint(const uint8_t* bytes, size_t length, size_t& at, uint64_t& value)
{
    // Each byte gives seven bits, lowest group first, while its high bit is set, and at most ten
    // bytes are taken. Bytes 0x81 0x01 give 1 + (1 << 7) = 129. Running out of input, or needing
    // more than ten bytes, gives false.
    value = 0;
    for (int shift = 0; shift < 64 && at < length; shift += 7) {
        const uint8_t byte = bytes[at++];
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

// One RAR5 header: where it ends with its data, and what it says.
bool ScanRar5Header(const VolumeFile& file, int64_t& position, RarVolumeInfo& info, bool& splitAfter, bool& done)
{
    // The header CRC and the header size, a variable-length integer of at
    // most ten bytes.
    std::array<uint8_t, 4 + 10> prefix{};
    // At most fourteen bytes are read, fewer near the end of the file. At least five are needed:
    // the four CRC bytes and one byte of size.
    const size_t available = size_t(std::min<int64_t>(int64_t(prefix.size()), file.Size() - position));
    if (available < 5 || !file.Read(position, prefix.data(), available))
        return false;
    size_t at = 4;
    uint64_t headerSize = 0;
    // A zero size, or one above two megabytes, counts as damage and ends the walk.
    if (!ReadVint(prefix.data(), available, at, headerSize) || headerSize == 0 || headerSize > kRar5MaxHeader)
        return false;
    // The header size counts from just past its own integer, so the header starts there and the
    // block ends headerSize bytes later.
    const int64_t headerStart = position + int64_t(at);
    std::array<uint8_t, kRar5HeaderPrefix> header{};
    // A header shorter than the prefix is read whole; a longer one is read only as far as the
    // prefix.
    const size_t length = size_t(std::min<uint64_t>(headerSize, header.size()));
    if (!file.Read(headerStart, header.data(), length))
        return false;
    at = 0;
    uint64_t type = 0;
    uint64_t flags = 0;
    uint64_t value = 0;
    uint64_t dataSize = 0;
    // Fields follow in this order: type, flags, then the extra-area size and the data size, each
    // only when its flag is set. The extra size is parsed only to get past it.
    if (!ReadVint(header.data(), length, at, type) || !ReadVint(header.data(), length, at, flags))
        return false;
    if ((flags & kRar5HasExtra) != 0 && !ReadVint(header.data(), length, at, value))
        return false;
    if ((flags & kRar5HasData) != 0 && !ReadVint(header.data(), length, at, dataSize))
        return false;
    // For the main header the next integer is the archive flags. If it cannot be read, the header
    // is still stepped over and volume and solid stay unset.
    if (type == kRar5Main && ReadVint(header.data(), length, at, value)) {
        info.volume = (value & kRar5MainVolume) != 0;
        info.solid = (value & kRar5MainSolid) != 0;
    } else if (type == kRar5Encryption) {
        info.encryptedHeaders = true;
        done = true;
    } else if (type == kRar5File) {
        splitAfter = (flags & kRar5SplitAfter) != 0;
    } else if (type == kRar5End) {
        // An end header that lacks its flags integer counts as the last volume.
        info.continues = info.volume && ReadVint(header.data(), length, at, value) && (value & kRar5EndNextVolume) != 0;
        done = true;
    }
    // Data larger than the file is damage: the walk stops and position stays at this header.
    if (dataSize > uint64_t(file.Size()))
        return false;
    position = headerStart + int64_t(headerSize) + int64_t(dataSize);
    return true;
}

void ScanRar5(const VolumeFile& file, int64_t position, RarVolumeInfo& info)
{
    bool splitAfter = false;
    bool done = false;
    for (int block = 0; block < kMaxBlocks && !done; ++block) {
        if (!ScanRar5Header(file, position, info, splitAfter, done))
            break;
    }
    // An end or encryption header has already settled continues; only a walk that stopped early
    // falls back to the last file's split flag.
    if (!done)
        info.continues = info.volume && splitAfter;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view tail)
{
    if (text.size() < tail.size())
        return false;
    const std::u16string_view end = text.substr(text.size() - tail.size());
    // Only the text side is lowered, so tail must be given in lower case.
    return std::equal(end.begin(), end.end(), tail.begin(), [](char16_t a, char16_t b) { return Lower(a) == b; });
}

// Adds one to a run of decimal digits; "09" gives "10", "99" gives "100".
std::u16string Increment(std::u16string digits)
{
    // In "19" the 9 becomes 0 and the 1 becomes 2, giving "20". An all-nines run becomes all zeros
    // and gains a leading 1.
    for (size_t i = digits.size(); i > 0; --i) {
        if (digits[i - 1] != u'9') {
            ++digits[i - 1];
            return digits;
        }
        digits[i - 1] = u'0';
    }
    return u'1' + digits;
}

}  // namespace

RarVolumeInfo RarVolumeScan::Scan(const std::u16string& path)
{
    RarVolumeInfo info;
    const VolumeFile file(path);
    RarVolumeInfo::Format format = RarVolumeInfo::Format::NotRar;
    const int64_t start = FindSignature(file, format);
    // A file without a signature keeps the defaults: format NotRar and signatureAt -1.
    if (start < 0)
        return info;
    info.format = format;
    // start points past the signature, so its length is taken back off.
    info.signatureAt = start - int64_t(format == RarVolumeInfo::Format::Rar4 ? kRar4Signature.size() : kRar5Signature.size());
    if (format == RarVolumeInfo::Format::Rar4)
        ScanRar4(file, start, info);
    else
        ScanRar5(file, start, info);
    return info;
}

std::u16string RarVolumeScan::NextVolumeName(const std::u16string& path)
{
    // Only '/' separates directories here; the name is whatever follows the last one.
    const size_t nameStart = path.find_last_of(u'/') == std::u16string::npos ? 0 : path.find_last_of(u'/') + 1;
    const std::u16string_view name = std::u16string_view(path).substr(nameStart);
    if (EndsWithNoCase(name, u".rar")) {
        const std::u16string stem = path.substr(0, path.size() - 4);
        size_t digits = stem.size();
        // The digit run is looked for only within the name, never in a directory part.
        while (digits > nameStart && IsDigit(stem[digits - 1]))
            --digits;
        // "d/x.part9.rar" gives stem "d/x.part9" and the run "9" after "x.part", so the result is
        // "d/x.part10.rar", with the extension keeping its own case. A ".rar" name without such a
        // run, "x.part.rar" included, takes the old scheme.
        if (digits < stem.size() && EndsWithNoCase(std::u16string_view(stem).substr(nameStart, digits - nameStart), u".part"))
            return stem.substr(0, digits) + Increment(stem.substr(digits)) + path.substr(path.size() - 4);
        // The old scheme: "x.rar", then "x.r00", keeping the letter's case.
        return stem + u'.' + path[path.size() - 3] + u"00";
    }
    // "x.r00" to "x.r99", then "x.s00" and on.
    if (name.size() >= 4 && name[name.size() - 4] == u'.' && IsDigit(name[name.size() - 2]) && IsDigit(name.back())) {
        const char16_t letter = path[path.size() - 3];
        // Letters r to y, in either case, continue the set; any other letter, "x.z00" included,
        // has no successor and gives an empty name.
        if (Lower(letter) < u'r' || Lower(letter) > u'y')
            return {};
        const std::u16string number = Increment(path.substr(path.size() - 2));
        // "x.r99" increments to "100", which has three digits, so the letter advances to 's' (or
        // 'S') and the number restarts at "00".
        if (number.size() > 2)
            return path.substr(0, path.size() - 3) + char16_t(letter + 1) + u"00";
        return path.substr(0, path.size() - 2) + number;
    }
    return {};
}
