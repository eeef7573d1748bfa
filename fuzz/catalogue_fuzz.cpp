// Fuzz target: takes the input as a catalogue record from Global.cfg (a
// record tree in its serialised form, as a damaged or crafted
// configuration could hold it), builds a library entry from every child,
// saves the entries as a catalogue again and checks that the saved form
// reads back to the same entries.
// Seeds in fuzz/corpus/catalogue: see fuzz/corpus/catalogue/README.
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCatalogueRecord.h"
#include "storage/LumOpt.h"
#include "storage/MemorySource.h"
#include "storage/ParseFailure.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

bool SameEntry(const LumBrowseFileObject& a, const LumBrowseFileObject& b)
{
    if (a.Author() != b.Author() || a.Title() != b.Title() || a.sourceName != b.sourceName
        || int32_t(a.sourceSize) != int32_t(b.sourceSize) || a.special != b.special || a.LineCount() != b.LineCount())
        return false;
    for (int i = 0; i < a.LineCount(); ++i) {
        if (a.Line(i).text != b.Line(i).text)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LumOpt catalogue;
    try {
        MemorySource source(std::span<const uint8_t>(data, size));
        catalogue.LoadFrom(source);
    } catch (const ParseFailure&) {
        return 0;
    }
    // The folder is never listed: the entries come from the records alone.
    LumBrowseFile library(u"/nonexistent-catalogue-fuzz/");
    for (LumOpt* child = catalogue.First(); child != nullptr; child = catalogue.Next(child)) {
        auto entry = LumCatalogueRecord::Read(*child, u"/nonexistent-catalogue-fuzz/" + child->GetWideText());
        (void)LumCatalogueRecord::Matches(*child, 1234, 5678);
        if (entry->LineCount() > LumBrowseFileObject::kMaxPreviewLines || entry->Modified())
            std::abort();
        library.Add(std::move(entry));
    }
    LumOpt saved;
    library.SaveCatalogue(saved);
    if (saved.ChildCount() != library.Count())
        std::abort();
    size_t i = 0;
    for (LumOpt* child = saved.First(); child != nullptr; child = saved.Next(child), ++i) {
        const auto again = LumCatalogueRecord::Read(*child, library.At(i).bookPath);
        if (!SameEntry(*again, library.At(i)))
            std::abort();
    }
    return 0;
}
