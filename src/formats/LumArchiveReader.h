#pragma once
// The contract every archive reader offers to the archive front-end. The
// front-end lists an archive in one pass (OpenArchive, then ReadEntry and
// SkipEntry until ReadEntry finds no member, then CloseArchive) and
// extracts in a second pass, walking the same members again and calling
// ExtractEntry or SkipEntry for each.
//
// Members are written flat into the destination folder under their bare
// name (the part after the last '\', '/' or ':'). A bare name that is empty,
// "." or "..", or that holds a control character, yields no file, so nothing
// a stranger puts into an archive can write outside that folder.
#include "formats/LumArchiveEntry.h"
#include "platform/LumResult.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// A member, or nothing when the archive has no more members.
using LumEntryResult = LumResult<std::optional<LumArchiveEntry>>;

class LumArchiveReader {
public:
    virtual ~LumArchiveReader() = default;

    // Opens the archive and positions before its first member. A
    // destination without a trailing separator gets one. Fails when the
    // file cannot be opened (Io) or holds no archive of the format
    // (Damaged, Unsupported); the reader is then closed and its listing
    // empty.
    [[nodiscard]] virtual LumStatus OpenArchive(const std::u16string& archivePath,
        const std::u16string& destinationFolder) = 0;

    // The member at the current position, its header read unless one is
    // pending; calling it again without SkipEntry or ExtractEntry gives the
    // same member. Nothing when the archive ends: at its end, or where the
    // format's own rules end it (a header that fails its tests in an LZH
    // or ARJ archive, a header cut off by the end of the file, a RAR header
    // the library cannot read, which the RAR reader reports itself). A
    // failure is damage that must not pass in silence (a member header of
    // an unknown HA version); the import run ends on it. Either way the
    // reader is closed.
    [[nodiscard]] virtual LumEntryResult ReadEntry() = 0;

    // Passes over the current member, reading its header first if needed.
    virtual void SkipEntry() = 0;

    // Writes the current member into the destination folder and moves past
    // it. Gives the full path of the file written, which then holds exactly
    // the member's data. Fails, and writes nothing, for a folder or special
    // entry, a name that must not become a file, a member above the size
    // limit, a method or variant the reader lacks, encryption, damage (a CRC
    // or length that differs from the header), a path already taken by
    // something else, or a file that cannot be created or written.
    [[nodiscard]] virtual LumResult<std::u16string> ExtractEntry() = 0;

    // Closes the archive file; harmless when nothing is open.
    virtual void CloseArchive() = 0;

    // Members whose declared uncompressed size is above the limit yield no
    // file. The default accepts every size a header can declare; the fuzz
    // targets lower it so that a forged size cannot fill the disk.
    void SetMemberSizeLimit(uint64_t limit) { memberSizeLimit_ = limit; }
    [[nodiscard]] uint64_t MemberSizeLimit() const { return memberSizeLimit_; }

protected:
    // The result of ReadEntry at the end of the archive.
    [[nodiscard]] static LumEntryResult NoMoreMembers() { return std::optional<LumArchiveEntry>(); }

private:
    uint64_t memberSizeLimit_ = std::numeric_limits<uint32_t>::max();
};
