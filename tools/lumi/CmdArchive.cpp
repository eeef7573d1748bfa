// lumi archive: lists and extracts LZH, ARJ, HA, RAR and ZIP archives
// through the same readers the import uses.
#include "LumiArchiveFormats.h"
#include "LumiCommand.h"

#include "formats/LumArchiveFailure.h"
#include "formats/LumArchiveReader.h"
#include "formats/LumArj.h"
#include "formats/LumLZH.h"
#include "formats/Lum_HA.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<LumArchiveReader> ReaderFor(const std::string& path)
{
    std::string ext = ToUtf8(WideExtractFileExt(FromUtf8(path)));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".lzh" || ext == ".lha")
        return std::make_unique<LumLZH>();
    if (ext == ".arj")
        return std::make_unique<LumArj>();
    if (ext == ".ha")
        return std::make_unique<Lum_HA>();
    if (ext == ".rar")
        return MakeLumiRarReader();
    return nullptr;
}

int List(LumArchiveReader& reader, const std::u16string& archive)
{
    if (!reader.OpenArchive(archive, u"."))
        return LumiFail("not an archive or damaged: " + ToUtf8(archive));
    LumArchiveEntry entry;
    while (!reader.ReadEntry(entry).empty()) {
        std::printf("%10u  %s\n", entry.size, ToUtf8(entry.name).c_str());
        reader.SkipEntry();
    }
    reader.CloseArchive();
    return 0;
}

int Extract(LumArchiveReader& reader, const std::u16string& archive, const std::u16string& folder)
{
    if (!WideDirExists(folder) && !WideForceDirectories(folder))
        return LumiFail("cannot create the folder " + ToUtf8(folder));
    if (!reader.OpenArchive(archive, folder))
        return LumiFail("not an archive or damaged: " + ToUtf8(archive));
    int failed = 0;
    LumArchiveEntry entry;
    while (!reader.ReadEntry(entry).empty()) {
        const std::u16string path = reader.ExtractEntry();
        if (!path.empty() && WideFileExists(path)) {
            std::printf("%s\n", ToUtf8(path).c_str());
        } else if (entry.kind == LumArchiveEntryKind::File) {
            std::fprintf(stderr, "lumi: %s: not extracted (damaged, unsupported or unsafe name)\n", ToUtf8(entry.name).c_str());
            ++failed;
        }
    }
    reader.CloseArchive();
    return failed == 0 ? 0 : 1;
}

int RunArchive(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return LumiFail("usage: lumi archive list ARCHIVE | lumi archive extract ARCHIVE --to DIR");
    const std::string& action = args[0];
    const std::u16string archive = FromUtf8(args[1]);
    if (!WideFileExists(archive))
        return LumiFail("no such file: " + args[1]);
    if (IsZipArchivePath(args[1]))
        return RunZipArchive(args);
    std::unique_ptr<LumArchiveReader> reader = ReaderFor(args[1]);
    if (!reader)
        return LumiFail("not an LZH, ARJ, HA, RAR or ZIP archive: " + args[1]);
    try {
        if (action == "list" && args.size() == 2)
            return List(*reader, archive);
        if (action == "extract" && args.size() == 4 && args[2] == "--to")
            return Extract(*reader, archive, FromUtf8(args[3]));
    } catch (const LumArchiveFailure& e) {
        return LumiFail(std::string(e.what()) + ": " + args[1]);
    }
    return LumiFail("usage: lumi archive list ARCHIVE | lumi archive extract ARCHIVE --to DIR");
}

LumiCommand archiveCommand{"archive", "list ARCHIVE | extract ARCHIVE --to DIR",
    "list or extract the members of an LZH, ARJ, HA, RAR or ZIP archive", RunArchive};

}  // namespace
