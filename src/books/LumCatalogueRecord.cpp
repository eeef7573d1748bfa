#include "books/LumCatalogueRecord.h"

#include "books/LumBrowseFileObject.h"
#include "storage/LumOpt.h"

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
    std::vector<std::u16string> lines;
    if (LumOpt* preview = record.FindChild(kPreview)) {
        // Lines are stored as children 0, 1, 2 ...; whatever a damaged file
        // holds beyond the first gap or the preview's limit is not a line.
        for (uint32_t i = 0; i < uint32_t(LumBrowseFileObject::kMaxPreviewLines); ++i) {
            const LumOpt* line = preview->FindChild(i);
            if (line == nullptr)
                break;
            lines.push_back(line->GetWideText());
        }
    }
    entry->SetPreview(std::move(lines));
    entry->SetModified(false);
    return entry;
}

int64_t LumCatalogueRecord::FileTimeFromUnixNs(int64_t ns)
{
    return ns / kNsPerFileTimeUnit + kFileTimeEpochOffset;
}
