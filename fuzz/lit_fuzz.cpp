// Fuzz target: opens a LIT book made of the input and extracts everything
// the import and the companion would: the package document (read back for
// title and author) and every manifest item. Every file written is
// removed again. Seeds in fuzz/corpus/lit are the small books written by
// tests/data/formats/make_lit_samples.py.
#include "ArchiveFuzzTarget.h"
#include "formats/LumLit.h"
#include "formats/ReadOpfMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LumLit lit;
    const std::u16string book = fuzz::WriteInput(data, size, "input.lit");
    const std::u16string out = FromUtf8(fuzz::WorkFolder() + "/lit-out");
    WideCreateDir(out);
    if (lit.Open(book))
        return 0;
    const std::u16string opf = lit.ExtractPackage(out);
    if (!opf.empty()) {
        std::u16string author;
        std::u16string title;
        ReadOpfMetadata(opf, author, title);
        WideDeleteFile(opf);
    }
    for (int group = 0; group < LumLit::kManifestGroups; ++group) {
        for (const LumLitManifest& item : lit.Manifest(group)) {
            const std::u16string path = lit.ExtractItem(out, item);
            if (!path.empty())
                WideDeleteFile(path);
        }
    }
    lit.Close();
    return 0;
}
