// Fuzz target: a Mobipocket book through libmobi (headers, compression,
// KF8 reconstruction, metadata), and its markup through the HTML decoder's
// e-book rules. libmobi itself is not instrumented; the target checks that
// what it hands over is taken safely. Seeds in fuzz/corpus/mobi.
#include "BookMarkupCheck.h"

#include "formats/MobiBook.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Books far larger than the seeds only make runs slow.
    if (size > (4 << 20))
        return 0;
    const LumResult<LumEbookText> book = MobiBook::ReadMemory(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (book)
        CheckBookMarkup(book.Value().text);
    return 0;
}
