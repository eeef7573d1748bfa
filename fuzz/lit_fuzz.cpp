// Fuzz target: opens a LIT book made of the input and extracts everything
// the import and the companion would: the package document (read back for
// title and author) and every manifest item. Every file written is
// removed again. Seeds in fuzz/corpus/lit are the small books written by
// tests/data/formats/make_lit_samples.py.
#include "formats/LumLit.h"
#include "formats/ReadOpfMetadata.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>

namespace {

// A private folder for the book and the extracted files, removed when the
// process ends.
class WorkFolder {
public:
    WorkFolder()
    {
        char pattern[] = "/tmp/lumlitfuzz-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        path_ = pattern;
        std::filesystem::create_directory(path_ + "/out");
    }
    ~WorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::u16string Book(const uint8_t* data, size_t size) const
    {
        const std::string path = path_ + "/input.lit";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size))
            std::abort();
        std::fclose(f);
        return FromUtf8(path);
    }
    std::u16string Out() const { return FromUtf8(path_ + "/out"); }

private:
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const WorkFolder folder;
    static LumLit lit;
    const std::u16string out = folder.Out();
    if (!lit.Open(folder.Book(data, size)))
        return 0;
    // What the reader says it wrote is there.
    if (const LumResult<std::u16string> opf = lit.ExtractPackage(out)) {
        if (!WideFileExists(opf.Value()))
            std::abort();
        std::u16string author;
        std::u16string title;
        ReadOpfMetadata(opf.Value(), author, title);
        WideDeleteFile(opf.Value());
    }
    for (int group = 0; group < LumLit::kManifestGroups; ++group) {
        for (const LumLitManifest& item : lit.Manifest(group)) {
            const LumResult<std::u16string> path = lit.ExtractItem(out, item);
            if (path && !WideDeleteFile(path.Value()))
                std::abort();
        }
    }
    lit.Close();
    return 0;
}
