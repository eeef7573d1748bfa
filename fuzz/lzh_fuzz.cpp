// Fuzz target: lists and extracts an LZH archive made of the input.
// Seeds in fuzz/corpus/lzh: stored.lzh is built byte by byte (two -lh0-
// members); lh5-first-member.lzh and lh0-lh4.lzh are the first members of
// the shared fixtures lh5-level0-two-members.lzh and
// mixed-lh0-lh4-lh5-level0.lzh, followed by an end byte.
#include "ArchiveFuzzTarget.h"
#include "formats/LumLZH.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LumLZH reader;
    fuzz::RunArchive(reader, data, size, "input.lzh");
    return 0;
}
