#include "formats/LumLZH.h"

#include "formats/LumBitReader.h"
#include "formats/LumMemberName.h"
#include "formats/LumMemberOutput.h"
#include "platform/SystemCodePage.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kClusterBits = 16;
constexpr int kClusterCount = 3;
constexpr LumLzssHuffmanDecoder::Layout kLayout{14, 4, 16384};
constexpr size_t kCopyPiece = 16384;

// Offsets inside a level-0 header.
constexpr size_t kMethodAt = 2;
constexpr size_t kPackedSizeAt = 7;
constexpr size_t kSizeAt = 11;
constexpr size_t kAttributeAt = 19;
constexpr size_t kLevelAt = 20;
constexpr size_t kNameLengthAt = 21;
constexpr size_t kNameAt = 22;
constexpr size_t kFixedPart = 24;  // everything but the name, CRC included

uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Level-0 names use '\' between folders; LHa for UNIX writes 0xFF there,
// and other packers '/'. All three become '\'.
std::u16string DecodeMemberName(std::string raw)
{
    for (char& c : raw) {
        if (c == '/' || uint8_t(c) == 0xFF)
            c = '\\';
    }
    return OemToUnicode(raw);
}

}  // namespace

LumLZH::LumLZH() : decoder_(kLayout)
{
}

bool LumLZH::OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder)
{
    CloseArchive();
    destination_ = WithTrailingSeparator(destinationFolder);
    try {
        const FileHandle handle = WideOpenFile(archivePath, false);
        if (handle == kInvalidFileHandle)
            return true;  // an empty listing, not a damaged archive
        archive_.Attach(handle, kClusterBits, kClusterCount);
        position_ = 0;
        state_ = HeaderState::None;
        return true;
    } catch (const IoFailure&) {
        CloseArchive();
        return false;
    }
}

void LumLZH::CloseArchive()
{
    try {
        archive_.Close();
    } catch (const IoFailure&) {
        // Nothing was written through the archive; there is nothing to lose.
    }
    state_ = HeaderState::Closed;
}

bool LumLZH::ReadHeader()
{
    const int64_t p = position_;
    const int64_t size = archive_.Size();
    if (p < 0 || p + 1 >= size)
        return false;
    std::array<uint8_t, 257> header{};
    archive_.Read(header.data(), 1, p);
    const size_t h = header[0];
    const size_t length = h + 2;
    if (p + int64_t(length) >= size || length < kFixedPart)
        return false;
    archive_.Read(header.data(), uint32_t(length), p);
    uint8_t sum = 0;
    for (size_t i = 2; i < length; ++i)
        sum = uint8_t(sum + header[i]);
    if (sum != header[1])
        return false;
    const uint8_t digit = header[kMethodAt + 3];
    if (header[kMethodAt] != '-' || header[kMethodAt + 1] != 'l' || header[kMethodAt + 2] != 'h'
        || header[kMethodAt + 4] != '-' || (digit != '0' && digit != '4' && digit != '5'))
        return false;
    // Headers of level 1 and 2 carry their name and sizes elsewhere; read as
    // level 0 they would point into the middle of their own extensions.
    if (header[kLevelAt] != 0)
        return false;
    const size_t nameLength = header[kNameLengthAt];
    if (kFixedPart + nameLength > length)
        return false;
    methodDigit_ = digit - '0';
    packedSize_ = U32At(&header[kPackedSizeAt]);
    entry_ = LumArchiveEntry{};
    entry_.size = U32At(&header[kSizeAt]);
    entry_.packedSize = packedSize_;
    entry_.attributes = header[kAttributeAt];
    entry_.method.assign(reinterpret_cast<const char*>(&header[kMethodAt]), 5);
    entry_.name = DecodeMemberName(std::string(reinterpret_cast<const char*>(&header[kNameAt]), nameLength));
    storedCrc_ = uint16_t(header[kNameAt + nameLength] | (header[kNameAt + nameLength + 1] << 8));
    position_ = p + int64_t(length);
    dataEnd_ = position_ + int64_t(packedSize_);
    state_ = HeaderState::Read;
    return true;
}

bool LumLZH::EnsureHeader()
{
    if (state_ == HeaderState::Read)
        return true;
    if (state_ == HeaderState::Closed)
        return false;
    try {
        if (ReadHeader())
            return true;
    } catch (const IoFailure&) {
        // A read that fails ends the archive like a bad header.
    }
    CloseArchive();
    return false;
}

std::u16string LumLZH::ReadEntry(LumArchiveEntry& entry)
{
    if (!EnsureHeader()) {
        entry = LumArchiveEntry{};
        return {};
    }
    entry = entry_;
    return entry_.name;
}

void LumLZH::PassMember()
{
    position_ = dataEnd_;
    state_ = HeaderState::None;
}

void LumLZH::SkipEntry()
{
    if (EnsureHeader())
        PassMember();
}

bool LumLZH::WriteData(LumMemberOutput& out)
{
    // A member whose data runs past the end of the file was cut short; it
    // cannot come out whole.
    if (dataEnd_ > archive_.Size())
        return false;
    if (methodDigit_ == 0) {
        std::vector<uint8_t> piece(kCopyPiece);
        uint64_t left = std::min<uint64_t>(packedSize_, entry_.size);
        int64_t at = position_;
        while (left > 0) {
            const auto n = size_t(std::min<uint64_t>(left, kCopyPiece));
            archive_.Read(piece.data(), uint32_t(n), at);
            out.Write(piece.data(), n);
            at += int64_t(n);
            left -= n;
        }
        return true;
    }
    LumBitReader in(archive_, position_, packedSize_);
    return decoder_.Decode(in, entry_.size, out);
}

std::u16string LumLZH::ExtractEntry()
{
    if (!EnsureHeader())
        return {};
    const std::u16string bare = LumMemberName::SafeBareName(entry_.name);
    if (bare.empty() || entry_.size > MemberSizeLimit()) {
        PassMember();
        return {};
    }
    const std::u16string path = destination_ + bare;
    if (LumMemberName::PathTaken(path)) {
        PassMember();
        return path;
    }
    const auto outcome = LumMemberOutput::Extract(path, LumMemberOutput::Check::Crc16, entry_.size, storedCrc_,
        [this](LumMemberOutput& out) { return WriteData(out); });
    if (outcome == LumMemberOutput::Outcome::NotCreated) {
        CloseArchive();
        return {};
    }
    // The header told where the member ends, so the members after a
    // damaged one stay readable.
    PassMember();
    return outcome == LumMemberOutput::Outcome::Finished ? path : std::u16string();
}
