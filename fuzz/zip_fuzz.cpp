// Fuzz target: lists a ZIP archive made of the input and unzips every
// member, offering one password when a member asks for one. Members are
// limited to 64 KiB, as in the other archive targets; every file written
// is removed again.
// Seeds in fuzz/corpus/zip (see the README there).
#include "ArchiveFuzzTarget.h"
#include "platform/ZipUnpacker.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr uint64_t kMemberLimit = 1 << 16;
    static ZipUnpacker zip;
    const std::u16string archive = fuzz::WriteInput(data, size, "input.zip");
    const std::string out = fuzz::WorkFolder() + "/out";
    std::filesystem::create_directories(out);
    zip.SetMemberSizeLimit(kMemberLimit);
    zip.SetOnBadPassword([](int, std::string& password) {
        if (password.empty())
            password = "aes-secret";
    });
    zip.SetOnBadCrc([](int, const std::string&) {});
    zip.SetZipName(archive);
    // Not a ZIP archive: the import run reports it and ends.
    if (zip.ReadZip()) {
        zip.SetDestDir(FromUtf8(out));
        // One member at a time, as the import unzips them: a member it
        // says it wrote is a file in the folder under its bare name.
        for (int i = 0; i < zip.Count(); ++i) {
            zip.SetSelected(i, true);
            if (zip.UnZipSelected() == 1 && !WideFileExists(FromUtf8(out + "/") + zip.Filename(i)))
                std::abort();
        }
    }
    zip.ClearZip();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(out, ec))
        std::filesystem::remove(entry.path(), ec);
    return 0;
}
