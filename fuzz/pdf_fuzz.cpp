// Fuzz target: the text of a PDF through Poppler and the page layout that
// turns its words into lines. Poppler is not instrumented; time is bounded
// by reading at most two pages of inputs of at most 1 MiB (and by the
// fuzzer's -timeout). Seeds in fuzz/corpus/pdf.
#include "formats/PdfBook.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr size_t kMaxInput = 1 << 20;
constexpr int kMaxPages = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const LumResult<LumEbookText> book = PdfBook::ReadMemory(std::string_view(reinterpret_cast<const char*>(data),
                                                                 size),
        kMaxPages);
    // Every line the layout gives ends with a line feed.
    if (book && !book.Value().text.empty() && book.Value().text.back() != '\n')
        std::abort();
    return 0;
}
