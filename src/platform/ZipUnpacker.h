#pragma once
// Lists the members of a ZIP archive and unzips the selected ones flat into
// a folder: the operations and events the archive front-end drives. Set
// the archive (SetZipName), read its directory (ReadZip), look at each
// member (Fullname, Filename, UnCompressedSize, ExternalFileAttributes),
// select members and unzip them into DestDir (UnZipSelected); ClearZip
// lets the archive go. The archive stays open between UnZipSelected calls,
// so members unzipped one at a time in order cost one pass over the file.
// An existing file in the destination is always overwritten, and members
// get the default permissions rather than the ones they carry.
//
// Built on libarchive: the central directory where the archive has one,
// else the local headers in order, so a cut-off archive still yields the
// members before the cut. Traditional PKWARE and WinZip AES passwords go
// through libarchive's passphrase callback.
//
// Only Filename, a bare name, ever names a file written; it is empty for
// folders and for names that must not become files. Links and other
// special members are listed but never written.
#include "platform/LumResult.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class ZipUnpacker {
public:
    // The password in hand did not open member fileIndex (or no password
    // was in hand). The handler may put another into `password`; leaving it
    // as it came gives up on the member, which is then not written.
    using BadPasswordHandler = std::function<void(int fileIndex, std::string& password)>;
    // Member fileIndex failed its CRC check, or its data could not be
    // decoded or read to the end; `detail` is libarchive's account. The
    // member's file has been removed.
    using BadCrcHandler = std::function<void(int fileIndex, const std::string& detail)>;

    // The bit of ExternalFileAttributes that marks a folder entry.
    static constexpr uint32_t kDirectoryAttribute = 0x10;

    ZipUnpacker();
    ~ZipUnpacker();
    ZipUnpacker(const ZipUnpacker&) = delete;
    ZipUnpacker& operator=(const ZipUnpacker&) = delete;

    // Naming another archive lets the previous one go with its listing.
    void SetZipName(const std::u16string& path);
    const std::u16string& ZipName() const { return zipName_; }

    // Reads the list of members. Fails when the file cannot be read as a
    // ZIP archive (not a file, not a ZIP, damaged before its first member);
    // damage after the first member ends the list there.
    [[nodiscard]] LumStatus ReadZip();

    [[nodiscard]] int Count() const { return int(members_.size()); }
    // The member's name with its folders (separated by '\').
    [[nodiscard]] const std::u16string& Fullname(int index) const;
    // The bare name the member is written under, or empty when it is never
    // written (a folder, a link, a name without a usable last part).
    [[nodiscard]] const std::u16string& Filename(int index) const;
    [[nodiscard]] uint64_t UnCompressedSize(int index) const;
    // Folder bit 0x10 for folders, the Unix mode in the upper 16 bits.
    [[nodiscard]] uint32_t ExternalFileAttributes(int index) const;

    [[nodiscard]] bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    void ClearSelected();

    void SetDestDir(const std::u16string& folder) { destDir_ = folder; }
    const std::u16string& DestDir() const { return destDir_; }

    // The password tried first on encrypted members (UTF-8).
    void SetPassword(const std::string& password) { password_ = password; }
    const std::string& Password() const { return password_; }

    // Unzips every selected member that can be written into DestDir under
    // its Filename, in archive order, and clears its selection. Returns the
    // number of files written.
    [[nodiscard]] int UnZipSelected();

    // Closes the archive and forgets its name, listing and selection.
    void ClearZip();

    void SetOnBadPassword(BadPasswordHandler handler) { onBadPassword_ = std::move(handler); }
    void SetOnBadCrc(BadCrcHandler handler) { onBadCrc_ = std::move(handler); }

    // Members declared larger than this are not written. The default takes
    // every size the member list can show (32 bits); the fuzz target
    // lowers it.
    void SetMemberSizeLimit(uint64_t limit) { memberSizeLimit_ = limit; }

private:
    enum class Kind { File, Folder, Special };
    struct Member {
        std::u16string fullName;
        std::u16string fileName;
        uint64_t size = 0;
        bool sizeKnown = false;
        uint32_t attributes = 0;
        Kind kind = Kind::File;
        bool selected = false;
    };
    struct Reader;

    [[nodiscard]] LumStatus OpenReader();
    void CloseReader();
    [[nodiscard]] LumStatus MoveTo(int index);
    [[nodiscard]] bool Unzip(int index);
    // Io when the file cannot be created or written; Damaged when the
    // member's data does not decode or differs from its header.
    [[nodiscard]] LumStatus CopyData(int index, const std::u16string& path);
    const char* NextPassword();
    static const char* PassphraseCallback(struct archive* archive, void* self);

    std::u16string zipName_;
    std::u16string destDir_;
    std::string password_;
    std::vector<Member> members_;
    std::unique_ptr<Reader> reader_;
    BadPasswordHandler onBadPassword_;
    BadCrcHandler onBadCrc_;
    uint64_t memberSizeLimit_ = std::numeric_limits<uint32_t>::max();
    // The member being unzipped, what it was last offered, and whether the
    // password question was given up for it.
    int current_ = -1;
    std::string offered_;
    bool passwordGivenUp_ = false;
    // A failure of the password handler, raised again once libarchive has
    // returned.
    std::exception_ptr pendingFailure_;
};
