#pragma once
// Reader of RAR archives for the archive front-end. It decodes nothing
// itself: it drives the RAR library (platform/RarLibrary.h) through its
// DLL-style calls and passes the library's questions (the next volume, a
// password) and its errors to three callbacks the owner installs.
//
// Folders are never listed; files in them are listed with their folders
// and extracted flat under their bare name. A member that fails to
// extract is reported through the error callback with the message for the
// library's code and the member's name, and fails with that message; the
// members after it are still offered when the library can read on.
// Damage that ends the listing early is reported once, with the archive's
// name in place of a member's, and the listing simply ends.
//
// The library's callback gets the reader as its user data, so any number
// of LumRar objects may have archives open at once.
#include "formats/LumArchiveReader.h"
#include "platform/RarLibrary.h"

#include <functional>
#include <string>

class LumRar : public LumArchiveReader {
public:
    // (member name, message): shown with an error icon.
    using ErrorCallback = std::function<void(const std::u16string& member, const std::u16string& message)>;
    // (member name) -> the password, or empty when none was given.
    using PasswordCallback = std::function<std::u16string(const std::u16string& member)>;
    // (volume path) -> the path to read the volume from, or empty to give up.
    using NextVolumeCallback = std::function<std::u16string(const std::u16string& volumePath)>;

    LumRar() = default;
    ~LumRar() override;
    LumRar(const LumRar&) = delete;
    LumRar& operator=(const LumRar&) = delete;

    void SetErrorCallback(ErrorCallback callback) { error_ = std::move(callback); }
    void SetPasswordCallback(PasswordCallback callback) { password_ = std::move(callback); }
    void SetNextVolumeCallback(NextVolumeCallback callback) { nextVolume_ = std::move(callback); }

    // Fails when the file does not exist or is not a RAR archive the
    // library can open; nothing is reported then.
    LumStatus OpenArchive(const std::u16string& archivePath, const std::u16string& destinationFolder) override;
    LumEntryResult ReadEntry() override;
    void SkipEntry() override;
    LumResult<std::u16string> ExtractEntry() override;
    void CloseArchive() override;

    // The archive's file name without folder, for the password dialog.
    [[nodiscard]] const std::u16string& ArchiveName() const { return archiveName_; }

    // The fixed English message for a library result code.
    [[nodiscard]] static std::u16string MessageFor(RarResult code);
    // The function the library calls; userData is the LumRar that opened
    // the archive (0 for none).
    static int LibraryCallback(RarMessage message, intptr_t userData, intptr_t p1, intptr_t p2);

private:
    enum class State { NoHeader, HeaderRead, Closed };

    void ReadNextHeader();
    [[nodiscard]] bool PendingHeader();
    // Tells the error callback, and gives the failure the code stands for.
    LumFailure Report(const std::u16string& member, RarResult code);
    int Answer(RarMessage message, intptr_t p1, intptr_t p2);

    RarArchive* handle_ = nullptr;
    RarHeaderData header_{};
    State state_ = State::Closed;
    std::u16string destination_;
    std::u16string currentName_;
    std::u16string archiveName_;
    LumArchiveEntry entry_;
    // Set once a failure of this archive was reported, so that what
    // follows from it is not reported again.
    bool reported_ = false;
    ErrorCallback error_;
    PasswordCallback password_;
    NextVolumeCallback nextVolume_;
};
