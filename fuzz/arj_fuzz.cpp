// Fuzz target: lists and extracts an ARJ archive made of the input.
// Seeds in fuzz/corpus/arj: made with arj 3.10 from a generated word list
// (TZ=UTC arj a -y -m1 m1.arj notes.txt short.txt, and -m4, -m0, -m3).
#include "ArchiveFuzzTarget.h"
#include "formats/LumArj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LumArj reader;
    fuzz::RunArchive(reader, data, size, "input.arj");
    return 0;
}
