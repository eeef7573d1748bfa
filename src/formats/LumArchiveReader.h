#pragma once
// The contract every archive reader offers to the archive front-end. The
// front-end lists an archive in one pass (OpenArchive, then ReadEntry and
// SkipEntry until ReadEntry gives an empty name, then CloseArchive) and
// extracts in a second pass, walking the same members again and calling
// ExtractEntry or SkipEntry for each.
//
// Members are written flat into the destination folder under their bare
// name (the part after the last '\', '/' or ':'). A bare name that is empty,
// "." or "..", or that holds a control character, yields no file, so nothing
// a stranger puts into an archive can write outside that folder.
#include "formats/LumArchiveEntry.h"

#include <cstdint>
#include <limits>
#include <string>

class LumArchiveReader {
public:
    virtual ~LumArchiveReader() = default;

    // Opens the archive and positions before its first member. A
    // destination without a trailing separator gets one. A file that cannot
    // be opened still gives true, with the reader closed, so that its
    // listing is simply empty; false means the archive was found damaged
    // while setting up.
    virtual bool OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder) = 0;

    // Reads the header of the member at the current position, unless one is
    // pending, and returns its name (also in entry.name). An empty name means
    // there are no more members or the archive cannot be read further; the
    // reader is then closed. Calling it again without SkipEntry or
    // ExtractEntry returns the same member.
    virtual std::u16string ReadEntry(LumArchiveEntry& entry) = 0;

    // Passes over the current member, reading its header first if needed.
    virtual void SkipEntry() = 0;

    // Writes the current member into the destination folder and moves past
    // it. Returns the full path of the file written, or an empty path (or
    // the path of a file that does not exist) when nothing usable was
    // written: a folder entry, an unsupported or damaged member, a CRC
    // mismatch.
    virtual std::u16string ExtractEntry() = 0;

    // Closes the archive file; harmless when nothing is open.
    virtual void CloseArchive() = 0;

    // Members whose declared uncompressed size is above the limit yield no
    // file. The default accepts every size a header can declare; the fuzz
    // targets lower it so that a forged size cannot fill the disk.
    void SetMemberSizeLimit(uint64_t limit) { memberSizeLimit_ = limit; }
    uint64_t MemberSizeLimit() const { return memberSizeLimit_; }

private:
    uint64_t memberSizeLimit_ = std::numeric_limits<uint32_t>::max();
};
