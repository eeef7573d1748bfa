// Fuzz target: lists and extracts an LZH archive made of the input.
// Seeds in fuzz/corpus/lzh: stored.lzh is built byte by byte (two -lh0-
// members); lh5-first-member.lzh and lh0-lh4.lzh are the first members of
// the shared fixtures lh5-level0-two-members.lzh and
// mixed-lh0-lh4-lh5-level0.lzh, followed by an end byte. level*-lh*.lzh
// were made by jlha from the first 1,500 bytes of
// tests/data/archives/lzh-sources/alpha.txt as s.txt (and as d/t.txt in a
// folder d): "jlha a0", "a0o6", "a1o7", "a2o6", "a2o7" on s.txt, "a1" and
// "a2z" on the folder d. level3.lzh, level2-utf16-name.lzh,
// level2-codepage.lzh and stub-level2.lzh come from fuzz/lzh_seeds.py.
#include "ArchiveFuzzTarget.h"
#include "formats/LumLZH.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LumLZH reader;
    fuzz::RunArchive(reader, data, size, "input.lzh");
    return 0;
}
