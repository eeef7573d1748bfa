#include "books/LumCatalogueRecord.h"

#include "books/LumBrowseFileObject.h"
#include "storage/LumOpt.h"

#include <algorithm>
#include <vector>

namespace {

// Between 1601-01-01 and 1970-01-01, in 100-nanosecond intervals.
constexpr int64_t kFileTimeEpochOffset = 116444736000000000;
constexpr int64_t kNsPerFileTimeUnit = 100;

void SetHalves(LumOpt& record, uint32_t lowType, uint32_t highType, int64_t value)
{
    const auto bits = uint64_t(value);
    record.SetChildNumber(lowType, int32_t(uint32_t(bits)));
    record.SetChildNumber(highType, int32_t(uint32_t(bits >> 32)));
}

// Appends the UTF-16 text of a payload (an odd last byte belongs to no
// unit) and returns its length.
uint32_t AppendWideText(const LumOpt& record, std::u16string& text)
{
    const uint32_t units = record.PayloadSize() / 2;
    const uint8_t* bytes = record.Payload();
    const size_t start = text.size();
    text.resize(start + units);
    for (uint32_t i = 0; i < units; ++i)
        text[start + i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return units;
}

bool GetHalves(LumOpt& record, uint32_t lowType, uint32_t highType, int64_t& value)
{
    const LumOpt* low = record.FindChild(lowType);
    const LumOpt* high = record.FindChild(highType);
    if (low == nullptr || high == nullptr)
        return false;
    value = int64_t(uint64_t(uint32_t(low->GetNumber())) | uint64_t(uint32_t(high->GetNumber())) << 32);
    return true;
}

} // namespace

void LumCatalogueRecord::Write(LumOpt& record, const LumBrowseFileObject& entry)
{
    record.SetChildWideText(kSourceName, entry.sourceName);
    record.SetChildWideText(kAuthor, entry.Author());
    record.SetChildWideText(kTitle, entry.Title());
    record.SetChildNumber(kSourceSize, int32_t(entry.sourceSize));
    const uint8_t special = entry.special ? 1 : 0;
    record.FindOrAddChild(kSpecial)->SetPayload(&special, 1);
    LumOpt* preview = record.FindOrAddChild(kPreview);
    preview->Clear();
    for (const LumBrowseFileText& line : entry.Lines())
        preview->AddChild(uint32_t(line.index))->SetWideText(line.text);
}

void LumCatalogueRecord::Stamp(LumOpt& record, int64_t size, int64_t fileTime)
{
    SetHalves(record, kSizeLow, kSizeHigh, size);
    SetHalves(record, kTimeLow, kTimeHigh, fileTime);
}

bool LumCatalogueRecord::Matches(LumOpt& record, int64_t size, int64_t fileTime)
{
    int64_t storedSize = 0;
    int64_t storedTime = 0;
    return GetHalves(record, kSizeLow, kSizeHigh, storedSize) && GetHalves(record, kTimeLow, kTimeHigh, storedTime)
        && storedSize == size && storedTime == fileTime;
}

std::unique_ptr<LumBrowseFileObject> LumCatalogueRecord::Read(LumOpt& record, const std::u16string& bookPath)
{
    auto entry = std::make_unique<LumBrowseFileObject>();
    entry->bookPath = bookPath;
    entry->sourceName = record.GetChildWideText(kSourceName, u"");
    entry->SetAuthor(record.GetChildWideText(kAuthor, u""));
    entry->SetTitle(record.GetChildWideText(kTitle, u""));
    entry->sourceSize = record.GetChildNumber(kSourceSize, 0);
    const LumOpt* special = record.FindChild(kSpecial);
    entry->special = special != nullptr && special->PayloadSize() > 0 && special->Payload()[0] != 0;
    std::u16string joined;
    std::vector<uint32_t> lengths;
    if (LumOpt* preview = record.FindChild(kPreview)) {
        // Lines are stored as children 0, 1, 2 ..., which come in type
        // order; whatever a damaged file holds beyond the first gap or the
        // preview's limit is not a line. The text is sized first, so that
        // it is filled without being moved.
        std::vector<const LumOpt*> lines;
        size_t units = 0;
        for (const LumOpt* line = preview->First(); line != nullptr && line->Type() == uint32_t(lines.size())
             && lines.size() < size_t(LumBrowseFileObject::kMaxPreviewLines);
             line = preview->Next(line)) {
            lines.push_back(line);
            units += line->PayloadSize() / 2;
        }
        joined.reserve(units);
        lengths.reserve(lines.size());
        for (const LumOpt* line : lines)
            lengths.push_back(AppendWideText(*line, joined));
    }
    entry->SetPreview(std::move(joined), lengths);
    entry->SetModified(false);
    return entry;
}

int64_t LumCatalogueRecord::FileTimeFromUnixNs(int64_t ns)
{
    return ns / kNsPerFileTimeUnit + kFileTimeEpochOffset;
}
