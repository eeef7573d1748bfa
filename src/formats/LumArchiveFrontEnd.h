#pragma once
// The archive branch of the import run. For a chosen file with the
// extension ".RAR", ".ARJ", ".LZH", ".HA" or ".ZIP" it lists the members
// (through the reader of that format, or the ZIP unpacker), lets the user
// choose them in the member dialog, extracts each chosen member into the
// Tmp folder under its bare name, hands it to ImportFile and deletes it
// afterwards, whatever the import made of it. Archives are unpacked one
// level only: an archive inside an archive is imported as a plain file.
//
// The member dialog is shown for every archive until the user picks
// "Import All", which lasts until the end of the run; "Abort" ends the
// run. Passwords, the next volume of a RAR set and the readers' errors go
// through LumArchiveDialogs.
//
// A failure the readers cannot step over (a damaged HA header, a file that
// is no ZIP archive) is raised as LumArchiveFailure and escapes to the
// import run, which ends; the archive is closed and the member being
// imported deleted on the way.
#include "books/ImportOutcome.h"
#include "formats/LumArchive.h"
#include "formats/LumArchiveDialogs.h"
#include "formats/LumArj.h"
#include "formats/LumImportDispatcher.h"
#include "formats/LumLZH.h"
#include "formats/LumRar.h"
#include "formats/Lum_HA.h"
#include "platform/ZipUnpacker.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class LumArchiveFrontEnd : public LumArchiveImporter {
public:
    using MemberImport = std::function<ImportOutcome(const std::u16string& memberPath)>;

    explicit LumArchiveFrontEnd(LumArchiveDialogs& dialogs);
    LumArchiveFrontEnd(const LumArchiveFrontEnd&) = delete;
    LumArchiveFrontEnd& operator=(const LumArchiveFrontEnd&) = delete;

    bool IsArchive(const std::u16string& upperExtension) const override;
    void BeginRun() override { showMemberDialog_ = true; }
    ImportOutcome ImportArchive(const std::u16string& archivePath, LumImportDispatcher& dispatcher) override;

    // The same branch with each extracted member handed to importMember in
    // place of ImportFile; members are extracted into tmpFolder.
    ImportOutcome ProcessArchive(const std::u16string& archivePath, const std::u16string& tmpFolder,
        const MemberImport& importMember);

    // The member list of the last archive, as the dialog showed it.
    const LumArchive& Members() const { return members_; }
    // False once "Import All" was chosen in this run.
    bool ShowsMemberDialog() const { return showMemberDialog_; }
    // Members declared larger than this yield no file (every reader).
    void SetMemberSizeLimit(uint64_t limit);

private:
    ImportOutcome RunReader(LumArchiveReader& reader, const std::u16string& archivePath,
        const std::u16string& tmpFolder, const MemberImport& importMember);
    ImportOutcome RunZip(const std::u16string& archivePath, const std::u16string& tmpFolder,
        const MemberImport& importMember);
    void ListMembers(LumArchiveReader& reader, const std::u16string& archivePath, const std::u16string& tmpFolder);
    [[nodiscard]] std::optional<ImportOutcome> ChooseMembers(const std::u16string& archivePath);
    static bool ImportMember(const std::u16string& path, const MemberImport& importMember, ImportOutcome& outcome);

    LumArchiveDialogs& dialogs_;
    LumRar rar_;
    LumArj arj_;
    LumLZH lzh_;
    Lum_HA ha_;
    ZipUnpacker zip_;
    LumArchive members_;
    bool showMemberDialog_ = true;
};
