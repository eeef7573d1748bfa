// Loads a record tree from an untrusted image in the current serialised
// form. A load either fails with ParseFailure or gives a tree whose saved form
// loads back to the very same tree; lookups and edits on it must hold up.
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

int ByPayloadSize(void*, const TBTreeItem* a, const TBTreeItem* b)
{
    return static_cast<const LumOpt*>(a)->PayloadSize() < static_cast<const LumOpt*>(b)->PayloadSize() ? -1 : 1;
}

// Lookups, numbering, a second order and removals on a loaded tree.
void Exercise(LumOpt& root)
{
    for (LumOpt* c = root.First(); c != nullptr; c = root.Next(c)) {
        if (root.FindChild(c->Type()) != c)
            std::abort();
        (void)c->GetNumber();
        (void)c->GetWideText();
    }
    root.SortChildren(ByPayloadSize, nullptr);
    uint32_t previous = 0;
    for (LumOpt* c = root.SortedFirst(); c != nullptr; c = root.SortedNext(c)) {
        if (c->PayloadSize() < previous)
            std::abort();
        previous = c->PayloadSize();
    }
    LumOpt* added = root.AddNumbered();
    added->SetText("x");
    if (root.FindChild(added->Type()) != added)
        std::abort();
    delete root.First();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LumOpt root;
    try {
        MemorySource source(std::span<const uint8_t>(data, size));
        root.LoadFrom(source);
    } catch (const ParseFailure&) {
        return 0;
    }
    const std::vector<uint8_t> image = Save(root);
    LumOpt again;
    MemorySource source(image);
    again.LoadFrom(source);
    if (source.Remaining() != 0 || Save(again) != image)
        std::abort();
    Exercise(again);
    return 0;
}
