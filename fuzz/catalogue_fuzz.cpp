// Fuzz target: takes the input as the catalogue record of Global.cfg (a
// record and its subtree in serialised form, as a damaged or crafted
// configuration could hold it) and reads it where it lies, as the start-up
// does. Every child whose stored stamp a book file could match becomes a
// library entry; the entries are written as catalogue records again and
// must read back to the same entries.
// Seeds in fuzz/corpus/catalogue: see fuzz/corpus/catalogue/README.
#include "books/LumBrowseFileObject.h"
#include "books/LumCatalogueRecord.h"
#include "storage/LumRecordImage.h"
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

// The stamp stored in an entry's record, read the way a matching book
// file's listing would give it (absent halves read as zero and then do
// not match, which is one of the cases the reader must take).
LumCatalogueRecord::FileStamp StoredStamp(const LumRecordView& record)
{
    uint64_t halves[4] = {};
    auto children = record.EachChild();
    for (LumRecordView child; children.Next(child);) {
        if (child.Type() <= LumCatalogueRecord::kTimeHigh)
            halves[child.Type()] = uint32_t(child.Number());
    }
    return {int64_t(halves[0] | halves[1] << 32), int64_t(halves[2] | halves[3] << 32)};
}

constexpr char16_t kFolder[] = u"/nonexistent-catalogue-fuzz/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LumRecordView catalogue;
    try {
        size_t at = 0;
        catalogue = LumRecordView::ReadAt(std::span<const uint8_t>(data, size), at);
    } catch (const ParseFailure&) {
        return 0;
    }
    // Half the entries' previews go to a shared store, as at start-up, the
    // rest to blocks of their own once the store is full.
    LumCatalogueRecord::PreviewStore store;
    store.size = size / 4;
    store.text = std::shared_ptr<char16_t[]>(new char16_t[store.size + 1]);
    std::vector<std::unique_ptr<LumBrowseFileObject>> entries;
    std::vector<LumCatalogueRecord::FileStamp> stamps;
    auto children = catalogue.EachChild();
    for (LumRecordView child; children.Next(child);) {
        const std::u16string path = kFolder + child.WideText();
        (void)LumCatalogueRecord::ReadUnchanged(child, path, {1234, 5678});
        const LumCatalogueRecord::FileStamp stamp = StoredStamp(child);
        auto entry = LumCatalogueRecord::ReadUnchanged(child, path, stamp, &store);
        if (!entry)
            continue;
        if (entry->LineCount() > LumBrowseFileObject::kMaxPreviewLines || entry->Modified())
            std::abort();
        entries.push_back(std::move(entry));
        stamps.push_back(stamp);
    }
    std::vector<uint8_t> saved;
    LumRecordWriter out(saved);
    for (size_t i = 0; i < entries.size(); ++i)
        LumCatalogueRecord::Write(out, uint32_t(i), *entries[i], &stamps[i]);
    size_t at = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const LumRecordView record = LumRecordView::ReadAt(saved, at);
        const auto again = LumCatalogueRecord::ReadUnchanged(record, entries[i]->bookPath, stamps[i]);
        if (!again || record.Type() != uint32_t(i) || !SameEntry(*again, *entries[i]))
            std::abort();
    }
    if (at != saved.size())
        std::abort();
    return 0;
}
