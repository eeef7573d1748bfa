/*
 * Keeps the named profiles as children of one record tree and moves option values between that
 * tree and the live options. Capturing takes one snapshot of the live options, with quality-only
 * settings read through the priority rule, and writes under the profile the records of each ticked
 * box group. Applying walks a profile's records and hands each known one to its setter inside one
 * update bracket. The drop-down list decodes each stored name from a code page and sorts the names
 * case-blind. Loading and saving copy profiles between this tree and an outside record, with types
 * and payloads unchanged.
 */
#include "settings/LumProfiles.h"

#include "platform/CaseBlindCollation.h"
#include "platform/SystemCodePage.h"
#include "settings/LumOptions.h"
#include "settings/OptionRecords.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <optional>

namespace {

// One colour-scheme preset: `number` becomes the profile's type and `name` its text. The font
// colour is given per family; the other three colours are shared by both families.
struct PresetColours {
    uint32_t number;
    const char* name;
    Colour background;
    Colour propFont;
    Colour fixedFont;
    Colour heading;
    Colour firstLetter;
};

// Written by CreatePresetProfiles under numbers 1 to 8, each colour cast to int32_t and stored as
// a record number.
constexpr PresetColours kColourPresets[] = {
    {1, "Colors White/Black", 0xFFFFFF, 0x000000, 0x000000, 0x0000FF, 0x008000},
    {2, "Colors Gray/White", 0x808080, 0xC0C0C0, 0xC0C0C0, 0x00FFFF, 0xFFFFFF},
    {3, "Colors Blue/Cyan", 0x800000, 0xFFFF00, 0xFFFF00, 0xFF00FF, 0x00FF00},
    {4, "Colors Black/Green", 0x000000, 0x00C000, 0x00C000, 0xFFFF00, 0x00FF00},
    {5, "Colors Black/Gray", 0x000000, 0x808080, 0x808080, 0x0000A5, 0xA0A0A0},
    {6, "Colors Lum Reader default", 0xA4BBB8, 0x533F00, 0x4A3800, 0x0000A5, 0xFFFFFF},
    {7, "Colors Light Yellow/Black", 0xD8E9EC, 0x000000, 0x000000, 0x0000FF, 0xD00000},
    {8, "Colors White/Gray", 0xFFFFFF, 0x808080, 0x808080, 0xFF0000, 0x4080FF},
};

struct PresetFontSize {
    uint32_t number;
    const char* name;
    int32_t size;
};

// Each of these profiles holds only a FontSize record and no per-family record.
constexpr PresetFontSize kFontPresets[] = {
    {10, "Font - 28", 28},
    {11, "Font - 20", 20},
};

// Compared as unsigned so that non-ASCII bytes of a code-page name are not blank; as a signed char
// a byte such as 0xA0 would be negative and pass the test.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// The live options as a profile captures them: stored values, except that
// the quality-only settings are read through the priority rule.
OptionValues CapturedValues(const LumOptions& options)
{
    // Starts from every stored value, then overwrites the eight quality-only fields, so a profile
    // captured under Speed records the fallbacks (Scroll for Automatical, for example) and not the
    // kept Quality values.
    OptionValues v = options.Stored();
    v.automatical = options.EffectiveAutomatical();
    v.scrollMode = options.EffectiveScrollMode();
    v.antialiasing = options.EffectiveAntialiasing();
    v.antiFlicker = static_cast<uint8_t>(options.EffectiveAntiFlicker());
    v.superScroll = static_cast<uint8_t>(options.EffectiveSuperScroll());
    v.textMovementScroll = options.EffectiveTextMovementScroll();
    v.crop = options.EffectiveCrop();
    v.cacheIndex = options.EffectiveCacheIndex();
    return v;
}

void CopyPayload(const LumOpt& from, LumOpt& to)
{
    to.SetPayload(from.Payload(), from.PayloadSize());
}

// Copies each profile (number and name) and its own records, type and
// payload unchanged. Deeper records are not part of a profile.
void CopyProfiles(LumOpt& from, LumOpt& to)
{
    // Target profiles are found or added by number, so a profile already in `to` is reused: its
    // payload and matching records are overwritten, and records that only `to` has are kept.
    for (LumOpt* source = from.First(); source != nullptr; source = from.Next(source)) {
        LumOpt* profile = to.FindOrAddChild(source->Type());
        CopyPayload(*source, *profile);
        for (LumOpt* option = source->First(); option != nullptr; option = source->Next(option))
            CopyPayload(*option, *profile->FindOrAddChild(option->Type()));
    }
}

// Names sort as the user's locale sorts them, ignoring letter case; without
// a collator, by their case-folded code units.
bool NameLess(const std::u16string& a, const std::u16string& b)
{
    if (const std::optional<int> order = CaseBlindCollation(a, b))
        return *order < 0;
    // Fallback: full case folding on copies, because foldCase changes its object in place, then a
    // code-unit comparison; "apple" sorts before "Banana" since both are folded first.
    const icu::UnicodeString ua(a.data(), static_cast<int32_t>(a.size()));
    const icu::UnicodeString ub(b.data(), static_cast<int32_t>(b.size()));
    return icu::UnicodeString(ua).foldCase() < icu::UnicodeString(ub).foldCase();
}

}  // namespace

// Example: "  Night\t" gives "Night"; a name made only of blanks ends with begin == end and gives
// an empty string, which IsNameValid rejects.
std::string TrimProfileName(std::string_view name)
{
    size_t begin = 0;
    size_t end = name.size();
    while (begin < end && IsBlank(name[begin]))
        ++begin;
    while (end > begin && IsBlank(name[end - 1]))
        --end;
    return std::string(name.substr(begin, end - begin));
}

LumOpt* LumProfiles::Find(uint32_t number)
{
    return root_.FindChild(number);
}

LumOpt* LumProfiles::FindByName(std::string_view name)
{
    // Exact byte comparison, so names that differ only in letter case belong to different
    // profiles.
    for (LumOpt* p = root_.First(); p != nullptr; p = root_.Next(p))
        if (p->GetText() == name)
            return p;
    return nullptr;
}

ProfileList LumProfiles::FillProfileList(std::u16string_view resetText, std::string_view selectName)
{
    return FillProfileList(resetText, selectName, SystemAnsiCodePage());
}

ProfileList LumProfiles::FillProfileList(std::u16string_view resetText, std::string_view selectName, int codePage)
{
    // Each item keeps the decoded text for display and sorting and the raw bytes for matching
    // `selectName`.
    std::vector<ProfileListItem> named;
    for (LumOpt* p = root_.First(); p != nullptr; p = root_.Next(p)) {
        std::string name = p->GetText();
        std::u16string text = DecodeCodePage(codePage, name);
        named.push_back({std::move(text), std::move(name), p->Type()});
    }
    // Stable, so names that compare equal keep ascending number order.
    std::stable_sort(named.begin(), named.end(),
        [](const ProfileListItem& a, const ProfileListItem& b) { return NameLess(a.text, b.text); });

    ProfileList list;
    // The reset entry is added after sorting, so it stays at index 0 with number 0 and an empty
    // name.
    list.items.push_back({std::u16string(resetText), std::string(), 0});
    for (ProfileListItem& item : named)
        list.items.push_back(std::move(item));
    if (!selectName.empty()) {
        // Starts at 1 so the reset entry is never selected; the loop does not break, so with
        // duplicate names the last match in sorted order is selected.
        for (size_t i = 1; i < list.items.size(); ++i)
            if (list.items[i].name == selectName)
                list.selected = static_cast<int>(i);
    }
    return list;
}

void LumProfiles::Apply(LumOpt& profile, LumOptions& options)
{
    // The bracket collects the flags raised by every setter and releases them once, at EndUpdate.
    options.BeginUpdate();
    for (LumOpt* record = profile.First(); record != nullptr; record = profile.Next(record)) {
        // Records whose type has no entry in the option record table are skipped.
        if (const OptionRecordInfo* info = FindOptionRecord(record->Type()))
            ApplyOptionRecord(*record, *info, options);
    }
    options.EndUpdate();
}

LumOpt* LumProfiles::Capture(uint32_t number, std::string_view name, const ProfileBoxSet& boxes,
    const LumOptions& options)
{
    // An existing profile with this number is reused, and its records that the ticked boxes do not
    // write stay as they are.
    LumOpt* profile = root_.FindOrAddChild(number);
    profile->SetText(name);
    // Values are read once before the loop, so every written record comes from the same snapshot.
    const OptionValues values = CapturedValues(options);
    const auto table = ProfileBoxTable();
    // Bit i of `boxes` selects row i of the box table; one box may stand for several records, each
    // written only when its type is known.
    for (size_t i = 0; i < table.size(); ++i) {
        if (!boxes.test(i))
            continue;
        for (uint32_t type : table[i].Records())
            if (const OptionRecordInfo* info = FindOptionRecord(type))
                WriteOptionRecord(*profile, *info, values);
    }
    return profile;
}

bool LumProfiles::IsNameValid(std::string_view dialogName, std::optional<uint32_t> modifying)
{
    const std::string name = TrimProfileName(dialogName);
    if (name.empty())
        return false;
    for (LumOpt* p = root_.First(); p != nullptr; p = root_.Next(p)) {
        // With `modifying` given, the profile being edited may keep its own name.
        if (modifying && p->Type() == *modifying)
            continue;
        if (p->GetText() == name)
            return false;
    }
    return true;
}

std::optional<uint32_t> LumProfiles::Add(std::string_view dialogName, const ProfileBoxSet& boxes,
    const LumOptions& options)
{
    if (!IsNameValid(dialogName))
        return std::nullopt;
    // Capture then finds this new child by the same number, so it is named and filled rather than
    // added a second time.
    const uint32_t number = root_.AddNumbered()->Type();
    Capture(number, TrimProfileName(dialogName), boxes, options);
    return number;
}

bool LumProfiles::Modify(uint32_t number, std::string_view dialogName, const ProfileBoxSet& boxes,
    const LumOptions& options)
{
    LumOpt* profile = Find(number);
    if (profile == nullptr || !IsNameValid(dialogName, number))
        return false;
    // The profile is rebuilt rather than updated, so it holds exactly the
    // ticked groups with the values in force now.
    delete profile;
    Capture(number, TrimProfileName(dialogName), boxes, options);
    return true;
}

bool LumProfiles::Delete(uint32_t number)
{
    LumOpt* profile = Find(number);
    if (profile == nullptr)
        return false;
    delete profile;
    return true;
}

void LumProfiles::DeleteAll()
{
    root_.Clear();
}

void LumProfiles::CreatePresetProfiles()
{
    namespace R = OptionRecord;
    // FindOrAddChild makes repeated calls overwrite presets 1 to 8, 10 and 11 in place instead of
    // adding copies; a profile already holding one of those numbers gets the preset's name and
    // records, and its other records stay.
    for (const PresetColours& preset : kColourPresets) {
        LumOpt* p = root_.FindOrAddChild(preset.number);
        p->SetText(preset.name);
        for (FontFamily family : {FontFamily::Proportional, FontFamily::FixedWidth}) {
            const Colour font = family == FontFamily::Proportional ? preset.propFont : preset.fixedFont;
            // Each colour is written once per family through ForFamily, so both families get the
            // same background, heading and first-letter colour.
            p->SetChildNumber(R::ForFamily(R::Background, family), static_cast<int32_t>(preset.background));
            p->SetChildNumber(R::ForFamily(R::FontColour, family), static_cast<int32_t>(font));
            p->SetChildNumber(R::ForFamily(R::HeadingColour, family), static_cast<int32_t>(preset.heading));
            p->SetChildNumber(R::ForFamily(R::FirstLetterColour, family), static_cast<int32_t>(preset.firstLetter));
        }
    }
    for (const PresetFontSize& preset : kFontPresets) {
        LumOpt* p = root_.FindOrAddChild(preset.number);
        p->SetText(preset.name);
        p->SetChildNumber(R::FontSize, preset.size);
    }
}

void LumProfiles::LoadFrom(LumOpt& record)
{
    // Merges into the current tree; profiles already there are kept as CopyProfiles describes.
    CopyProfiles(record, root_);
}

void LumProfiles::SaveTo(LumOpt& record)
{
    CopyProfiles(root_, record);
}
