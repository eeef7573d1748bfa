/*
 * Lists the members of a RAR 1.5 to 4 archive by hopping from block header to block header without
 * reading any packed data. Next keeps its position, a block count and its final step in members
 * across calls: each call yields one file header, and once the walk ends, breaks or reaches a
 * bound, every later call returns that same step. ReadFileHeader checks a header's CRC and decodes
 * its fields and name.
 */
#include "platform/Rar4HeaderWalk.h"

#include "platform/ArchiveMemberNames.h"
#include "platform/LittleEndian.h"
#include "platform/PlatformFile.h"
#include "platform/Rar4Blocks.h"
#include "platform/Utf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr uint32_t kFileFixed = 32;   // the file header up to its name
// This counts blocks over the walk's whole life, so a long chain of tiny blocks cannot keep it
// running without end.
constexpr int kMaxBlocks = 1 << 20;
constexpr size_t kMaxNameUnits = 65536;

constexpr uint8_t kHostUnix = 3;
constexpr uint32_t kDosReadOnly = 0x01;
constexpr uint32_t kFolderMode = S_IFDIR | 0755;
constexpr uint32_t kFileMode = S_IFREG | 0644;
constexpr uint32_t kReadOnlyFileMode = S_IFREG | 0444;

// Offsets inside a file header.
constexpr size_t kPackedAt = 7;
constexpr size_t kUnpackedAt = 11;
constexpr size_t kHostAt = 15;
constexpr size_t kCrcAt = 16;
constexpr size_t kTimeAt = 20;
constexpr size_t kNameSizeAt = 26;
constexpr size_t kAttributesAt = 28;
constexpr size_t kHighPackedAt = 32;
constexpr size_t kHighUnpackedAt = 36;
constexpr size_t kHighSizesLength = 8;

// This is the reflected CRC-32 with polynomial 0xEDB88320, its table built once on first use; file
// headers keep only its low 16 bits.
uint32_t Crc32(const uint8_t* data, size_t length)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int k = 0; k < 8; ++k)
                r = (r & 1) != 0 ? (r >> 1) ^ 0xEDB88320u : r >> 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A name flagged as Unicode is either UTF-8 throughout (newer packers) or
// its plain form, a zero, and the compressed UTF-16 form.
std::u16string UnicodeName(const std::string& raw)
{
    const size_t zero = raw.find('\0');
    if (zero == std::string::npos)
        return FromUtf8(raw);
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data());
    return DecodeRarUnicodeName(bytes, zero, bytes + zero + 1, raw.size() - zero - 1);
}

}  // namespace

// The first encoded byte is the high byte that ops 1 and 3 use. After it, each flags byte holds
// four 2-bit ops, read from its top bits down: 0 gives a byte as is, 1 puts the byte under the
// high byte, 2 gives a little-endian unit, and 3 copies a run from the plain form. A truncated op
// ends the name with what was decoded so far.
std::u16string DecodeRarUnicodeName(const uint8_t* plain, size_t plainLength, const uint8_t* encoded, size_t encodedLength)
{
    std::u16string out;
    if (encodedLength == 0)
        return out;
    const auto high = char16_t(encoded[0] << 8);
    size_t at = 1;
    uint8_t flags = 0;
    int flagBits = 0;
    while (at < encodedLength && out.size() < kMaxNameUnits) {
        if (flagBits == 0) {
            flags = encoded[at++];
            flagBits = 8;
            if (at == encodedLength)
                break;
        }
        flagBits -= 2;
        switch ((flags >> flagBits) & 3) {
        case 0: out.push_back(char16_t(encoded[at++])); break;
        case 1: out.push_back(char16_t(high | encoded[at++])); break;
        case 2:
            if (at + 1 >= encodedLength)
                return out;
            out.push_back(char16_t(Le16(encoded + at)));
            at += 2;
            break;
        default: {
            // A run taken from the plain form, its bytes shifted by a
            // correction into the high byte's page.
            uint32_t run = encoded[at++];
            const bool corrected = (run & 0x80) != 0;
            uint8_t correction = 0;
            if (corrected) {
                if (at == encodedLength)
                    return out;
                correction = encoded[at++];
            }
            // The run is the low seven bits plus 2. Example: 0x81 with correction 0x10 and high
            // byte 0x04 turns plain 61 62 63 into 0x0471 0x0472 0x0473, and the sum wraps within a
            // byte. Indexing by out.size() stops the copy at plainLength.
            for (run = (run & 0x7F) + 2; run > 0 && out.size() < plainLength; --run) {
                const uint8_t b = plain[out.size()];
                out.push_back(corrected ? char16_t(high | uint8_t(b + correction)) : char16_t(b));
            }
            break;
        }
        }
    }
    return out;
}

bool Rar4FileHeader::IsFolder() const
{
    // A folder only when all three bits of 0x00E0 are set; any other value of those bits is a
    // file.
    return (flags & Rar4Blocks::kFileFolderBits) == Rar4Blocks::kFileFolderBits;
}

bool Rar4FileHeader::IsEncrypted() const
{
    return (flags & Rar4Blocks::kFileEncrypted) != 0;
}

bool Rar4FileHeader::IsLink() const
{
    return host == kHostUnix && (attributes & S_IFMT) == S_IFLNK;
}

uint32_t Rar4FileHeader::Mode() const
{
    // A Unix host stores a full st_mode, and one with no type bits counts as a regular file. Other
    // hosts store DOS attributes, so a fixed mode is chosen, read-only when bit 0x01 is set.
    if (host == kHostUnix)
        return (attributes & S_IFMT) != 0 ? attributes : attributes | S_IFREG;
    if (IsFolder())
        return kFolderMode;
    return (attributes & kDosReadOnly) != 0 ? kReadOnlyFileMode : kFileMode;
}

Rar4HeaderWalk::Rar4HeaderWalk(const std::u16string& path, int64_t start)
    : handle_(PlatformOpenFile(path, false)), position_(start)
{
    // The size is taken once. A failed open leaves it at 0, so every ReadAt fails and the first
    // Next ends the walk.
    size_ = handle_ == kInvalidFileHandle ? 0 : PlatformFileSize(handle_);
}

Rar4HeaderWalk::~Rar4HeaderWalk()
{
    PlatformCloseFile(handle_);
}

bool Rar4HeaderWalk::ReadAt(int64_t position, void* buffer, size_t length) const
{
    // The check is written as length > size_ - position so that it cannot overflow; a zero-length
    // read inside the file succeeds without any call.
    if (handle_ == kInvalidFileHandle || position < 0 || position > size_ || int64_t(length) > size_ - position)
        return false;
    return length == 0 || PlatformReadAt(handle_, buffer, length, position);
}

Rar4HeaderWalk::Step Rar4HeaderWalk::Next(Rar4FileHeader& header)
{
    while (!finished_) {
        uint8_t base[Rar4Blocks::kBaseHeader + 4];
        if (++blocks_ > kMaxBlocks || !ReadAt(position_, base, Rar4Blocks::kBaseHeader)) {
            finished_ = true;  // cut off: the archive simply ends here
            last_ = Step::End;
            break;
        }
        const uint8_t type = base[2];
        const uint16_t flags = Le16(base + 3);
        const uint32_t size = Le16(base + 5);
        // A size smaller than the base header cannot be a block, and a size of 0 would keep the
        // walk on the same spot.
        if (size < Rar4Blocks::kBaseHeader) {
            finished_ = true;
            last_ = Step::Damaged;
            break;
        }
        if (type == Rar4Blocks::kEnd) {
            finished_ = true;
            last_ = Step::End;
            break;
        }
        if (type == Rar4Blocks::kFile) {
            const Step step = ReadFileHeader(flags, size, header);
            if (step != Step::Header) {
                finished_ = true;
                last_ = step;
                break;
            }
            // Data cut off by the end of the file leaves the member listed
            // and the walk at its end.
            const uint64_t rest = uint64_t(size_ - position_);
            // The sum is taken in 64 bits unsigned, so a huge packed size cannot overflow.
            // Example: with 100 bytes left, a 50-byte header and 60 packed bytes run past the end,
            // so the position jumps to the end and the next call returns End.
            position_ = uint64_t(size) + header.packedSize >= rest ? size_ : position_ + int64_t(size) + int64_t(header.packedSize);
            return Step::Header;
        }
        int64_t data = 0;
        // Other blocks skip data only when the long-block flag says a 32-bit data size follows the
        // base header; if that word is missing, the walk ends.
        if ((flags & Rar4Blocks::kLongBlock) != 0) {
            if (!ReadAt(position_ + Rar4Blocks::kBaseHeader, base + Rar4Blocks::kBaseHeader, 4)) {
                finished_ = true;
                last_ = Step::End;
                break;
            }
            data = Le32(base + Rar4Blocks::kBaseHeader);
        }
        position_ = std::min(size_, position_ + int64_t(size) + data);
    }
    return last_;
}

Rar4HeaderWalk::Step Rar4HeaderWalk::ReadFileHeader(uint16_t flags, uint32_t size, Rar4FileHeader& header)
{
    std::vector<uint8_t> bytes(size);
    if (!ReadAt(position_, bytes.data(), size))
        return Step::End;
    // The CRC covers the header from byte 2 on, which leaves out its own two bytes.
    if (size < kFileFixed || uint16_t(Crc32(&bytes[2], size - 2)) != Le16(bytes.data()))
        return Step::Damaged;
    const bool large = (flags & Rar4Blocks::kFileLargeSizes) != 0;
    const size_t nameAt = kFileFixed + (large ? kHighSizesLength : 0);
    const size_t nameSize = Le16(&bytes[kNameSizeAt]);
    // With the large-size flag the name starts at 40, so a 32 to 39 byte header fails here before
    // the high sizes are read.
    if (nameAt + nameSize > size)
        return Step::Damaged;
    // The header is reset first so that no field of an earlier member survives.
    header = Rar4FileHeader();
    header.offset = position_;
    header.flags = flags;
    header.packedSize = Le32(&bytes[kPackedAt]);
    header.unpackedSize = Le32(&bytes[kUnpackedAt]);
    if (large) {
        header.packedSize |= uint64_t(Le32(&bytes[kHighPackedAt])) << 32;
        header.unpackedSize |= uint64_t(Le32(&bytes[kHighUnpackedAt])) << 32;
    }
    header.host = bytes[kHostAt];
    header.crc = Le32(&bytes[kCrcAt]);
    header.dosTime = Le32(&bytes[kTimeAt]);
    header.attributes = Le32(&bytes[kAttributesAt]);
    const std::string raw(reinterpret_cast<const char*>(&bytes[nameAt]), nameSize);
    header.name = (flags & Rar4Blocks::kFileUnicodeName) != 0 ? UnicodeName(raw) : DecodeArchiveMemberName(raw);
    return Step::Header;
}
