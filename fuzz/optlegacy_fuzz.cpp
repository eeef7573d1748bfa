// Loads a record tree from an untrusted image in the older 16-bit form. A
// load either fails with ParseFailure or gives a tree that survives a save in
// the current form and a load of that save unchanged.
#include "storage/LumOpt.h"
#include "storage/MemorySink.h"
#include "storage/MemorySource.h"
#include "storage/ParseFailure.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

std::vector<uint8_t> Save(LumOpt& root)
{
    MemorySink sink;
    root.SaveTo(sink);
    return sink.Take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LumOpt root;
    try {
        MemorySource source(std::span<const uint8_t>(data, size));
        root.LoadLegacy(source);
    } catch (const ParseFailure&) {
        return 0;
    }
    const std::vector<uint8_t> image = Save(root);
    LumOpt again;
    MemorySource source(image);
    again.LoadFrom(source);
    if (source.Remaining() != 0 || Save(again) != image)
        std::abort();
    return 0;
}
