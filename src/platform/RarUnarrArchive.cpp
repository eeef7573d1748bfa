#include "platform/RarUnarrArchive.h"

#include "platform/ArchiveMemberNames.h"
#include "platform/PlatformFile.h"
#include "platform/RarVolumeScan.h"

#include <unarr.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kPiece = 64 * 1024;
constexpr int64_t kRar4SignatureLength = 7;
constexpr int kAnswerGiveUp = -1;
// ar_parse_entry steps over folders by itself; this many steps find any
// member that follows the last one unarr stood on.
constexpr int kMaxParseSteps = 1 << 20;

void CopyName(char16_t* target, size_t capacity, std::u16string_view text)
{
    const size_t length = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), length, target);
    target[length] = u'\0';
}

}  // namespace

RarUnarrArchive::RarUnarrArchive(const std::u16string& path, int64_t firstHeader)
    : path_(path), walk_(path, firstHeader)
{
}

RarUnarrArchive::~RarUnarrArchive()
{
    if (archive_ != nullptr)
        ar_close_archive(archive_);
    if (stream_ != nullptr)
        ar_close(stream_);
}

std::unique_ptr<RarArchive> RarUnarrArchive::Open(const std::u16string& path, RarResult& result)
{
    const RarVolumeInfo info = RarVolumeScan::Scan(path);
    std::unique_ptr<RarUnarrArchive> rar(new RarUnarrArchive(path, info.signatureAt + kRar4SignatureLength));
    rar->solid_ = info.solid;
    const std::string native = NativePath(path);
    rar->stream_ = native.empty() ? nullptr : ar_open_file(native.c_str());
    if (rar->stream_ == nullptr) {
        result = RarResult::OpenError;
        return nullptr;
    }
    rar->archive_ = ar_open_rar_archive(rar->stream_);
    if (rar->archive_ == nullptr) {
        result = RarResult::BadArchive;
        return nullptr;
    }
    result = RarResult::Success;
    return rar;
}

void RarUnarrArchive::SetCallback(RarCallback callback, intptr_t userData)
{
    callback_ = callback;
    userData_ = userData;
}

RarResult RarUnarrArchive::ReadHeader(RarHeaderData& header)
{
    header = RarHeaderData{};
    haveMember_ = false;
    switch (walk_.Next(member_)) {
    case Rar4HeaderWalk::Step::End: return RarResult::EndArchive;
    case Rar4HeaderWalk::Step::Damaged: return RarResult::BadData;
    case Rar4HeaderWalk::Step::Header: break;
    }
    haveMember_ = true;
    CopyName(header.archiveName, kRarNameCapacity, path_);
    CopyName(header.fileName, kRarNameCapacity, ListedArchiveMemberName(member_.name));
    header.flags = (member_.IsFolder() ? kRarFolderFlags : 0) | (member_.IsEncrypted() ? kRarEncryptedFlag : 0);
    // A link lists with no size, as no file of any size comes from it; its
    // data (the target's name) still counts in a solid stream.
    const uint64_t listedSize = member_.IsLink() ? 0 : member_.unpackedSize;
    header.unpackSize = uint32_t(listedSize);
    header.unpackSizeHigh = uint32_t(listedSize >> 32);
    header.fileTime = member_.dosTime;
    header.fileAttributes = member_.Mode();
    return RarResult::Success;
}

// Folders carry nothing; links and every other member carry data that, in
// a solid archive, is part of the stream.
bool RarUnarrArchive::CarriesData() const
{
    return !member_.IsFolder() && member_.unpackedSize > 0;
}

RarResult RarUnarrArchive::ProcessFile(RarOperation operation, const std::u16string& destination)
{
    if (!haveMember_)
        return RarResult::BadData;
    haveMember_ = false;
    switch (operation) {
    case RarOperation::Skip:
        // Keeps a solid stream going once it runs; a failure here shows
        // again when a later member is decompressed.
        if (solid_ && streamGoing_ && CarriesData() && !member_.IsEncrypted())
            (void)Extract({}, false);
        return RarResult::Success;
    case RarOperation::Test: return Extract({}, false);
    case RarOperation::Extract: return Extract(destination, true);
    }
    return RarResult::Unknown;
}

RarResult RarUnarrArchive::Extract(const std::u16string& destination, bool write)
{
    if (member_.IsEncrypted())
        return RarResult::BadData;
    // Folders are not made and links never created; a link's data is
    // still decompressed in a solid archive, where it is part of the
    // stream.
    const bool writes = write && !member_.IsFolder() && !member_.IsLink();
    if (!writes && !(solid_ && CarriesData()))
        return RarResult::Success;
    if (!writes)
        return Decompress(nullptr);
    ArchiveOutputFile out;
    if (!out.Create(destination))
        return RarResult::CreateError;
    const RarResult result = Decompress(&out);
    if (result != RarResult::Success)
        return result;
    return out.Finish() ? RarResult::Success : RarResult::CloseError;
}

// Brings unarr to the member whose header was read last.
bool RarUnarrArchive::FindMember()
{
    for (int step = 0; step < kMaxParseSteps; ++step) {
        const bool parsed = ar_entry_get_offset(archive_) < member_.offset && ar_parse_entry(archive_);
        if (!parsed)
            break;
        if (ar_entry_get_offset(archive_) >= member_.offset)
            break;
    }
    if (ar_entry_get_offset(archive_) != member_.offset && !ar_parse_entry_at(archive_, member_.offset))
        return false;
    return ar_entry_get_offset(archive_) == member_.offset && ar_entry_get_size(archive_) == member_.unpackedSize;
}

RarResult RarUnarrArchive::Decompress(ArchiveOutputFile* out)
{
    if (!FindMember())
        return RarResult::BadData;
    streamGoing_ = true;
    std::vector<unsigned char> piece(std::min<uint64_t>(kPiece, std::max<uint64_t>(member_.unpackedSize, 1)));
    uint64_t left = member_.unpackedSize;
    while (left > 0) {
        const auto n = size_t(std::min<uint64_t>(left, piece.size()));
        // unarr checks the member's CRC once its last byte is out.
        if (!ar_entry_uncompress(archive_, piece.data(), n))
            return RarResult::BadData;
        if (out != nullptr && !out->Write(piece.data(), n))
            return RarResult::WriteError;
        if (callback_ != nullptr
            && callback_(RarMessage::ProcessData, userData_, reinterpret_cast<intptr_t>(piece.data()), intptr_t(n))
                == kAnswerGiveUp)
            return RarResult::Unknown;
        left -= n;
    }
    return RarResult::Success;
}
