#include "formats/Lum_HA.h"

#include "formats/LumArchiveFailure.h"
#include "formats/LumBitReader.h"
#include "formats/LumMemberName.h"
#include "formats/LumMemberOutput.h"
#include "platform/SystemCodePage.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kClusterBits = 16;
constexpr int kClusterCount = 3;
constexpr int64_t kFirstHeader = 4;
constexpr uint8_t kVersion = 2;
constexpr uint8_t kStored = 0;
constexpr uint8_t kAsc = 1;
constexpr uint8_t kHsc = 2;
constexpr uint8_t kFolder = 14;
constexpr uint8_t kSpecial = 15;
constexpr size_t kFixedFields = 16;
constexpr size_t kMaxNameBytes = 4096;
constexpr size_t kCopyPiece = 65536;
// HA writes 0xFF between the folders of a stored path.
constexpr char kHaSeparator = char(0xFF);

uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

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

}  // namespace

Lum_HA::Lum_HA() : asc_(std::make_unique<LumHaAscDecoder>()), hsc_(std::make_unique<LumHaHscDecoder>())
{
}

bool Lum_HA::OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder)
{
    CloseArchive();
    destination_ = WithTrailingSeparator(destinationFolder);
    try {
        const FileHandle handle = WideOpenFile(archivePath, false);
        if (handle == kInvalidFileHandle)
            return true;  // an empty listing, not a damaged archive
        archive_.Attach(handle, kClusterBits, kClusterCount);
        position_ = kFirstHeader;
        state_ = HeaderState::None;
        return true;
    } catch (const IoFailure&) {
        CloseArchive();
        return false;
    }
}

void Lum_HA::CloseArchive()
{
    try {
        archive_.Close();
    } catch (const IoFailure&) {
        // Nothing was written through the archive; there is nothing to lose.
    }
    state_ = HeaderState::Closed;
}

bool Lum_HA::ReadHeader()
{
    const int64_t size = archive_.Size();
    if (position_ >= size)
        return false;
    int64_t p = position_;
    uint8_t type = 0;
    archive_.Read(&type, 1, p++);
    const uint8_t version = uint8_t(type >> 4);
    const uint8_t method = uint8_t(type & 0x0F);
    if (version != kVersion || (method > kHsc && method < kFolder))
        throw LumArchiveFailure("damaged HA member header");
    if (p + int64_t(kFixedFields) > size)
        return false;
    uint8_t fields[kFixedFields];
    archive_.Read(fields, uint32_t(kFixedFields), p);
    p += int64_t(kFixedFields);
    std::string path;
    std::string name;
    if (!ReadZString(archive_, p, path) || !ReadZString(archive_, p, name) || p >= size)
        return false;
    uint8_t machineLength = 0;
    archive_.Read(&machineLength, 1, p++);
    p += machineLength;
    std::replace(path.begin(), path.end(), kHaSeparator, '\\');
    std::replace(path.begin(), path.end(), '/', '\\');
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    method_ = method;
    storedCrc_ = U32At(&fields[8]);
    fileName_ = OemToUnicode(name);
    entry_ = LumArchiveEntry{};
    entry_.packedSize = U32At(&fields[0]);
    entry_.size = U32At(&fields[4]);
    entry_.name = path.empty() ? fileName_ : OemToUnicode(path) + u'\\' + fileName_;
    entry_.method = MethodName(method);
    entry_.kind = method == kFolder ? LumArchiveEntryKind::Folder
        : method == kSpecial      ? LumArchiveEntryKind::Special
                                  : LumArchiveEntryKind::File;
    position_ = p;
    dataEnd_ = p + int64_t(entry_.packedSize);
    state_ = HeaderState::Read;
    return true;
}

bool Lum_HA::EnsureHeader()
{
    if (state_ == HeaderState::Read)
        return true;
    if (state_ == HeaderState::Closed)
        return false;
    try {
        if (ReadHeader())
            return true;
    } catch (const IoFailure&) {
        // A read that fails ends the archive like its end.
    } catch (const LumArchiveFailure&) {
        CloseArchive();
        throw;
    }
    CloseArchive();
    return false;
}

std::u16string Lum_HA::ReadEntry(LumArchiveEntry& entry)
{
    if (!EnsureHeader()) {
        entry = LumArchiveEntry{};
        return {};
    }
    entry = entry_;
    return entry_.name;
}

void Lum_HA::PassMember()
{
    position_ = dataEnd_;
    state_ = HeaderState::None;
}

void Lum_HA::SkipEntry()
{
    if (EnsureHeader())
        PassMember();
}

bool Lum_HA::WriteData(LumMemberOutput& out)
{
    // A member whose data runs past the end of the file was cut short; it
    // cannot come out whole.
    if (dataEnd_ > archive_.Size())
        return false;
    if (entry_.size == 0)
        return true;
    if (method_ == kStored) {
        std::vector<uint8_t> piece(kCopyPiece);
        uint64_t left = std::min(entry_.size, entry_.packedSize);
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
    LumBitReader in(archive_, position_, entry_.packedSize);
    return method_ == kAsc ? asc_->Decode(in, entry_.size, out) : hsc_->Decode(in, entry_.size, out);
}

std::u16string Lum_HA::ExtractEntry()
{
    if (!EnsureHeader())
        return {};
    const std::u16string bare = LumMemberName::SafeBareName(fileName_);
    if (method_ == kFolder || method_ == kSpecial || bare.empty() || entry_.size > MemberSizeLimit()) {
        PassMember();
        return {};
    }
    const std::u16string path = destination_ + bare;
    if (LumMemberName::PathTaken(path)) {
        PassMember();
        return path;
    }
    const auto outcome = LumMemberOutput::Extract(path, LumMemberOutput::Check::Crc32, entry_.size, storedCrc_,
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
