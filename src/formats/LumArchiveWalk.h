#pragma once
// The member walk that the LZH, HA and ARJ readers share. Their archives
// are a row of members, each a header followed by its data, read through
// one LumFile. The walk keeps the place in that row: the header of the
// member at hand is read once and kept until the walk moves past the
// member, to where the header says its data ends, so the members after a
// damaged one stay readable. It writes a member under its safe bare name,
// never over anything already at that path; stored data is copied as it
// is and packed data goes through the format's decoder, and the file is
// checked against the header's size and CRC, with no half-written or
// mismatching file left behind.
//
// A format gives only what is its own: where its first member header is,
// how a header reads, whether a member's method can be decoded, and the
// decoders. A new header level is a branch of ReadHeader (which may put
// the data anywhere after the header), a new method a case of CanDecode and
// Decode, a self-extracting stub a search in FirstHeader.
#include "formats/LumArchiveReader.h"
#include "formats/LumMemberOutput.h"
#include "storage/LumFile.h"

#include <cstdint>
#include <string>

class LumBitReader;

class LumArchiveWalk : public LumArchiveReader {
public:
    LumStatus OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder) final;
    LumEntryResult ReadEntry() final;
    void SkipEntry() final;
    LumResult<std::u16string> ExtractEntry() final;
    void CloseArchive() final;

protected:
    // What a header tells the walk about one member.
    struct Member {
        LumArchiveEntry entry;  // as the member list shows it
        int64_t dataStart = 0;  // where the member's data begins
        int method = 0;         // the format's own number of the method
        bool stored = false;    // the data is the file itself, copied as it is
        LumMemberOutput::Check check = LumMemberOutput::Check::Crc32;
        uint32_t storedCrc = 0;
    };

    // What a header read found at a position.
    enum class HeaderFound {
        Member,  // a member header, now described by the Member
        End,     // the archive ends here: its end marker, the end of the
                 // file, or a header that fails the format's tests
    };

    LumArchiveWalk() = default;

    // Where the first member header is, once the archive file is open.
    // Fails when the file holds no archive of the format.
    [[nodiscard]] virtual LumResult<int64_t> FirstHeader(LumFile& archive) = 0;
    // Reads the header at `position` into `member`. A failure is damage
    // that ends the import run (ReadEntry passes it on).
    [[nodiscard]] virtual LumResult<HeaderFound> ReadHeader(LumFile& archive, int64_t position, Member& member) = 0;
    // Whether the member's method (and variant) can be decoded at all.
    [[nodiscard]] virtual LumStatus CanDecode(const Member& member) const;
    // Decodes a packed member of entry.size bytes from `in` into `out`.
    [[nodiscard]] virtual LumStatus Decode(const Member& member, LumBitReader& in, LumMemberOutput& out) = 0;

private:
    enum class State {
        NoHeader,  // the next header has not been read yet
        HeaderRead,
        Ended,     // closed: the archive ended, or nothing is open
        Damaged,   // closed after damage; ReadEntry gives the failure again
    };

    [[nodiscard]] LumResult<HeaderFound> EnsureHeader();
    [[nodiscard]] LumStatus Extractable(const std::u16string& bareName) const;
    [[nodiscard]] LumStatus WriteData(LumMemberOutput& out);
    void PassMember();
    void Shut(State state);

    LumFile archive_;
    std::u16string destination_;
    State state_ = State::Ended;
    int64_t next_ = 0;  // where the next header starts
    Member member_;
    LumFailure damage_;
};
