// Fuzz target: an FB2 document into markup, then that markup through the
// HTML decoder's e-book rules. An input that starts with "PK" is read as a
// compressed FB2 (".fb2.zip"). Seeds in fuzz/corpus/fb2 are the FB2 books
// of tests/data/formats/ebooks.
#include "BookMarkupCheck.h"

#include "formats/Fb2Book.h"
#include "platform/ZipMemberReader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    LumResult<LumEbookText> book = Fail(FailureKind::Damaged, "");
    if (input.substr(0, 2) == "PK") {
        ZipMemberReader archive = ZipMemberReader::FromMemory(input);
        archive.SetLimits({1 << 20, 1 << 20, 64});
        book = Fb2Book::ReadCompressed(archive);
    } else {
        book = Fb2Book::Read(input);
    }
    if (book)
        CheckBookMarkup(book.Value().text);
    return 0;
}
