// Fuzz target: lists and extracts a RAR archive made of the input through
// the RAR reader and the RAR library under it. A volume set asks for its
// next volume, which is never there.
// Seeds in fuzz/corpus/rar (see the README there).
#include "ArchiveFuzzTarget.h"
#include "formats/LumRar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LumRar reader;
    // The library, not this reader, holds a member to its header.
    fuzz::RunArchive(reader, data, size, "input.rar", false);
    return 0;
}
