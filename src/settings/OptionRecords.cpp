/*
 * Describes each option that is saved as a child record of a LumOpt, and writes, reads and applies
 * those records through one sorted table. Each OptionRecordInfo pairs a record type with a form
 * (Name, Flag or Integer), a font family and three function pointers. get reads an OptionValues
 * field, put writes one, and apply calls the matching LumOptions setter. BuildTable joins the
 * general records, thirteen records for each font family and two single-family records, then sorts
 * them by type for FindOptionRecord's binary search. Name records carry no functions; the record
 * functions branch on the form before any pointer is used.
 */
#include "settings/OptionRecords.h"

#include "settings/LumOptions.h"
#include "storage/LumOpt.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Family = FontFamily;

// Per-family entries differ only in the field and the setter, so they are
// stamped out from these templates for both families.
template <Family F, int32_t FamilyOptions::*Field, void (LumOptions::*Setter)(Family, int32_t)>
constexpr OptionRecordInfo FamilyNumber(uint32_t proportionalType)
{
    // F, Field and Setter are template parameters, so the lambdas capture nothing and can convert
    // to plain function pointers; one template thus serves every integer field of either family.
    // The record type is ForFamily applied to the proportional type and F.
    return {OptionRecord::ForFamily(proportionalType, F), RecordForm::Integer, F,
        [](const OptionValues& v) { return v.Family(F).*Field; },
        [](OptionValues& v, int32_t x) { v.Family(F).*Field = x; },
        [](LumOptions& o, int32_t x) { (o.*Setter)(F, x); }};
}

template <Family F, Colour FamilyOptions::*Field, void (LumOptions::*Setter)(Family, Colour)>
constexpr OptionRecordInfo FamilyColour(uint32_t proportionalType)
{
    // A colour travels as int32_t in the record and is cast back to Colour when read or applied.
    return {OptionRecord::ForFamily(proportionalType, F), RecordForm::Integer, F,
        [](const OptionValues& v) { return static_cast<int32_t>(v.Family(F).*Field); },
        [](OptionValues& v, int32_t x) { v.Family(F).*Field = static_cast<Colour>(x); },
        [](LumOptions& o, int32_t x) { (o.*Setter)(F, static_cast<Colour>(x)); }};
}

template <Family F, bool FamilyOptions::*Field, void (LumOptions::*Setter)(Family, bool)>
constexpr OptionRecordInfo FamilyFlag(uint32_t proportionalType)
{
    // Any nonzero value reads as true, and get yields only 0 or 1.
    return {OptionRecord::ForFamily(proportionalType, F), RecordForm::Flag, F,
        [](const OptionValues& v) { return (v.Family(F).*Field) ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.Family(F).*Field = x != 0; },
        [](LumOptions& o, int32_t x) { (o.*Setter)(F, x != 0); }};
}

template <Family F>
constexpr OptionRecordInfo FamilyName()
{
    // The three functions are null; WriteOptionRecord, ReadOptionRecord and ApplyOptionRecord take
    // their Name branch for this form and never call them.
    return {OptionRecord::ForFamily(OptionRecord::FontName, F), RecordForm::Name, F, nullptr, nullptr, nullptr};
}

// One family's records except the two that only one family has.
template <Family F>
constexpr std::array<OptionRecordInfo, 13> FamilyRecords()
{
    using L = LumOptions;
    using O = FamilyOptions;
    // Thirteen entries, the count given in the return type; paragraph interval and
    // all-fonts-allowed are added separately by BuildTable.
    return {{
        FamilyName<F>(),
        FamilyNumber<F, &O::margins, &L::SetMargins>(OptionRecord::Margins),
        FamilyNumber<F, &O::lineInterval, &L::SetLineInterval>(OptionRecord::LineInterval),
        FamilyColour<F, &O::background, &L::SetBackground>(OptionRecord::Background),
        FamilyColour<F, &O::fontColour, &L::SetFontColour>(OptionRecord::FontColour),
        FamilyNumber<F, &O::fontSize, &L::SetFontSize>(OptionRecord::FontSize),
        FamilyFlag<F, &O::bold, &L::SetBold>(OptionRecord::Bold),
        FamilyFlag<F, &O::italic, &L::SetItalic>(OptionRecord::Italic),
        FamilyFlag<F, &O::underline, &L::SetUnderline>(OptionRecord::Underline),
        FamilyFlag<F, &O::strikeout, &L::SetStrikeout>(OptionRecord::Strikeout),
        FamilyNumber<F, &O::kerning, &L::SetKerning>(OptionRecord::Kerning),
        FamilyColour<F, &O::headingColour, &L::SetHeadingColour>(OptionRecord::HeadingColour),
        FamilyColour<F, &O::firstLetterColour, &L::SetFirstLetterColour>(OptionRecord::FirstLetterColour),
    }};
}

// General records carry P as their family; the record functions here read family only for Name
// records, so it has no effect on how these records are written, read or applied.
constexpr Family P = Family::Proportional;

// For enum options, put and apply keep only the low byte before the cast, so 257 arrives as 1, and
// get widens the enum back to int32_t; AntiFlicker and SuperScroll narrow x to uint8_t in put but
// pass it unchanged to their setters.
constexpr OptionRecordInfo kGeneralRecords[] = {
    {OptionRecord::Lps, RecordForm::Integer, P, [](const OptionValues& v) { return v.lps; },
        [](OptionValues& v, int32_t x) { v.lps = x; }, [](LumOptions& o, int32_t x) { o.SetLps(x); }},
    {OptionRecord::Cps, RecordForm::Integer, P, [](const OptionValues& v) { return v.cps; },
        [](OptionValues& v, int32_t x) { v.cps = x; }, [](LumOptions& o, int32_t x) { o.SetCps(x); }},
    {OptionRecord::SpeedConstant, RecordForm::Flag, P,
        [](const OptionValues& v) { return v.speedConstant ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.speedConstant = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetSpeedConstant(x != 0); }},
    {OptionRecord::Antialiasing, RecordForm::Integer, P,
        [](const OptionValues& v) { return static_cast<int32_t>(v.antialiasing); },
        [](OptionValues& v, int32_t x) { v.antialiasing = static_cast<Antialiasing>(static_cast<uint8_t>(x)); },
        [](LumOptions& o, int32_t x) { o.SetAntialiasing(static_cast<Antialiasing>(static_cast<uint8_t>(x))); }},
    {OptionRecord::TextMovement, RecordForm::Flag, P,
        [](const OptionValues& v) { return v.textMovementScroll ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.textMovementScroll = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetTextMovementScroll(x != 0); }},
    {OptionRecord::TextFormatting, RecordForm::Integer, P,
        [](const OptionValues& v) { return static_cast<int32_t>(v.textFormatting); },
        [](OptionValues& v, int32_t x) { v.textFormatting = static_cast<TextFormatting>(static_cast<uint8_t>(x)); },
        [](LumOptions& o, int32_t x) { o.SetTextFormatting(static_cast<TextFormatting>(static_cast<uint8_t>(x))); }},
    {OptionRecord::FontWidth, RecordForm::Flag, P, [](const OptionValues& v) { return v.proportional ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.proportional = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetProportional(x != 0); }},
    {OptionRecord::ScrollMode, RecordForm::Integer, P,
        [](const OptionValues& v) { return static_cast<int32_t>(v.scrollMode); },
        [](OptionValues& v, int32_t x) { v.scrollMode = static_cast<ScrollMode>(static_cast<uint8_t>(x)); },
        [](LumOptions& o, int32_t x) { o.SetScrollMode(static_cast<ScrollMode>(static_cast<uint8_t>(x))); }},
    {OptionRecord::AntiFlicker, RecordForm::Integer, P,
        [](const OptionValues& v) { return static_cast<int32_t>(v.antiFlicker); },
        [](OptionValues& v, int32_t x) { v.antiFlicker = static_cast<uint8_t>(x); },
        [](LumOptions& o, int32_t x) { o.SetAntiFlicker(x); }},
    {OptionRecord::SuperScroll, RecordForm::Integer, P,
        [](const OptionValues& v) { return static_cast<int32_t>(v.superScroll); },
        [](OptionValues& v, int32_t x) { v.superScroll = static_cast<uint8_t>(x); },
        [](LumOptions& o, int32_t x) { o.SetSuperScroll(x); }},
    {OptionRecord::SuperScrollThreshold, RecordForm::Integer, P,
        [](const OptionValues& v) { return v.superScrollThreshold; },
        [](OptionValues& v, int32_t x) { v.superScrollThreshold = x; },
        [](LumOptions& o, int32_t x) { o.SetSuperScrollThreshold(x); }},
    {OptionRecord::Crop, RecordForm::Flag, P, [](const OptionValues& v) { return v.crop ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.crop = x != 0; }, [](LumOptions& o, int32_t x) { o.SetCrop(x != 0); }},
    {OptionRecord::Automatical, RecordForm::Integer, P,
        [](const OptionValues& v) { return static_cast<int32_t>(v.automatical); },
        [](OptionValues& v, int32_t x) { v.automatical = static_cast<AutoMotion>(static_cast<uint8_t>(x)); },
        [](LumOptions& o, int32_t x) { o.SetAutomatical(static_cast<AutoMotion>(static_cast<uint8_t>(x))); }},
    {OptionRecord::Priority, RecordForm::Flag, P, [](const OptionValues& v) { return v.priorityQuality ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.priorityQuality = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetPriorityQuality(x != 0); }},
    {OptionRecord::CachePages, RecordForm::Integer, P, [](const OptionValues& v) { return v.cacheIndex; },
        [](OptionValues& v, int32_t x) { v.cacheIndex = x; },
        [](LumOptions& o, int32_t x) { o.SetCacheIndex(x); }},
    {OptionRecord::Alignment, RecordForm::Integer, P,
        [](const OptionValues& v) { return static_cast<int32_t>(v.alignment); },
        [](OptionValues& v, int32_t x) { v.alignment = static_cast<Alignment>(static_cast<uint8_t>(x)); },
        [](LumOptions& o, int32_t x) { o.SetAlignment(static_cast<Alignment>(static_cast<uint8_t>(x))); }},
    {OptionRecord::Teleprompter, RecordForm::Flag, P, [](const OptionValues& v) { return v.teleprompter ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.teleprompter = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetTeleprompter(x != 0); }},
    {OptionRecord::HideToolBar, RecordForm::Flag, P, [](const OptionValues& v) { return v.hideToolBar ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.hideToolBar = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetHideToolBar(x != 0); }},
    {OptionRecord::TextSelection, RecordForm::Flag, P,
        [](const OptionValues& v) { return v.textSelection ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.textSelection = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetTextSelection(x != 0); }},
    {OptionRecord::ScrollTitle, RecordForm::Flag, P, [](const OptionValues& v) { return v.scrollTitle ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.scrollTitle = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetScrollTitle(x != 0); }},
    {OptionRecord::NegativeTime, RecordForm::Flag, P,
        [](const OptionValues& v) { return v.negativeTime ? 1 : 0; },
        [](OptionValues& v, int32_t x) { v.negativeTime = x != 0; },
        [](LumOptions& o, int32_t x) { o.SetNegativeTime(x != 0); }},
};

// Stored in the proportional family's options, yet its setter takes no family.
constexpr OptionRecordInfo kParagraphInterval = {OptionRecord::ParagraphInterval, RecordForm::Integer, P,
    [](const OptionValues& v) { return v.Family(P).paragraphInterval; },
    [](OptionValues& v, int32_t x) { v.Family(P).paragraphInterval = x; },
    [](LumOptions& o, int32_t x) { o.SetParagraphInterval(x); }};

// The other single-family record, stored only for the fixed-width family.
constexpr OptionRecordInfo kAllFontsAllowed = {OptionRecord::AllFontsAllowed, RecordForm::Flag,
    Family::FixedWidth, [](const OptionValues& v) { return v.Family(Family::FixedWidth).allFontsAllowed ? 1 : 0; },
    [](OptionValues& v, int32_t x) { v.Family(Family::FixedWidth).allFontsAllowed = x != 0; },
    [](LumOptions& o, int32_t x) { o.SetAllFontsAllowed(x != 0); }};

std::vector<OptionRecordInfo> BuildTable()
{
    // The general records come first, then 13 for each family and the two single-family records.
    std::vector<OptionRecordInfo> table(std::begin(kGeneralRecords), std::end(kGeneralRecords));
    for (const auto& r : FamilyRecords<Family::Proportional>())
        table.push_back(r);
    for (const auto& r : FamilyRecords<Family::FixedWidth>())
        table.push_back(r);
    table.push_back(kParagraphInterval);
    table.push_back(kAllFontsAllowed);
    // Sorting by type is required, because FindOptionRecord searches with lower_bound; it also
    // makes WriteAllOptionRecords write children in type order.
    std::sort(table.begin(), table.end(),
        [](const OptionRecordInfo& a, const OptionRecordInfo& b) { return a.type < b.type; });
    return table;
}

}  // namespace

std::span<const OptionRecordInfo> OptionRecordTable()
{
    // Built on the first call; the span refers to this static vector, which lives until the
    // program ends.
    static const std::vector<OptionRecordInfo> table = BuildTable();
    return table;
}

const OptionRecordInfo* FindOptionRecord(uint32_t type)
{
    const auto table = OptionRecordTable();
    // lower_bound finds the first record whose type is not less than type; it counts as a match
    // only when equal, otherwise the result is null.
    const auto it = std::lower_bound(table.begin(), table.end(), type,
        [](const OptionRecordInfo& info, uint32_t t) { return info.type < t; });
    return it != table.end() && it->type == type ? &*it : nullptr;
}

bool ReadFlagPayload(const LumOpt& record)
{
    // An empty payload reads as false; otherwise only the first byte counts, any nonzero value
    // meaning true.
    return record.PayloadSize() > 0 && record.Payload()[0] != 0;
}

static int32_t ReadValue(LumOpt& record, const OptionRecordInfo& info)
{
    // Flag records yield 0 or 1 and Integer records take GetNumber; callers send Name records down
    // their own branch, so those never reach here.
    return info.form == RecordForm::Flag ? (ReadFlagPayload(record) ? 1 : 0) : record.GetNumber();
}

void WriteOptionRecord(LumOpt& parent, const OptionRecordInfo& info, const OptionValues& values)
{
    // The value goes into the child record whose type is info.type.
    LumOpt* child = parent.FindOrAddChild(info.type);
    switch (info.form) {
    case RecordForm::Name:
        child->SetText(values.Family(info.family).fontName);
        break;
    case RecordForm::Flag: {
        // A flag is written as one byte, 1 or 0, which ReadFlagPayload reads back.
        const uint8_t byte = info.get(values) != 0 ? 1 : 0;
        child->SetPayload(&byte, 1);
        break;
    }
    case RecordForm::Integer:
        // Integers, enums and colours all go through SetNumber as an int32_t.
        child->SetNumber(info.get(values));
        break;
    }
}

void ReadOptionRecord(LumOpt& record, const OptionRecordInfo& info, OptionValues& values)
{
    // Name records copy the record's text into the font name of info.family; every other form goes
    // through put.
    if (info.form == RecordForm::Name)
        values.Family(info.family).fontName = record.GetText();
    else
        info.put(values, ReadValue(record, info));
}

void ApplyOptionRecord(LumOpt& record, const OptionRecordInfo& info, LumOptions& options)
{
    // Unlike ReadOptionRecord, this goes through the LumOptions setters instead of writing
    // OptionValues fields.
    if (info.form == RecordForm::Name)
        options.SetFontName(info.family, record.GetText());
    else
        info.apply(options, ReadValue(record, info));
}

void WriteAllOptionRecords(LumOpt& parent, const OptionValues& values)
{
    // Writes a child for every record in the table.
    for (const OptionRecordInfo& info : OptionRecordTable())
        WriteOptionRecord(parent, info, values);
}

void ReadAllOptionRecords(LumOpt& parent, OptionValues& values)
{
    for (const OptionRecordInfo& info : OptionRecordTable()) {
        // A record absent from parent leaves the matching value as it was, so values keeps
        // whatever it held for options the file lacks.
        if (LumOpt* record = parent.FindChild(info.type))
            ReadOptionRecord(*record, info, values);
    }
}
