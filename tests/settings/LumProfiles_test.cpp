/*
 * Tests profiles: named option sets kept as numbered children of a LumOpt tree, with one typed
 * record per option. Presets are created under fixed numbers, and FillProfileList shows profiles
 * after a leading reset entry, sorted ignoring case. Capture and Add turn ticked dialog boxes into
 * records taken from the live LumOptions. Apply writes a profile's records back in ascending type
 * order with a single release. Box helpers map dialog controls to record groups and decide
 * tri-state group checks and whether OK is enabled, and ResetToFactory restores options and
 * shortcut keys together.
 */
#include "settings/FactoryReset.h"
#include "settings/LumOptions.h"
#include "settings/LumProfiles.h"
#include "settings/LumShortcutTable.h"
#include "settings/OptionRecords.h"
#include "settings/ProfileBoxes.h"
#include "settings/VirtualKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace R = OptionRecord;
constexpr FontFamily kProp = FontFamily::Proportional;
constexpr FontFamily kFixed = FontFamily::FixedWidth;
// Code page passed to FillProfileList for decoding the stored byte names.
constexpr int kLatin1 = 1252;

// The reset entry contributes an empty name, so every expected name list starts with an empty
// string.
std::vector<std::string> Names(const ProfileList& list)
{
    std::vector<std::string> names;
    for (const ProfileListItem& item : list.items)
        names.push_back(item.name);
    return names;
}

ProfileBoxSet Boxes(std::initializer_list<const char*> controls)
{
    ProfileBoxSet set;
    for (const char* c : controls) {
        // A control name the table does not know fails the EXPECT_GE check.
        const int i = ProfileBoxIndex(c);
        EXPECT_GE(i, 0) << c;
        set.set(static_cast<size_t>(i));
    }
    return set;
}

std::vector<uint32_t> RecordTypes(LumOpt& profile)
{
    std::vector<uint32_t> types;
    // Walks the profile's child records in tree order with First and Next.
    for (LumOpt* r = profile.First(); r != nullptr; r = profile.Next(r))
        types.push_back(r->Type());
    return types;
}

TEST(LumProfiles, PresetsAreListedAlphabeticallyAfterTheResetEntry)
{
    LumProfiles profiles;
    profiles.CreatePresetProfiles();
    const ProfileList list = profiles.FillProfileList(u"Reset All Settings by Default", "", kLatin1);
    // Ten presets plus the reset entry. The reset entry has number 0 and shows the text passed in.
    ASSERT_EQ(list.items.size(), 11u);
    EXPECT_EQ(list.items[0].text, u"Reset All Settings by Default");
    EXPECT_EQ(list.items[0].number, 0u);
    const std::vector<std::string> expected = {"", "Colors Black/Gray", "Colors Black/Green", "Colors Blue/Cyan",
        "Colors Gray/White", "Colors Light Yellow/Black", "Colors Lum Reader default", "Colors White/Black",
        "Colors White/Gray", "Font - 20", "Font - 28"};
    EXPECT_EQ(Names(list), expected);
    EXPECT_EQ(list.items[1].text, u"Colors Black/Gray");
    // Item numbers are profile numbers, not positions: the last sorted item, Font - 28, is profile
    // 10.
    EXPECT_EQ(list.items[10].number, 10u);
    // An empty name to select leaves the selection at -1.
    EXPECT_EQ(list.selected, -1);
}

TEST(LumProfiles, PresetRecords)
{
    LumProfiles profiles;
    profiles.CreatePresetProfiles();
    EXPECT_EQ(profiles.Count(), 10u);
    // Preset numbers skip 9, so Find(9) is null.
    EXPECT_EQ(profiles.Find(9), nullptr);
    LumOpt* blue = profiles.Find(3);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetText(), "Colors Blue/Cyan");
    // The colour preset holds eight records, four in the 0x02xx range and four in the 0x03xx
    // range, listed in ascending type.
    EXPECT_EQ(RecordTypes(*blue), (std::vector<uint32_t>{0x0203, 0x0204, 0x0220, 0x0221, 0x0303, 0x0304, 0x0320, 0x0321}));
    EXPECT_EQ(blue->GetChildNumber(0x0203, -1), 0x800000);
    EXPECT_EQ(blue->GetChildNumber(0x0321, -1), 0x00FF00);
    LumOpt* lum = profiles.Find(6);
    EXPECT_EQ(lum->GetChildNumber(0x0204, -1), 0x533F00);
    EXPECT_EQ(lum->GetChildNumber(0x0304, -1), 0x4A3800);
    LumOpt* font = profiles.Find(10);
    EXPECT_EQ(font->GetText(), "Font - 28");
    EXPECT_EQ(RecordTypes(*font), (std::vector<uint32_t>{0x0205}));
    EXPECT_EQ(font->GetChildNumber(0x0205, -1), 28);
}

TEST(LumProfiles, ListSortsIgnoringCaseAndSelectsTheLastExactName)
{
    LumProfiles profiles;
    for (const char* name : {"banana", "Apple", "cherry", "apple"}) {
        LumOptions options;
        // Each profile captures only CheckBoxB_7, which gives a single Teleprompter record, as
        // AddModifyDelete shows.
        ASSERT_TRUE(profiles.Add(name, Boxes({"CheckBoxB_7"}), options)) << name;
    }
    ProfileList list = profiles.FillProfileList(u"Reset", "apple", kLatin1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"", "Apple", "apple", "banana", "cherry"}));
    // Sorting ignores case, but selection needs an exact match: apple, the second of the pair, is
    // at position 2.
    EXPECT_EQ(list.selected, 2);
    list = profiles.FillProfileList(u"Reset", "APPLE", kLatin1);
    EXPECT_EQ(list.selected, -1);
    list = profiles.FillProfileList(u"Reset", "cherry", kLatin1);
    EXPECT_EQ(list.selected, 4);
    // Names are shown decoded from the ANSI code page.
    LumOptions options;
    // The byte E9 is decoded through code page 1252 into U+00E9. Café sorts between banana and
    // cherry, so it is item 4.
    profiles.Add("Caf\xE9", Boxes({"CheckBoxB_7"}), options);
    list = profiles.FillProfileList(u"Reset", "", kLatin1);
    EXPECT_EQ(list.items.back().text, u"cherry");
    EXPECT_EQ(list.items[4].text, u"Caf\u00E9");
}

struct EventCount {
    int changes = 0, layouts = 0, prop = 0, fixed = 0;
    // Counts events by kind only, ignoring their order and the speed and reset events.
    explicit EventCount(LumOptions& o)
    {
        o.OnChange = [this] { ++changes; };
        o.OnLayoutChange = [this] { ++layouts; };
        o.OnPropAppearanceChange = [this] { ++prop; };
        o.OnFixedAppearanceChange = [this] { ++fixed; };
    }
};

TEST(LumProfiles, ApplyingFontSizeChangesOnlyThatOption)
{
    LumProfiles profiles;
    profiles.CreatePresetProfiles();
    LumOptions options;
    options.SetMargins(kProp, 33);
    const OptionValues before = options.Stored();
    EventCount events(options);
    // A one-record preset changes only the proportional font size and keeps margins at 33. It
    // releases one Change and one Prop, and Fixed stays silent.
    profiles.Apply(*profiles.FindByName("Font - 28"), options);
    OptionValues expected = before;
    expected.Family(kProp).fontSize = 28;
    EXPECT_EQ(options.Stored(), expected);
    EXPECT_EQ(events.changes, 1);
    EXPECT_EQ(events.prop, 1);
    EXPECT_EQ(events.fixed, 0);

    profiles.Apply(*profiles.FindByName("Colors Blue/Cyan"), options);
    EXPECT_EQ(options.Family(kProp).background, 0x800000u);
    EXPECT_EQ(options.Family(kFixed).fontColour, 0xFFFF00u);
    EXPECT_EQ(options.Family(kProp).fontSize, 28);
    // The colour preset gives both families the same colours, so they derive the same selection
    // colour.
    EXPECT_EQ(options.SelectionColour(kFixed), options.SelectionColour(kProp));
}

// Records go in ascending type: under Speed, Antialiasing (0x0103) is
// dropped before Priority (0x0110) switches to Quality; Cache, pages
// (0x0111) comes after and is stored.
TEST(LumProfiles, ApplicationOrderUnderTheSpeedPriority)
{
    LumProfiles profiles;
    // AddChild(5) makes profile number 5 directly under the tree's root.
    LumOpt* p = profiles.Tree().AddChild(5);
    p->SetText("quality");
    p->SetChildNumber(R::Antialiasing, 1);
    p->SetChildNumber(R::ScrollMode, 0);
    p->SetChildNumber(R::AntiFlicker, 3);
    uint8_t on = 1;
    // The priority record carries a one-byte payload of 1, which Apply reads as Quality.
    p->AddChild(R::Priority)->SetPayload(&on, 1);
    p->SetChildNumber(R::CachePages, 6);

    LumOptions options;
    options.SetPriorityQuality(false);
    EventCount events(options);
    profiles.Apply(*p, options);
    EXPECT_TRUE(options.PriorityQuality());
    EXPECT_EQ(options.EffectiveAntialiasing(), Antialiasing::None);
    EXPECT_EQ(options.EffectiveScrollMode(), ScrollMode::Hardware);
    EXPECT_EQ(options.EffectiveAntiFlicker(), 3);  // stored whatever the priority
    EXPECT_EQ(options.EffectiveCacheIndex(), 6);
    // The whole application releases Change and Layout once each.
    EXPECT_EQ(events.changes, 1);
    EXPECT_EQ(events.layouts, 1);
}

TEST(LumProfiles, CaptureWritesTickedGroupsWithEffectiveQualityValues)
{
    LumOptions options;
    options.SetAntialiasing(Antialiasing::X3);
    options.SetLps(300);
    options.SetKerning(kFixed, -5);
    options.SetBold(kProp, true);
    options.SetFontName(kFixed, "Courier New");
    // Speed is chosen last, after antialiasing X3 was stored, so Capture must read the effective
    // value.
    options.SetPriorityQuality(false);

    LumProfiles profiles;
    // Capture builds profile 4 from six boxes, some of which stand for several records. The
    // records come out in ascending type.
    LumOpt* p = profiles.Capture(4, "mine",
        Boxes({"CheckBoxA_0", "CheckBoxA_3", "CheckBoxC_2", "CheckBoxD_0", "CheckBoxD_7", "CheckBoxB_4"}), options);
    EXPECT_EQ(p->GetText(), "mine");
    EXPECT_EQ(RecordTypes(*p), (std::vector<uint32_t>{0x0100, 0x0101, 0x0102, 0x0103, 0x010C, 0x0110, 0x0207,
                                   0x0208, 0x0209, 0x0210, 0x0300, 0x0311}));
    // Under Speed the fallback is captured: None, an empty payload.
    EXPECT_EQ(p->FindChild(R::Antialiasing)->PayloadSize(), 0u);
    LumOpt* lps = p->FindChild(R::Lps);
    ASSERT_EQ(lps->PayloadSize(), 2u);
    // LPS 300 is 0x012C, stored little-endian in two bytes: 0x2C, then 0x01.
    EXPECT_EQ(lps->Payload()[0], 0x2C);
    EXPECT_EQ(lps->Payload()[1], 0x01);
    LumOpt* kerning = p->FindChild(0x0311);
    ASSERT_EQ(kerning->PayloadSize(), 4u);
    // Kerning takes four bytes, so the negative value round-trips through GetNumber.
    EXPECT_EQ(kerning->GetNumber(), -5);
    LumOpt* bold = p->FindChild(R::Bold);
    ASSERT_EQ(bold->PayloadSize(), 1u);
    EXPECT_EQ(bold->Payload()[0], 1);
    // Italic was never set, yet it is captured alongside bold as a one-byte record.
    EXPECT_EQ(p->FindChild(R::Italic)->PayloadSize(), 1u);
    EXPECT_EQ(p->GetChildText(0x0300, ""), "Courier New");
    // BoxesOfProfile gives back exactly the ticked set that Capture used.
    EXPECT_EQ(BoxesOfProfile(*p),
        Boxes({"CheckBoxA_0", "CheckBoxA_3", "CheckBoxC_2", "CheckBoxD_0", "CheckBoxD_7", "CheckBoxB_4"}));
}

TEST(LumProfiles, NameCheck)
{
    LumProfiles profiles;
    profiles.CreatePresetProfiles();
    struct Case {
        const char* name;
        std::optional<uint32_t> modifying;
        bool valid;
    };
    // Names are checked after trimming and compared case-sensitively. A name owned by another
    // profile number clashes.
    const Case cases[] = {
        {"", std::nullopt, false},
        {" \t\r\n ", std::nullopt, false},
        {"Colors White/Black", std::nullopt, false},
        {"  Colors White/Black\t", std::nullopt, false},
        {"colors white/black", std::nullopt, true},
        {"Colors White/Black", 1u, true},  // the modified profile keeps its own name
        {"Colors White/Black", 2u, false},
        {" Night ", std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profiles.IsNameValid(c.name, c.modifying), c.valid) << '"' << c.name << '"';
    // Trimming strips control and space codes from both ends but keeps the inner space.
    EXPECT_EQ(TrimProfileName("\x01 a b \x20\x1f"), "a b");
    EXPECT_EQ(TrimProfileName("\xA0x\xA0"), "\xA0x\xA0");  // only codes up to 32 are trimmed
}

TEST(LumProfiles, AddModifyDelete)
{
    LumProfiles profiles;
    profiles.CreatePresetProfiles();
    LumOptions options;
    options.SetLps(123);

    // Numbers come from the tree's free-number search: 0 is free next to
    // the presets 1 to 8, 10 and 11, then 9, then 12.
    const auto number = profiles.Add("  Night reading ", Boxes({"CheckBoxA_0"}), options);
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, 0u);
    ASSERT_NE(profiles.Find(0), nullptr);
    EXPECT_EQ(profiles.Find(0)->GetText(), "Night reading");
    // The same name after trimming is refused, so Add returns no number.
    EXPECT_FALSE(profiles.Add("Night reading", Boxes({"CheckBoxA_0"}), options));
    EXPECT_EQ(profiles.Add("Day", Boxes({"CheckBoxA_0"}), options), 9u);
    EXPECT_EQ(profiles.Add("Dusk", Boxes({"CheckBoxA_0"}), options), 12u);

    // Modify rebuilds the profile from the live options under its number.
    options.SetLps(77);
    // Modify keeps the number and rebuilds the records from the live options, so LPS becomes 77.
    ASSERT_TRUE(profiles.Modify(0, "Night", Boxes({"CheckBoxB_7", "CheckBoxA_0"}), options));
    LumOpt* night = profiles.Find(0);
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->GetText(), "Night");
    EXPECT_EQ(night->GetChildNumber(R::Lps, 0), 77);
    ASSERT_TRUE(profiles.Modify(0, "Night", Boxes({"CheckBoxB_7"}), options));
    // Modify replaces rather than merges: with only CheckBoxB_7 ticked, just the Teleprompter
    // record remains.
    EXPECT_EQ(RecordTypes(*profiles.Find(0)), (std::vector<uint32_t>{R::Teleprompter}));
    // Modify fails on a name held by another profile and on a number with no profile.
    EXPECT_FALSE(profiles.Modify(0, "Day", Boxes({"CheckBoxB_7"}), options));
    EXPECT_FALSE(profiles.Modify(42, "Other", Boxes({"CheckBoxB_7"}), options));

    EXPECT_TRUE(profiles.Delete(9));
    EXPECT_FALSE(profiles.Delete(9));
    EXPECT_EQ(profiles.FindByName("Day"), nullptr);
    // A deleted number is free again and is the lowest free one, so it is reused.
    EXPECT_EQ(profiles.Add("Again", Boxes({"CheckBoxB_7"}), options), 9u);

    profiles.DeleteAll();
    EXPECT_EQ(profiles.Count(), 0u);
    // After DeleteAll the list holds only the reset entry.
    EXPECT_EQ(profiles.FillProfileList(u"Reset", "", kLatin1).items.size(), 1u);
}

TEST(ProfileBoxes, GroupStatesAndTheOkRule)
{
    ProfileBoxSet boxes;
    EXPECT_EQ(AllPropertiesState(boxes), CheckState::Unticked);
    // With no box ticked, OK stays off for Create and Modify even with a valid name. Delete is
    // enabled regardless of name and boxes.
    EXPECT_FALSE(ProfileDialogOkEnabled(ProfileDialogMode::Create, true, boxes));
    EXPECT_FALSE(ProfileDialogOkEnabled(ProfileDialogMode::Modify, true, boxes));
    EXPECT_TRUE(ProfileDialogOkEnabled(ProfileDialogMode::Delete, false, boxes));

    boxes = Boxes({"CheckBoxB_3"});
    // One ticked box grays group B and the all-properties box. Create then also needs a valid
    // name.
    EXPECT_EQ(GroupState(boxes, ProfileGroup::B), CheckState::Grayed);
    EXPECT_EQ(GroupState(boxes, ProfileGroup::A), CheckState::Unticked);
    EXPECT_EQ(AllPropertiesState(boxes), CheckState::Grayed);
    EXPECT_TRUE(ProfileDialogOkEnabled(ProfileDialogMode::Create, true, boxes));
    EXPECT_FALSE(ProfileDialogOkEnabled(ProfileDialogMode::Create, false, boxes));

    boxes = ClickGroup(boxes, ProfileGroup::B);  // grayed -> all ticked
    EXPECT_EQ(GroupState(boxes, ProfileGroup::B), CheckState::Ticked);
    // Group B covers twelve boxes.
    EXPECT_EQ(boxes.count(), 12u);
    boxes = ClickGroup(boxes, ProfileGroup::B);  // ticked -> all unticked
    EXPECT_TRUE(boxes.none());

    // Clicking all-properties from a partial state ticks all 40 boxes, and clicking it again
    // clears them.
    boxes = ClickAllProperties(Boxes({"CheckBoxD_10"}));
    EXPECT_EQ(AllPropertiesState(boxes), CheckState::Ticked);
    EXPECT_EQ(boxes.count(), 40u);
    EXPECT_TRUE(ClickAllProperties(boxes).none());
}

TEST(ProfileBoxes, ColourPresetShowsItsColourBoxes)
{
    LumProfiles profiles;
    profiles.CreatePresetProfiles();
    // Colour preset 1 maps back to boxes 3 to 6 of groups C and D.
    EXPECT_EQ(BoxesOfProfile(*profiles.Find(1)), Boxes({"CheckBoxC_3", "CheckBoxC_4", "CheckBoxC_5", "CheckBoxC_6",
                                                     "CheckBoxD_3", "CheckBoxD_4", "CheckBoxD_5", "CheckBoxD_6"}));
    // Every record a box stands for is an option record.
    for (const ProfileBoxInfo& box : ProfileBoxTable())
        for (uint32_t type : box.Records())
            EXPECT_NE(FindOptionRecord(type), nullptr) << box.control;
}

TEST(ResetToFactory, RestoresOptionsAndKeysWithOneRelease)
{
    LumOptions options;
    LumShortcutTable shortcuts;
    ShortcutKeys keys = shortcuts.Keys();
    // Changing row 10's first key makes restoring the factory keys observable.
    keys[10][0] = VirtualKey::Function(9);
    shortcuts.SetKeys(keys);
    options.SetAntialiasing(Antialiasing::X2);
    options.SetPriorityQuality(false);
    options.SetFontSize(kProp, 40);
    options.SetProportional(false);
    int menuCalls = 0;
    shortcuts.OnMenuShortcuts = [&](const MenuShortcutKeys&) { ++menuCalls; };
    EventCount events(options);

    // The reset restores every option and key and clears raw access. Each of the four option
    // events and the menu shortcut callback fire exactly once, rather than once per changed field.
    ResetToFactory(options, shortcuts);
    EXPECT_EQ(options.Stored(), FactoryOptionValues());
    EXPECT_FALSE(options.RawAccess());
    EXPECT_EQ(shortcuts.Keys(), LumShortcutTable::FactoryKeys());
    EXPECT_EQ(shortcuts.Key(ShortcutRow::StartScrolling, 0), VirtualKey::F5);
    EXPECT_EQ(menuCalls, 1);
    EXPECT_EQ(events.changes, 1);
    EXPECT_EQ(events.layouts, 1);
    EXPECT_EQ(events.prop, 1);
    EXPECT_EQ(events.fixed, 1);
}

}  // namespace
