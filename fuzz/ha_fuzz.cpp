// Fuzz target: lists and extracts an HA archive made of the input.
// Seeds in fuzz/corpus/ha: cpy.ha is built byte by byte (DIR, CPY with a
// path, an empty member); asc-one-member.ha is the first member of the
// shared fixture asc-method1.ha; hsc-and-special.ha is special-symlink.ha.
#include "ArchiveFuzzTarget.h"
#include "formats/Lum_HA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lum_HA reader;
    fuzz::RunArchive(reader, data, size, "input.ha");
    return 0;
}
