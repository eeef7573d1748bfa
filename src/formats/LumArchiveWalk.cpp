/*
 * Implements the member walk shared by the LZH, HA and ARJ readers, on top of each format's
 * FirstHeader, ReadHeader, CanDecode and Decode. OpenArchive finds the first header. EnsureHeader
 * then reads each header at most once and drives a small state machine that ReadEntry, SkipEntry
 * and ExtractEntry all share. Each member, whether extracted, refused or failed, is passed by
 * jumping to the end of its packed data. ExtractEntry checks the member first, then writes it
 * through a LumMemberOutput that verifies size and CRC, and discards the file when that check
 * fails.
 */
#include "formats/LumArchiveWalk.h"

#include "formats/LumBitReader.h"
#include "platform/ArchiveMemberNames.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

// Handed to archive_.Attach together with kClusterCount.
constexpr int kClusterBits = 16;
constexpr int kClusterCount = 3;
// Stored members are copied in pieces of at most this many bytes.
constexpr size_t kCopyPiece = 65536;

// True when anything (a file, a folder, a link, even a dangling one)
// already sits at the path; such a path is never written through.
bool PathTaken(const std::u16string& path)
{
    const std::string native = NativePath(path);
    // lstat does not follow links, so a dangling link still counts as taken. An empty native path
    // counts as free.
    struct stat st {};
    return !native.empty() && ::lstat(native.c_str(), &st) == 0;
}

}  // namespace

LumStatus LumArchiveWalk::CanDecode(const Member&) const
{
    return LumStatus::Success();
}

LumStatus LumArchiveWalk::OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder)
{
    // Closing first clears any state and damage left over from an earlier archive.
    CloseArchive();
    destination_ = WithTrailingSeparator(destinationFolder);
    const FileHandle handle = WideOpenFile(archivePath, false);
    if (handle == kInvalidFileHandle)
        return Fail(FailureKind::Io, "the archive cannot be opened: " + ToUtf8(archivePath));
    archive_.Attach(handle, kClusterBits, kClusterCount);
    try {
        LumResult<int64_t> first = FirstHeader(archive_);
        if (!first) {
            CloseArchive();
            return first.Failure();
        }
        // next_ is where EnsureHeader reads the first member header.
        next_ = first.Value();
    } catch (const IoFailure& failure) {
        CloseArchive();
        return Fail(FailureKind::Io, failure.what());
    }
    state_ = State::NoHeader;
    return LumStatus::Success();
}

void LumArchiveWalk::CloseArchive()
{
    Shut(State::Ended);
    // Clearing damage_ makes a later ReadEntry on a closed walk report the end instead of old
    // damage.
    damage_ = LumFailure();
}

void LumArchiveWalk::Shut(State state)
{
    try {
        archive_.Close();
    } catch (const IoFailure&) {
        // Nothing was written through the archive; there is nothing to lose.
    }
    state_ = state;
}

LumResult<LumArchiveWalk::HeaderFound> LumArchiveWalk::EnsureHeader()
{
    // A header is read only while none is pending, so repeated calls return the same member, or
    // the same end or damage.
    switch (state_) {
    case State::HeaderRead: return HeaderFound::Member;
    case State::Ended: return HeaderFound::End;
    case State::Damaged: return damage_;
    case State::NoHeader: break;
    }
    member_ = Member();
    // Starts as End so that an IoFailure thrown by ReadHeader leaves the archive ended rather than
    // damaged.
    LumResult<HeaderFound> found = HeaderFound::End;
    try {
        found = ReadHeader(archive_, next_, member_);
    } catch (const IoFailure&) {
        // A read the file system refuses ends the archive like its end.
    }
    if (!found) {
        damage_ = found.Failure();
        Shut(State::Damaged);
    } else if (found.Value() == HeaderFound::End) {
        Shut(State::Ended);
    } else {
        state_ = State::HeaderRead;
    }
    return found;
}

LumEntryResult LumArchiveWalk::ReadEntry()
{
    const LumResult<HeaderFound> found = EnsureHeader();
    if (!found)
        return found.Failure();
    if (found.Value() == HeaderFound::End)
        return NoMoreMembers();
    return std::optional<LumArchiveEntry>(member_.entry);
}

// The header told where the member's data ends, so the walk goes on from
// there whatever became of the member.
void LumArchiveWalk::PassMember()
{
    // Worked example: dataStart 100 and packedSize 40 put the next header at 140, whatever the
    // header's own size was.
    next_ = member_.dataStart + int64_t(member_.entry.packedSize);
    state_ = State::NoHeader;
}

void LumArchiveWalk::SkipEntry()
{
    const LumResult<HeaderFound> found = EnsureHeader();
    // At the end of the archive, or after damage, SkipEntry changes nothing.
    if (found && found.Value() == HeaderFound::Member)
        PassMember();
}

LumStatus LumArchiveWalk::Extractable(const std::u16string& bareName) const
{
    const LumArchiveEntry& entry = member_.entry;
    if (entry.kind == LumArchiveEntryKind::Folder)
        return Fail(FailureKind::Unsupported, "a folder entry carries no file");
    if (entry.kind == LumArchiveEntryKind::Special)
        return Fail(FailureKind::Unsupported, "a link or special entry carries no file");
    // Folder and special entries are reported before the method, and the method before the name
    // and the size.
    if (LumStatus decodable = CanDecode(member_); !decodable)
        return decodable;
    if (bareName.empty())
        return Fail(FailureKind::Damaged, "the member's name cannot become a file name: " + ToUtf8(entry.name));
    if (entry.size > MemberSizeLimit())
        return Fail(FailureKind::TooLarge, "the member is larger than the limit (" + std::to_string(entry.size)
                + " bytes)");
    return LumStatus::Success();
}

LumResult<std::u16string> LumArchiveWalk::ExtractEntry()
{
    const LumResult<HeaderFound> found = EnsureHeader();
    if (!found)
        return found.Failure();
    if (found.Value() == HeaderFound::End)
        return Fail(FailureKind::Damaged, "the archive has no member left to extract");
    const std::u16string bare = ArchiveMemberBareName(member_.entry.name);
    if (LumStatus usable = Extractable(bare); !usable) {
        // A refused member is still passed, so the members after it stay reachable.
        PassMember();
        return usable.Failure();
    }
    const std::u16string path = destination_ + bare;
    if (PathTaken(path)) {
        PassMember();
        return Fail(FailureKind::Io, "something is already at " + ToUtf8(path) + "; it is left as it is");
    }
    LumMemberOutput out(member_.check, member_.entry.size);
    if (!out.Create(path)) {
        // A folder that takes no files takes none of the members after
        // this one either.
        Shut(State::Ended);
        return Fail(FailureKind::Io, "the file cannot be created: " + ToUtf8(path));
    }
    LumStatus written = LumStatus::Success();
    try {
        written = WriteData(out);
        if (written)
            written = out.Finish(member_.storedCrc);
    } catch (const IoFailure& failure) {
        written = Fail(FailureKind::Io, failure.what());
    }
    // The walk moves on even when writing failed, because the header fixes where the member ends.
    PassMember();
    if (!written) {
        out.Discard();
        return written.Failure();
    }
    return path;
}

LumStatus LumArchiveWalk::WriteData(LumMemberOutput& out)
{
    const LumArchiveEntry& entry = member_.entry;
    // Truncated data is caught before any decoding or copying starts.
    if (member_.dataStart + int64_t(entry.packedSize) > archive_.Size())
        return Fail(FailureKind::Damaged, "the member's data is cut off by the end of the archive");
    // An empty member reads no data, but Finish still checks the output against the stored CRC.
    if (entry.size == 0)
        return LumStatus::Success();
    if (!member_.stored) {
        LumBitReader in(archive_, member_.dataStart, entry.packedSize);
        return Decode(member_, in, out);
    }
    std::vector<uint8_t> piece(std::min<size_t>(kCopyPiece, entry.size));
    // Only min(packedSize, size) bytes are copied. With packed 10 and size 12, 10 bytes are
    // written, and Finish compares the output against the declared size.
    uint64_t left = std::min(entry.packedSize, entry.size);
    int64_t at = member_.dataStart;
    while (left > 0) {
        const auto n = size_t(std::min<uint64_t>(left, piece.size()));
        archive_.Read(piece.data(), uint32_t(n), at);
        out.Write(piece.data(), n);
        at += int64_t(n);
        left -= n;
    }
    return LumStatus::Success();
}
