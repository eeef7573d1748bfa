// Feeds arbitrary bytes to the RTF converter: it must accept anything,
// finish, and make no more text than the input can hold.
#include "books/LumRtfConverter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LumRtfConverter converter;
    const std::u16string text = converter.Convert(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every input byte makes at most one unit (a four-byte character two),
    // and paragraph ends are added at most twice.
    if (text.size() > size + 2)
        std::abort();
    return 0;
}
