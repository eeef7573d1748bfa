// Fuzz target: converts a Palm DOC file made of the input into text.
// Seeds in fuzz/corpus/palmdoc: codes.pdb is built byte by byte (every
// code of the scheme); the others are shared fixtures en.txt2pdbdoc*.pdb.
#include "ArchiveFuzzTarget.h"
#include "formats/ConvertPalmDoc.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string source = fuzz::WriteInput(data, size, "input.pdb");
    const std::u16string target = FromUtf8(fuzz::WorkFolder() + "/output.txt");
    // A conversion that fails leaves no promise to check; one that works
    // has written its file.
    if (ConvertPalmDoc(source, target) && !WideFileExists(target))
        std::abort();
    WideDeleteFile(target);
    return 0;
}
