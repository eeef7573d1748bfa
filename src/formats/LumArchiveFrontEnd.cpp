#include "formats/LumArchiveFrontEnd.h"

#include "formats/LumArchiveFailure.h"
#include "platform/PlatformFile.h"
#include "platform/ScopeExit.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <sys/stat.h>

namespace {

// Only a regular file the extraction wrote is imported: a link or a folder
// standing at the member's path is neither read through nor removed.
bool IsRegularFile(const std::u16string& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    return !native.empty() && ::lstat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint32_t ListedSize(uint64_t size)
{
    return uint32_t(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
}

// The member at the reader's position, or nothing at the end of the
// archive. Damage that the reader cannot step over ends the import run.
std::optional<LumArchiveEntry> NextMember(LumArchiveReader& reader)
{
    LumEntryResult next = reader.ReadEntry();
    if (!next)
        throw LumArchiveFailure(next.Detail());
    return next.TakeValue();
}

}  // namespace

LumArchiveFrontEnd::LumArchiveFrontEnd(LumArchiveDialogs& dialogs) : dialogs_(dialogs)
{
    rar_.SetErrorCallback(
        [this](const std::u16string& member, const std::u16string& message) { dialogs_.ShowArchiveError(message, member); });
    rar_.SetPasswordCallback([this](const std::u16string& member) {
        std::u16string typed;
        // The RAR reader asks once per member; it does not say whether an
        // earlier answer was tried.
        return dialogs_.AskPassword(rar_.ArchiveName(), member, false, typed) ? typed : std::u16string();
    });
    rar_.SetNextVolumeCallback([this](const std::u16string& volumePath) {
        return dialogs_.ConfirmNextVolume(volumePath) ? volumePath : std::u16string();
    });
    zip_.SetOnBadPassword([this](int index, std::string& password) {
        // A password in hand has just failed on this member.
        const bool wrong = !password.empty();
        std::u16string typed;
        if (dialogs_.AskPassword(zip_.ZipName(), zip_.Filename(index), wrong, typed))
            password = ToUtf8(typed);
    });
    zip_.SetOnBadCrc([this](int index, const std::string&) { dialogs_.ShowCrcError(zip_.Filename(index)); });
}

bool LumArchiveFrontEnd::IsArchive(const std::u16string& upperExtension) const
{
    return upperExtension == u".RAR" || upperExtension == u".ARJ" || upperExtension == u".LZH"
        || upperExtension == u".HA" || upperExtension == u".ZIP";
}

void LumArchiveFrontEnd::SetMemberSizeLimit(uint64_t limit)
{
    rar_.SetMemberSizeLimit(limit);
    arj_.SetMemberSizeLimit(limit);
    lzh_.SetMemberSizeLimit(limit);
    ha_.SetMemberSizeLimit(limit);
    zip_.SetMemberSizeLimit(limit);
}

ImportOutcome LumArchiveFrontEnd::ImportArchive(const std::u16string& archivePath, LumImportDispatcher& dispatcher)
{
    const std::u16string& tmp = dispatcher.TmpFolder();
    if (!WideDirExists(tmp) && !WideForceDirectories(tmp))
        throw IoFailure("the folder for intermediate files cannot be created: " + ToUtf8(tmp));
    return ProcessArchive(archivePath, tmp,
        [&dispatcher](const std::u16string& memberPath) { return dispatcher.ImportFile(memberPath); });
}

ImportOutcome LumArchiveFrontEnd::ProcessArchive(const std::u16string& archivePath, const std::u16string& tmpFolder,
    const MemberImport& importMember)
{
    const std::u16string extension = LumImportDispatcher::UpperExtension(archivePath);
    if (extension == u".RAR")
        return RunReader(rar_, archivePath, tmpFolder, importMember);
    if (extension == u".ARJ")
        return RunReader(arj_, archivePath, tmpFolder, importMember);
    if (extension == u".LZH")
        return RunReader(lzh_, archivePath, tmpFolder, importMember);
    if (extension == u".HA")
        return RunReader(ha_, archivePath, tmpFolder, importMember);
    if (extension == u".ZIP")
        return RunZip(archivePath, tmpFolder, importMember);
    return ImportOutcome::NotImported;
}

// Lets the user choose the listed members (or takes "Import All" again once
// it was chosen in the run). Gives the archive's outcome when nothing is to
// be extracted: an empty list, "Do Not Import" or "Abort"; nothing when the
// extraction pass follows.
std::optional<ImportOutcome> LumArchiveFrontEnd::ChooseMembers(const std::u16string& archivePath)
{
    if (members_.Empty())
        return ImportOutcome::NotImported;
    if (!showMemberDialog_)
        return std::nullopt;
    const LumMemberAnswer answer = dialogs_.ChooseMembers(WideExtractFileName(archivePath), members_);
    if (answer == LumMemberAnswer::ImportAll)
        showMemberDialog_ = false;
    if (answer == LumMemberAnswer::Abort)
        return ImportOutcome::StopRun;
    if (answer == LumMemberAnswer::DoNotImport)
        return ImportOutcome::NotImported;
    return std::nullopt;
}

bool LumArchiveFrontEnd::ImportMember(const std::u16string& path, const MemberImport& importMember,
    ImportOutcome& outcome)
{
    if (!IsRegularFile(path))
        return true;
    // The member goes after its import, whatever the import made of it.
    const ScopeExit remove([&path] { WideDeleteFile(path); });
    outcome = importMember(path);
    return outcome != ImportOutcome::StopRun;
}

// ---- RAR, ARJ, LZH and HA ----

void LumArchiveFrontEnd::ListMembers(LumArchiveReader& reader, const std::u16string& archivePath,
    const std::u16string& tmpFolder)
{
    members_.Clear();
    const ScopeExit close([&reader] { reader.CloseArchive(); });
    // An archive that cannot be opened lists nothing, and nothing is said.
    if (!reader.OpenArchive(archivePath, tmpFolder))
        return;
    while (const std::optional<LumArchiveEntry> member = NextMember(reader)) {
        members_.Add(member->name, member->size);
        reader.SkipEntry();
    }
}

ImportOutcome LumArchiveFrontEnd::RunReader(LumArchiveReader& reader, const std::u16string& archivePath,
    const std::u16string& tmpFolder, const MemberImport& importMember)
{
    ListMembers(reader, archivePath, tmpFolder);
    if (const std::optional<ImportOutcome> settled = ChooseMembers(archivePath))
        return *settled;

    ImportOutcome outcome = ImportOutcome::NotImported;
    const ScopeExit close([&reader] { reader.CloseArchive(); });
    if (!reader.OpenArchive(archivePath, tmpFolder))
        return outcome;
    for (const LumArchiveFile& member : members_) {
        if (!NextMember(reader))
            break;
        if (!member.extract) {
            reader.SkipEntry();
            continue;
        }
        // A member that yields no file is passed over; the RAR reader has
        // told the user why, the other formats pass it over in silence.
        const LumResult<std::u16string> path = reader.ExtractEntry();
        if (path && !ImportMember(path.Value(), importMember, outcome))
            break;
    }
    return outcome;
}

// ---- ZIP ----

ImportOutcome LumArchiveFrontEnd::RunZip(const std::u16string& archivePath, const std::u16string& tmpFolder,
    const MemberImport& importMember)
{
    const ScopeExit clear([this] { zip_.ClearZip(); });
    zip_.SetZipName(archivePath);
    // A file that is no ZIP archive at all ends the run, as damage the
    // readers cannot step over does.
    if (const LumStatus read = zip_.ReadZip(); !read)
        throw LumArchiveFailure(read.Detail());
    zip_.ClearSelected();
    members_.Clear();
    for (int index = 0; index < zip_.Count(); ++index)
        members_.Add(zip_.Fullname(index), ListedSize(zip_.UnCompressedSize(index)));
    if (const std::optional<ImportOutcome> settled = ChooseMembers(archivePath))
        return *settled;

    ImportOutcome outcome = ImportOutcome::NotImported;
    zip_.SetDestDir(tmpFolder);
    for (int index = 0; index < zip_.Count(); ++index) {
        if ((zip_.ExternalFileAttributes(index) & ZipUnpacker::kDirectoryAttribute) != 0
            || !members_.At(size_t(index)).extract || zip_.Filename(index).empty())
            continue;
        zip_.SetSelected(index, true);
        // A member that was not written (its CRC, its password) has been
        // reported through the unpacker's events.
        if (zip_.UnZipSelected() == 0)
            continue;
        if (!ImportMember(WithTrailingSeparator(tmpFolder) + zip_.Filename(index), importMember, outcome))
            break;
    }
    return outcome;
}
