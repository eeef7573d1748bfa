#include "formats/LumArchiveFrontEnd.h"

#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace {

// Closes an archive however the pass ends, also when a failure escapes.
class ReaderCloser {
public:
    explicit ReaderCloser(LumArchiveReader& reader) : reader_(reader) {}
    ~ReaderCloser() { reader_.CloseArchive(); }
    ReaderCloser(const ReaderCloser&) = delete;
    ReaderCloser& operator=(const ReaderCloser&) = delete;

private:
    LumArchiveReader& reader_;
};

class ZipCloser {
public:
    explicit ZipCloser(ZipUnpacker& zip) : zip_(zip) {}
    ~ZipCloser() { zip_.ClearZip(); }
    ZipCloser(const ZipCloser&) = delete;
    ZipCloser& operator=(const ZipCloser&) = delete;

private:
    ZipUnpacker& zip_;
};

// Deletes an extracted member after its import, whatever the import did.
class MemberRemover {
public:
    explicit MemberRemover(const std::u16string& path) : path_(path) {}
    ~MemberRemover() { WideDeleteFile(path_); }
    MemberRemover(const MemberRemover&) = delete;
    MemberRemover& operator=(const MemberRemover&) = delete;

private:
    std::u16string path_;
};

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

}  // namespace

LumArchiveFrontEnd::LumArchiveFrontEnd(LumArchiveDialogs& dialogs) : dialogs_(dialogs)
{
    rar_.SetErrorCallback(
        [this](const std::u16string& member, const std::u16string& message) { dialogs_.ShowArchiveError(message, member); });
    rar_.SetPasswordCallback([this](const std::u16string& member) {
        std::u16string typed;
        return dialogs_.AskPassword(rar_.ArchiveName(), member, typed) ? typed : std::u16string();
    });
    rar_.SetNextVolumeCallback([this](const std::u16string& volumePath) {
        return dialogs_.ConfirmNextVolume(volumePath) ? volumePath : std::u16string();
    });
    zip_.SetOnBadPassword([this](int index, std::string& password) {
        std::u16string typed;
        if (dialogs_.AskPassword(zip_.ZipName(), zip_.Filename(index), typed))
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

// The dialog's answer, or "Import All" again once it was chosen in the run.
LumMemberAnswer LumArchiveFrontEnd::ChooseMembers(const std::u16string& archivePath)
{
    if (!showMemberDialog_)
        return LumMemberAnswer::ImportAll;
    const LumMemberAnswer answer = dialogs_.ChooseMembers(WideExtractFileName(archivePath), members_);
    if (answer == LumMemberAnswer::ImportAll)
        showMemberDialog_ = false;
    return answer;
}

bool LumArchiveFrontEnd::ImportMember(const std::u16string& path, const MemberImport& importMember,
    ImportOutcome& outcome)
{
    if (path.empty() || !IsRegularFile(path))
        return true;
    const MemberRemover remover(path);
    outcome = importMember(path);
    return outcome != ImportOutcome::StopRun;
}

// ---- RAR, ARJ, LZH and HA ----

void LumArchiveFrontEnd::ListMembers(LumArchiveReader& reader, const std::u16string& archivePath,
    const std::u16string& tmpFolder)
{
    members_.Clear();
    const ReaderCloser closer(reader);
    if (!reader.OpenArchive(archivePath, tmpFolder))
        return;
    LumArchiveEntry entry;
    for (;;) {
        const std::u16string name = reader.ReadEntry(entry);
        if (name.empty())
            break;
        members_.Add(name, entry.size);
        reader.SkipEntry();
    }
}

ImportOutcome LumArchiveFrontEnd::RunReader(LumArchiveReader& reader, const std::u16string& archivePath,
    const std::u16string& tmpFolder, const MemberImport& importMember)
{
    ListMembers(reader, archivePath, tmpFolder);
    if (members_.Empty())
        return ImportOutcome::NotImported;
    const LumMemberAnswer answer = ChooseMembers(archivePath);
    if (answer == LumMemberAnswer::Abort)
        return ImportOutcome::StopRun;
    if (answer == LumMemberAnswer::DoNotImport)
        return ImportOutcome::NotImported;

    ImportOutcome outcome = ImportOutcome::NotImported;
    const ReaderCloser closer(reader);
    if (!reader.OpenArchive(archivePath, tmpFolder))
        return outcome;
    LumArchiveEntry entry;
    for (const LumArchiveFile& member : members_) {
        if (reader.ReadEntry(entry).empty())
            break;
        if (!member.extract) {
            reader.SkipEntry();
            continue;
        }
        if (!ImportMember(reader.ExtractEntry(), importMember, outcome))
            break;
    }
    return outcome;
}

// ---- ZIP ----

ImportOutcome LumArchiveFrontEnd::RunZip(const std::u16string& archivePath, const std::u16string& tmpFolder,
    const MemberImport& importMember)
{
    const ZipCloser closer(zip_);
    zip_.SetZipName(archivePath);
    zip_.ReadZip();
    zip_.ClearSelected();
    members_.Clear();
    for (int index = 0; index < zip_.Count(); ++index)
        members_.Add(zip_.Fullname(index), ListedSize(zip_.UnCompressedSize(index)));
    if (members_.Empty())
        return ImportOutcome::NotImported;
    const LumMemberAnswer answer = ChooseMembers(archivePath);
    if (answer == LumMemberAnswer::Abort)
        return ImportOutcome::StopRun;
    if (answer == LumMemberAnswer::DoNotImport)
        return ImportOutcome::NotImported;

    ImportOutcome outcome = ImportOutcome::NotImported;
    zip_.SetDestDir(tmpFolder);
    for (int index = 0; index < zip_.Count(); ++index) {
        if ((zip_.ExternalFileAttributes(index) & ZipUnpacker::kDirectoryAttribute) != 0
            || !members_.At(size_t(index)).extract || zip_.Filename(index).empty())
            continue;
        zip_.SetSelected(index, true);
        zip_.UnZipSelected();
        if (!ImportMember(WithTrailingSeparator(tmpFolder) + zip_.Filename(index), importMember, outcome))
            break;
    }
    return outcome;
}
