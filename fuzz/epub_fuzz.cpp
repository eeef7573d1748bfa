// Fuzz target: the EPUB container and package. A ZIP input (it starts with
// "PK") is read as a whole book, its markup decoded as the import does; any
// other input is given to the container, package and encryption readers
// and to the path resolver, so that the XML side is reached without the
// ZIP layer in front of it. Seeds in fuzz/corpus/epub are the books of
// tests/data/formats/ebooks and their XML documents.
#include "BookMarkupCheck.h"

#include "formats/EpubBook.h"
#include "formats/EpubPackage.h"
#include "formats/EpubPaths.h"
#include "platform/ZipMemberReader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.substr(0, 2) == "PK") {
        ZipMemberReader container = ZipMemberReader::FromMemory(input);
        // Small bounds keep a run fast; the logic is the same.
        container.SetLimits({1 << 20, 4 << 20, 512});
        const LumResult<LumEbookText> book = EpubBook::Read(container);
        if (book)
            CheckBookMarkup(book.Value().text);
        return 0;
    }
    (void)ReadEpubContainer(input);
    (void)ReadEpubPackage(input, "OEBPS/content.opf");
    (void)ReadEpubEncryption(input);
    const std::string_view href = input.substr(0, 256);
    (void)EpubResolve("OEBPS/", href);
    (void)EpubRootPath(href);
    return 0;
}
