#include "formats/LumArj.h"

#include "formats/LumBitReader.h"
#include "formats/LumCrc32.h"
#include "formats/LumMemberName.h"
#include "formats/LumMemberOutput.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>

namespace {

constexpr int kClusterBits = 16;
constexpr int kClusterCount = 3;
constexpr LumLzssHuffmanDecoder::Layout kLayout{17, 5, 26624};
constexpr uint8_t kIdLow = 0x60;
constexpr uint8_t kIdHigh = 0xEA;
constexpr uint32_t kMaxHeaderSize = 2600;
constexpr int64_t kMinSearchLimit = 25000;
constexpr size_t kSearchStep = 65536;
constexpr size_t kCopyPiece = 4096;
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
constexpr uint8_t kMaxMethod = 4;
constexpr uint8_t kBinaryFile = 0;
constexpr uint8_t kTextFile = 1;
constexpr uint8_t kFolder = 3;

uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t U16At(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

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

void LumArj::CloseArchive()
{
    try {
        archive_.Close();
    } catch (const IoFailure&) {
        // Nothing was written through the archive; there is nothing to lose.
    }
    state_ = HeaderState::Closed;
}

// The first offset where a header id is followed by a size of at most 2600
// and a basic header whose CRC-32 matches; -1 when there is none. The whole
// file is searched, so that a self-extracting program of any length in
// front of the archive is passed over.
int64_t LumArj::FindArchiveStart()
{
    const int64_t size = archive_.Size();
    const int64_t limit = std::min(std::max(size - 2, kMinSearchLimit), size - 3);
    std::vector<uint8_t> buffer;
    for (int64_t base = 0; base < limit; base += int64_t(kSearchStep)) {
        const auto want = size_t(std::min<int64_t>(int64_t(kSearchStep + kMaxHeaderSize + 8), size - base));
        buffer.resize(want);
        archive_.Read(buffer.data(), uint32_t(want), base);
        const auto end = size_t(std::min<int64_t>(int64_t(kSearchStep), limit - base));
        for (size_t i = 0; i < end; ++i) {
            if (buffer[i] != kIdLow || buffer[i + 1] != kIdHigh)
                continue;
            const uint32_t s = U16At(&buffer[i + 2]);
            if (s > kMaxHeaderSize || i + 8 + s > want)
                continue;
            if (LumCrc32::Of(&buffer[i + 4], s) == U32At(&buffer[i + 4 + s]))
                return base + int64_t(i);
        }
    }
    return -1;
}

bool LumArj::SkipExtendedHeaders()
{
    const int64_t size = archive_.Size();
    while (true) {
        if (position_ + 2 > size)
            return false;
        uint8_t word[2];
        archive_.Read(word, 2, position_);
        position_ += 2;
        const uint16_t n = U16At(word);
        if (n == 0)
            return true;
        position_ += int64_t(n) + 4;
    }
}

LumArj::HeaderResult LumArj::ReadHeader()
{
    const int64_t size = archive_.Size();
    if (position_ < 0 || position_ + 4 > size)
        return HeaderResult::Bad;
    uint8_t start[4];
    archive_.Read(start, 4, position_);
    if (start[0] != kIdLow || start[1] != kIdHigh)
        return HeaderResult::Bad;
    const uint32_t s = U16At(&start[2]);
    if (s == 0)
        return HeaderResult::End;
    if (s > kMaxHeaderSize || position_ + 8 + int64_t(s) > size)
        return HeaderResult::Bad;
    header_.resize(s + 4);
    archive_.Read(header_.data(), uint32_t(s + 4), position_ + 4);
    if (LumCrc32::Of(header_.data(), s) != U32At(&header_[s]))
        return HeaderResult::Bad;
    header_.resize(s);
    const size_t first = header_[0];
    if (s < kFixedFields || first > s)
        return HeaderResult::Bad;
    const uint32_t packed = U32At(&header_[kPackedSizeAt]);
    const uint32_t original = U32At(&header_[kSizeAt]);
    if (int32_t(packed) < 0 || int32_t(original) < 0)
        return HeaderResult::Bad;
    minVersion_ = header_[kMinVersionAt];
    flags_ = header_[kFlagsAt];
    method_ = header_[kMethodAt];
    fileType_ = header_[kFileTypeAt];
    storedCrc_ = U32At(&header_[kCrcAt]);
    size_t nameEnd = 0;
    std::string name = StringAt(header_, first, kNameMax, nameEnd);
    if ((flags_ & kSlashFlag) != 0)
        std::replace(name.begin(), name.end(), '/', '\\');
    entry_ = LumArchiveEntry{};
    entry_.name = header_[kHostAt] == kHostMsDos ? OemToUnicode(name) : ForeignHostName(name);
    entry_.size = original;
    entry_.packedSize = packed;
    entry_.attributes = U16At(&header_[kModeAt]);
    entry_.method = std::to_string(method_);
    entry_.kind = fileType_ == kFolder ? LumArchiveEntryKind::Folder
        : (fileType_ == kBinaryFile || fileType_ == kTextFile) ? LumArchiveEntryKind::File
                                                                : LumArchiveEntryKind::Special;
    position_ += 8 + int64_t(s);
    return SkipExtendedHeaders() ? HeaderResult::Member : HeaderResult::Bad;
}

bool LumArj::OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder)
{
    CloseArchive();
    destination_ = WithTrailingSeparator(destinationFolder);
    try {
        const FileHandle handle = WideOpenFile(archivePath, false);
        if (handle == kInvalidFileHandle)
            return true;  // an empty listing, not a damaged archive
        archive_.Attach(handle, kClusterBits, kClusterCount);
        position_ = FindArchiveStart();
        // The main header describes the archive, not a member.
        if (position_ < 0 || ReadHeader() != HeaderResult::Member) {
            CloseArchive();
            return false;
        }
        state_ = HeaderState::None;
        return true;
    } catch (const IoFailure&) {
        CloseArchive();
        return false;
    }
}

bool LumArj::EnsureHeader()
{
    if (state_ == HeaderState::Read)
        return true;
    if (state_ == HeaderState::Closed)
        return false;
    try {
        if (ReadHeader() == HeaderResult::Member) {
            state_ = HeaderState::Read;
            return true;
        }
    } catch (const IoFailure&) {
        // A read that fails ends the archive like a bad header.
    }
    CloseArchive();
    return false;
}

std::u16string LumArj::ReadEntry(LumArchiveEntry& entry)
{
    if (!EnsureHeader()) {
        entry = LumArchiveEntry{};
        return {};
    }
    entry = entry_;
    return entry_.name;
}

void LumArj::PassMember()
{
    position_ += int64_t(entry_.packedSize);
    state_ = HeaderState::None;
}

void LumArj::SkipEntry()
{
    if (EnsureHeader())
        PassMember();
}

bool LumArj::CanExtract() const
{
    return minVersion_ <= kMaxMinVersion && (flags_ & kGarbledFlag) == 0 && method_ <= kMaxMethod
        && (fileType_ == kBinaryFile || fileType_ == kTextFile);
}

bool LumArj::WriteData(LumMemberOutput& out)
{
    // A member whose data runs past the end of the file was cut short; it
    // cannot come out whole.
    if (position_ + int64_t(entry_.packedSize) > archive_.Size())
        return false;
    if (method_ == 0) {
        std::vector<uint8_t> piece(kCopyPiece);
        uint64_t left = std::min(entry_.packedSize, entry_.size);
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
    if (method_ == kMaxMethod)
        return fastDecoder_.Decode(in, entry_.size, out);
    return huffmanDecoder_.Decode(in, entry_.size, out);
}

std::u16string LumArj::ExtractEntry()
{
    if (!EnsureHeader())
        return {};
    const std::u16string bare = LumMemberName::SafeBareName(entry_.name);
    if (bare.empty() || entry_.size > MemberSizeLimit()) {
        PassMember();
        return {};
    }
    const std::u16string path = destination_ + bare;
    if (!CanExtract() || LumMemberName::PathTaken(path)) {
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
