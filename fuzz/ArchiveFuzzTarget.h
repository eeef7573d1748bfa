#pragma once
// Shared body of the archive fuzz targets: the input becomes an archive
// file, which is listed and then extracted member by member into a folder
// of its own, as the import does. Members are limited to 64 KiB (the seeds
// hold less) so that a forged size cannot fill the disk; every file written
// is removed again. Damage that ends an archive (ReadEntry failing) ends
// the run here as it ends the import run.
#include "formats/LumArchiveReader.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>

namespace fuzz {

// A private folder for the input and the extracted files, removed when
// the process ends.
class WorkFolderHolder {
public:
    WorkFolderHolder()
    {
        // A memory-backed folder keeps the file traffic of every run cheap.
        std::error_code ec;
        std::string pattern = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm/lumfuzz-XXXXXX" : "/tmp/lumfuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (made == nullptr)
            std::abort();
        path_ = made;
    }
    ~WorkFolderHolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline const std::string& WorkFolder()
{
    static const WorkFolderHolder holder;
    return holder.Path();
}

inline std::u16string WriteInput(const uint8_t* data, size_t size, const char* name)
{
    const std::string path = WorkFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return FromUtf8(path);
}

// Lists, then extracts. A member the reader says it extracted must be a
// regular file in the output folder; with `exactSize` (the readers that
// check a member against its header) it must also hold the size the
// header declared.
inline void RunArchive(LumArchiveReader& reader, const uint8_t* data, size_t size, const char* name,
    bool exactSize = true)
{
    constexpr uint64_t kMemberLimit = 1 << 16;
    constexpr int kMaxMembers = 1000;
    const std::u16string archive = WriteInput(data, size, name);
    const std::string outFolder = WorkFolder() + "/out";
    const std::u16string out = FromUtf8(outFolder);
    WideCreateDir(out);
    reader.SetMemberSizeLimit(kMemberLimit);
    if (reader.OpenArchive(archive, out)) {
        for (int i = 0; i < kMaxMembers; ++i) {
            const LumEntryResult next = reader.ReadEntry();
            if (!next || !next.Value())
                break;
            reader.SkipEntry();
        }
        reader.CloseArchive();
    }
    if (reader.OpenArchive(archive, out)) {
        for (int i = 0; i < kMaxMembers; ++i) {
            const LumEntryResult next = reader.ReadEntry();
            if (!next || !next.Value())
                break;
            const LumResult<std::u16string> path = reader.ExtractEntry();
            if (!path)
                continue;
            const std::filesystem::path written = ToUtf8(path.Value());
            std::error_code ec;
            if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(written, ec))
                || written.parent_path() != std::filesystem::path(outFolder))
                std::abort();
            if (exactSize && std::filesystem::file_size(written, ec) != next.Value()->size)
                std::abort();
            WideDeleteFile(path.Value());
        }
        reader.CloseArchive();
    }
}

}  // namespace fuzz
