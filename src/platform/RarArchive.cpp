#include "platform/RarArchive.h"

#include "platform/PlatformFile.h"
#include "platform/RarLibarchiveArchive.h"
#include "platform/RarUnarrArchive.h"
#include "platform/RarVolumeScan.h"

#include <sys/stat.h>

namespace {

bool FileExists(const std::u16string& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::unique_ptr<RarArchive> RarArchive::Open(const std::u16string& path, RarResult& result)
{
    if (!FileExists(path)) {
        result = RarResult::OpenError;
        return nullptr;
    }
    const RarVolumeInfo info = RarVolumeScan::Scan(path);
    if (info.format == RarVolumeInfo::Format::NotRar) {
        result = RarResult::BadArchive;
        return nullptr;
    }
    // unarr reads one file from its start and cannot open encrypted
    // headers; everything else it does not take goes to libarchive.
    if (info.format == RarVolumeInfo::Format::Rar4 && !info.volume && !info.encryptedHeaders && info.signatureAt == 0)
        return RarUnarrArchive::Open(path, result);
    return RarLibarchiveArchive::Open(path, result);
}
