/*
 * Moves a library entry's cached values between the entry object and its catalogue record, in two
 * forms: a LumOpt record tree edited in place (Write, Stamp) and a serialised stream written or
 * read in one pass (the second Write, ReadUnchanged). Both forms keep the book file's 64-bit size
 * and file time as two 32-bit number children, low half then high half. The preview is one child
 * whose own children are the lines, numbered by index. ReadUnchanged rebuilds an entry only when
 * both stored stamps are present and equal the file's current ones.
 */
#include "books/LumCatalogueRecord.h"

#include "books/LumBrowseFileObject.h"
#include "storage/LumOpt.h"
#include "storage/LumRecordImage.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <vector>

namespace {

// Between 1601-01-01 and 1970-01-01, in 100-nanosecond intervals.
constexpr int64_t kFileTimeEpochOffset = 116444736000000000;
constexpr int64_t kNsPerFileTimeUnit = 100;

// Splits value into two 32-bit words, each stored as a signed number child; the casts through
// uint32_t keep the bit pattern, so 0x1'8000'0000 stores 0x80000000 (a negative int32) as the low
// half and 1 as the high half.
void SetHalves(LumOpt& record, uint32_t lowType, uint32_t highType, int64_t value)
{
    const auto bits = uint64_t(value);
    record.SetChildNumber(lowType, int32_t(uint32_t(bits)));
    record.SetChildNumber(highType, int32_t(uint32_t(bits >> 32)));
}

} // namespace

// Each field child is found or added, then overwritten, so calling this again on the same record
// updates it rather than adding duplicates; the stamp children are left to Stamp.
void LumCatalogueRecord::Write(LumOpt& record, const LumBrowseFileObject& entry)
{
    record.SetChildWideText(kSourceName, entry.sourceName);
    record.SetChildWideText(kAuthor, entry.Author());
    record.SetChildWideText(kTitle, entry.Title());
    record.SetChildNumber(kSourceSize, int32_t(entry.sourceSize));
    const uint8_t special = entry.special ? 1 : 0;
    // The flag is a one-byte payload, 1 or 0, not a number child; ReadUnchanged treats any
    // non-zero first byte as set.
    record.FindOrAddChild(kSpecial)->SetPayload(&special, 1);
    LumOpt* preview = record.FindOrAddChild(kPreview);
    // Clearing first drops lines an earlier preview had beyond the entry's current ones; each line
    // then becomes a child whose type is its 0-based index.
    preview->Clear();
    for (const LumBrowseFileText& line : entry.Lines())
        preview->AddChild(uint32_t(line.index))->SetWideText(line.text);
}

void LumCatalogueRecord::Stamp(LumOpt& record, int64_t size, int64_t fileTime)
{
    SetHalves(record, kSizeLow, kSizeHigh, size);
    SetHalves(record, kTimeLow, kTimeHigh, fileTime);
}

namespace {

// The children of an entry's record in a serialised catalogue, found in
// one pass; a type met twice keeps its last record, as loading it into
// records would.
struct EntryFields {
    // Views for children the record lacks stay default-constructed.
    LumRecordView sizeLow, sizeHigh, timeLow, timeHigh, preview, sourceName, author, title, sourceSize, special;

    explicit EntryFields(const LumRecordView& record)
    {
        auto children = record.EachChild();
        for (LumRecordView child; children.Next(child);) {
            switch (child.Type()) {
            case LumCatalogueRecord::kSizeLow: sizeLow = child; break;
            case LumCatalogueRecord::kSizeHigh: sizeHigh = child; break;
            case LumCatalogueRecord::kTimeLow: timeLow = child; break;
            case LumCatalogueRecord::kTimeHigh: timeHigh = child; break;
            case LumCatalogueRecord::kPreview: preview = child; break;
            case LumCatalogueRecord::kSourceName: sourceName = child; break;
            case LumCatalogueRecord::kAuthor: author = child; break;
            case LumCatalogueRecord::kTitle: title = child; break;
            case LumCatalogueRecord::kSourceSize: sourceSize = child; break;
            case LumCatalogueRecord::kSpecial: special = child; break;
            default: break;
            }
        }
    }
};

// Rebuilds the value SetHalves or WriteHalves split, and returns false when either half is
// missing. A low half of 0x80000000 (read as negative) and a high half of 1 give back
// 0x1'8000'0000, because each half is first taken as uint32_t, which avoids sign extension.
bool GetHalves(const LumRecordView& low, const LumRecordView& high, int64_t& value)
{
    if (low.Empty() || high.Empty())
        return false;
    value = int64_t(uint64_t(uint32_t(low.Number())) | uint64_t(uint32_t(high.Number())) << 32);
    return true;
}

// The same split as SetHalves, emitted as leaves with the low half first, in the ascending type
// order the writer keeps.
void WriteHalves(LumRecordWriter& out, uint32_t lowType, uint32_t highType, int64_t value)
{
    const auto bits = uint64_t(value);
    out.NumberLeaf(lowType, int32_t(uint32_t(bits)));
    out.NumberLeaf(highType, int32_t(uint32_t(bits >> 32)));
}

} // namespace

std::unique_ptr<LumBrowseFileObject> LumCatalogueRecord::ReadUnchanged(const LumRecordView& record,
    const std::u16string& bookPath, const FileStamp& stamp, PreviewStore* store)
{
    const EntryFields f(record);
    int64_t storedSize = 0;
    int64_t storedTime = 0;
    // A missing half or any difference in size or time means the book file changed or was never
    // stamped, so no entry is built and nothing is copied.
    if (!GetHalves(f.sizeLow, f.sizeHigh, storedSize) || !GetHalves(f.timeLow, f.timeHigh, storedTime)
        || storedSize != stamp.size || storedTime != stamp.fileTime)
        return nullptr;
    auto entry = std::make_unique<LumBrowseFileObject>();
    entry->bookPath = bookPath;
    entry->sourceName = f.sourceName.WideText();
    entry->SetAuthor(f.author.WideText());
    entry->SetTitle(f.title.WideText());
    entry->sourceSize = f.sourceSize.Number();
    // An empty payload reads as not special.
    entry->special = !f.special.Payload().empty() && f.special.Payload()[0] != 0;
    std::u16string joined;
    std::vector<uint32_t> lengths;
    if (!f.preview.Empty()) {
        // Lines are stored as children 0, 1, 2 ...; whatever a damaged file
        // holds beyond the first gap or the preview's limit is not a line.
        // The text is sized first, so that it is filled without being moved.
        size_t units = 0;
        auto sizing = f.preview.EachChild();
        // Counting stops at the first child whose type is not the next expected index, or after
        // kMaxPreviewLines lines. For example, payloads of 10 and 6 bytes give lengths {5, 3} and
        // units 8.
        for (LumRecordView line; sizing.Next(line) && line.Type() == uint32_t(lengths.size())
             && lengths.size() < size_t(LumBrowseFileObject::kMaxPreviewLines);) {
            lengths.push_back(uint32_t(line.Payload().size() / 2));
            units += lengths.back();
        }
        auto lines = f.preview.EachChild();
        LumRecordView line;
        // The shared store is used only when its remaining room holds every unit; used advances
        // only after the copy, so a store without room is left untouched and the lines go into
        // joined below.
        if (store != nullptr && store->size - store->used >= units) {
            char16_t* const start = store->text.get() + store->used;
            char16_t* at = start;
            // The children are walked again from the start, and the bound on i limits the copy to
            // the lines counted above, so nothing past a gap is copied.
            for (size_t i = 0; i < lengths.size() && lines.Next(line); ++i) {
                line.CopyWideText(at);
                at += line.WideUnits();
            }
            store->used += units;
            entry->SetPreview(store->text, std::u16string_view(start, units), lengths);
            // An entry just loaded matches its record, so it starts unmodified.
            entry->SetModified(false);
            return entry;
        }
        joined.reserve(units);
        for (size_t i = 0; i < lengths.size() && lines.Next(line); ++i)
            line.AppendWideText(joined);
    }
    // With no preview child, joined and lengths are both empty and the entry gets no lines.
    entry->SetPreview(std::move(joined), lengths);
    entry->SetModified(false);
    return entry;
}

// Produces the same children the tree form holds. The entry's record opens with its position as
// type and the book's file name (without folder) as payload, and the final Close ends it.
void LumCatalogueRecord::Write(LumRecordWriter& out, uint32_t position, const LumBrowseFileObject& entry,
    const FileStamp* stamp)
{
    // The children in type order, as the record tree writes them.
    out.OpenWideText(position, WideExtractFileName(entry.bookPath));
    // A null stamp leaves out all four halves, so ReadUnchanged on this record returns null.
    if (stamp != nullptr) {
        WriteHalves(out, kSizeLow, kSizeHigh, stamp->size);
        WriteHalves(out, kTimeLow, kTimeHigh, stamp->fileTime);
    }
    // The preview is a nested record and is closed before the following leaves, so they land at
    // entry level.
    out.Open(kPreview);
    for (const LumBrowseFileText& line : entry.Lines())
        out.WideTextLeaf(uint32_t(line.index), line.text);
    out.Close();
    out.WideTextLeaf(kSourceName, entry.sourceName);
    out.WideTextLeaf(kAuthor, entry.Author());
    out.WideTextLeaf(kTitle, entry.Title());
    out.NumberLeaf(kSourceSize, int32_t(entry.sourceSize));
    const uint8_t special = entry.special ? 1 : 0;
    out.Leaf(kSpecial, std::span<const uint8_t>(&special, 1));
    out.Close();
}

// Integer division drops detail below 100 ns: 1,500 ns becomes 15 units, before the epoch offset
// is added.
int64_t LumCatalogueRecord::FileTimeFromUnixNs(int64_t ns)
{
    return ns / kNsPerFileTimeUnit + kFileTimeEpochOffset;
}
