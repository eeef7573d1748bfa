/*
 * Serves the ZIP half of the archive command by listing or extracting a ZIP. It also builds the
 * RAR reader used elsewhere, whose callbacks report errors through LumiFail and continue with a
 * next volume only when its file already exists.
 */
#include "LumiArchiveFormats.h"

#include "LumiCommand.h"

#include "formats/LumRar.h"
#include "platform/Utf.h"
#include "platform/ZipUnpacker.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr const char* kZipUsage = "usage: lumi archive list ARCHIVE | lumi archive extract ARCHIVE --to DIR [--password P]";

int ListZip(ZipUnpacker& zip)
{
    for (int index = 0; index < zip.Count(); ++index) {
        const uint64_t size = zip.UnCompressedSize(index);
        // Each line shows the uncompressed size right-aligned in ten columns, then the member's
        // full name.
        std::printf("%10llu  %s\n", static_cast<unsigned long long>(size), ToUtf8(zip.Fullname(index)).c_str());
    }
    return 0;
}

int ExtractZip(ZipUnpacker& zip, const std::u16string& folder)
{
    // The target folder is created, including any missing parents, when it does not exist yet.
    if (!WideDirExists(folder) && !WideForceDirectories(folder))
        return LumiFail("cannot create the folder " + ToUtf8(folder));
    zip.SetDestDir(folder);
    int failed = 0;
    for (int index = 0; index < zip.Count(); ++index) {
        // Directory entries are skipped. Folders come from WideForceDirectories above and from
        // extracting the files.
        if ((zip.ExternalFileAttributes(index) & ZipUnpacker::kDirectoryAttribute) != 0)
            continue;
        const std::u16string path = WithTrailingSeparator(folder) + zip.Filename(index);
        zip.SetSelected(index, true);
        // Each file is selected and extracted on its own. Only a non-empty name and a return of 1
        // count as success, and any failure deselects the member again.
        if (!zip.Filename(index).empty() && zip.UnZipSelected() == 1) {
            std::printf("%s\n", ToUtf8(path).c_str());
            continue;
        }
        zip.SetSelected(index, false);
        std::fprintf(stderr, "lumi: %s: not extracted (damaged, encrypted, a link or an unsafe name)\n",
            ToUtf8(zip.Fullname(index)).c_str());
        ++failed;
    }
    // Other members are still extracted after a failure, and the exit status is 1 when at least
    // one was not.
    return failed == 0 ? 0 : 1;
}

}  // namespace

std::unique_ptr<LumArchiveReader> MakeLumiRarReader()
{
    auto rar = std::make_unique<LumRar>();
    rar->SetErrorCallback([](const std::u16string& member, const std::u16string& message) {
        LumiFail(ToUtf8(member) + ": " + ToUtf8(message));
    });
    rar->SetNextVolumeCallback([](const std::u16string& volumePath) {
        // Returning an empty path refuses the next volume after reporting it as missing.
        if (WideFileExists(volumePath))
            return volumePath;
        LumiFail("the next volume is missing: " + ToUtf8(volumePath));
        return std::u16string();
    });
    return rar;
}

bool IsZipArchivePath(const std::string& path)
{
    std::string ext = ToUtf8(WideExtractFileExt(FromUtf8(path)));
    // The extension compare ignores case, so ".ZIP" also matches. Each byte goes to tolower as
    // unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".zip";
}

int RunZipArchive(const std::vector<std::string>& args)
{
    // args[0] must exist. The accepted forms are "list ARCHIVE" with 2 arguments, "extract ARCHIVE
    // --to DIR" with 4, and the extract form followed by "--password P" with 6.
    const std::string& action = args[0];
    ZipUnpacker zip;
    zip.SetOnBadCrc([&zip](int index, const std::string& detail) {
        LumiFail(ToUtf8(zip.Fullname(index)) + ": File CRC error (" + detail + ")");
    });
    const bool extract = action == "extract" && (args.size() == 4 || args.size() == 6) && args[2] == "--to";
    if (extract && args.size() == 6) {
        // The password is set before ReadZip and before any member is extracted.
        if (args[4] != "--password")
            return LumiFail(kZipUsage);
        zip.SetPassword(args[5]);
    }
    if (!(action == "list" && args.size() == 2) && !extract)
        return LumiFail(kZipUsage);
    zip.SetZipName(FromUtf8(args[1]));
    if (const LumStatus read = zip.ReadZip(); !read)
        return LumiFail("not a ZIP archive or damaged: " + read.Detail() + ": " + args[1]);
    return extract ? ExtractZip(zip, FromUtf8(args[3])) : ListZip(zip);
}
