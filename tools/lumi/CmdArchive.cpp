// lumi archive: lists and extracts LZH, ARJ, HA, RAR and ZIP archives
// through the same readers the import uses.
#include "LumiArchiveFormats.h"
#include "LumiCommand.h"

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
    // Lowercased so that .LZH and .Lha pick the same reader; the unsigned char cast keeps tolower
    // defined for bytes above 127.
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
    // ZIP never reaches this point because RunArchive hands it to RunZipArchive first, so null
    // here means an unknown extension.
    return nullptr;
}

// Walks the members of an open archive, handing each to `visit`. Damage
// that ends the archive is printed and makes the walk fail (1).
template <class Visit>
int WalkMembers(LumArchiveReader& reader, const std::u16string& archive, Visit visit)
{
    for (;;) {
        // A failed result means damage; a successful one with no entry means the end of the
        // archive.
        LumEntryResult next = reader.ReadEntry();
        if (!next) {
            // The archive is closed on both the damage path and the end path.
            reader.CloseArchive();
            return LumiFail(next.Detail() + ": " + ToUtf8(archive));
        }
        if (!next.Value())
            break;
        // Both visitors below move the reader past the member, with SkipEntry or ExtractEntry,
        // before the next ReadEntry.
        visit(*next.Value());
    }
    reader.CloseArchive();
    return 0;
}

int List(LumArchiveReader& reader, const std::u16string& archive)
{
    // Listing writes nothing, so the folder passed is just the current one.
    if (const LumStatus opened = reader.OpenArchive(archive, u"."); !opened)
        return LumiFail("not an archive or damaged: " + ToUtf8(archive) + " (" + opened.Detail() + ")");
    return WalkMembers(reader, archive, [&reader](const LumArchiveEntry& member) {
        // The size is right-aligned in ten columns, followed by the name as UTF-8.
        std::printf("%10u  %s\n", member.size, ToUtf8(member.name).c_str());
        reader.SkipEntry();
    });
}

int Extract(LumArchiveReader& reader, const std::u16string& archive, const std::u16string& folder)
{
    // The folder is created before the archive is opened, so a bad archive can still leave an
    // empty folder behind.
    if (!WideDirExists(folder) && !WideForceDirectories(folder))
        return LumiFail("cannot create the folder " + ToUtf8(folder));
    if (const LumStatus opened = reader.OpenArchive(archive, folder); !opened)
        return LumiFail("not an archive or damaged: " + ToUtf8(archive) + " (" + opened.Detail() + ")");
    int failed = 0;
    const int walked = WalkMembers(reader, archive, [&reader, &failed](const LumArchiveEntry& member) {
        const LumResult<std::u16string> path = reader.ExtractEntry();
        if (path) {
            std::printf("%s\n", ToUtf8(path.Value()).c_str());
        } else if (member.kind == LumArchiveEntryKind::File) {
            // Only a failed file is reported and counted; a member of another kind that is not
            // extracted is passed over silently.
            std::fprintf(stderr, "lumi: %s: not extracted: %s\n", ToUtf8(member.name).c_str(), path.Detail().c_str());
            ++failed;
        }
    });
    // A failed member does not stop the walk; the status is 1 when the walk hit damage or any file
    // failed.
    return walked == 0 && failed == 0 ? 0 : 1;
}

int RunArchive(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return LumiFail("usage: lumi archive list ARCHIVE | lumi archive extract ARCHIVE --to DIR");
    const std::string& action = args[0];
    const std::u16string archive = FromUtf8(args[1]);
    if (!WideFileExists(archive))
        return LumiFail("no such file: " + args[1]);
    // ZIP goes to its own command with the arguments untouched, before any reader is chosen here.
    if (IsZipArchivePath(args[1]))
        return RunZipArchive(args);
    std::unique_ptr<LumArchiveReader> reader = ReaderFor(args[1]);
    if (!reader)
        return LumiFail("not an LZH, ARJ, HA, RAR or ZIP archive: " + args[1]);
    // The action is checked only now, so a bad action on an unknown extension reports the
    // extension; list takes exactly two arguments, and extract takes exactly four with --to third.
    if (action == "list" && args.size() == 2)
        return List(*reader, archive);
    if (action == "extract" && args.size() == 4 && args[2] == "--to")
        return Extract(*reader, archive, FromUtf8(args[3]));
    return LumiFail("usage: lumi archive list ARCHIVE | lumi archive extract ARCHIVE --to DIR");
}

LumiCommand archiveCommand{"archive", "list ARCHIVE | extract ARCHIVE --to DIR",
    "list or extract the members of an LZH, ARJ, HA, RAR or ZIP archive", RunArchive,
    "  list ARCHIVE      print each member's size and name\n"
    "  extract ARCHIVE   extract every member and print the path of each file\n"
    "                    written; members with unsafe names are refused\n"
    "  --to DIR          the folder to extract into, created when missing\n"
    "  The kind of archive is taken from the extension: .lzh/.lha, .arj, .ha,\n"
    "  .rar, .zip. Exit status 1 when a member could not be extracted.\n"};

}  // namespace
