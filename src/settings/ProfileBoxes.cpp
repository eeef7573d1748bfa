/*
 * Ties the 40 profile-dialog check boxes to their option records and works out the dialog's
 * tri-state logic on bitsets. A box's position in kBoxes is its bit in every ProfileBoxSet.
 * ProfileBoxesOfGroup derives each group's mask by scanning that table, and GroupState and
 * AllPropertiesState are built on those masks. The Click functions return a new set instead of
 * changing the one they are given, and BoxesOfProfile turns a stored profile into the set it is
 * shown with.
 */
#include "settings/ProfileBoxes.h"

#include "settings/OptionRecords.h"
#include "storage/LumOpt.h"

#include <cstring>

namespace {

namespace R = OptionRecord;
using G = ProfileGroup;

// Always adds the offset, matching ForFamily with FixedWidth; group D uses it for its fixed-width
// twins.
constexpr uint32_t Fixed(uint32_t proportionalType)
{
    return proportionalType + R::kFixedOffset;
}

// The order here fixes each box's bit: A has 6 boxes, B 12, C 11 and D 11, giving 40. recordCount
// must equal the number of types listed, because Records() returns only the first recordCount
// entries. D_10 names AllFontsAllowed directly; its value, 0x0312, is the same as
// Fixed(ParagraphInterval).
constexpr ProfileBoxInfo kBoxes[kProfileBoxCount] = {
    {"CheckBoxA_0", "Auto Scroll Speed", G::A, {R::Lps, R::Cps, R::SpeedConstant, R::SuperScrollThreshold}, 4},
    {"CheckBoxA_1", "Auto Scroll / Page Down / Wave", G::A, {R::Automatical}, 1},
    {"CheckBoxA_2", "Scroll Mode", G::A, {R::ScrollMode}, 1},
    {"CheckBoxA_3", "Antialiasing", G::A, {R::Antialiasing}, 1},
    {"CheckBoxA_4", "Super Scroll", G::A, {R::SuperScroll}, 1},
    {"CheckBoxA_5", "Anti Flicker", G::A, {R::AntiFlicker}, 1},
    {"CheckBoxB_0", "Text Formatting", G::B, {R::TextFormatting}, 1},
    {"CheckBoxB_1", "Font Width", G::B, {R::FontWidth}, 1},
    {"CheckBoxB_2", "Navigation", G::B, {R::TextMovement}, 1},
    {"CheckBoxB_3", "Crop", G::B, {R::Crop}, 1},
    {"CheckBoxB_4", "Priority", G::B, {R::Priority}, 1},
    {"CheckBoxB_5", "Cache, pages", G::B, {R::CachePages}, 1},
    {"CheckBoxB_6", "Alignment", G::B, {R::Alignment}, 1},
    {"CheckBoxB_7", "Teleprompter", G::B, {R::Teleprompter}, 1},
    {"CheckBoxB_8", "Hide Toolbar", G::B, {R::HideToolBar}, 1},
    {"CheckBoxB_9", "Text Selection", G::B, {R::TextSelection}, 1},
    {"CheckBoxB_10", "Scroll in Toolbar", G::B, {R::ScrollTitle}, 1},
    {"CheckBoxB_11", "Negative Time", G::B, {R::NegativeTime}, 1},
    {"CheckBoxC_0", "Font Name", G::C, {R::FontName}, 1},
    {"CheckBoxC_1", "Font Size", G::C, {R::FontSize}, 1},
    {"CheckBoxC_2", "Font Attributes", G::C, {R::Bold, R::Italic, R::Underline, R::Strikeout}, 4},
    {"CheckBoxC_3", "Background Color", G::C, {R::Background}, 1},
    {"CheckBoxC_4", "Font Color", G::C, {R::FontColour}, 1},
    {"CheckBoxC_5", "Heading Color", G::C, {R::HeadingColour}, 1},
    {"CheckBoxC_6", "First Letter Color", G::C, {R::FirstLetterColour}, 1},
    {"CheckBoxC_7", "Kerning", G::C, {R::Kerning}, 1},
    {"CheckBoxC_8", "Interval between lines", G::C, {R::LineInterval}, 1},
    {"CheckBoxC_9", "Page Margins", G::C, {R::Margins}, 1},
    {"CheckBoxC_10", "Interval between paragraphs", G::C, {R::ParagraphInterval}, 1},
    {"CheckBoxD_0", "Font Name", G::D, {Fixed(R::FontName)}, 1},
    {"CheckBoxD_1", "Font Size", G::D, {Fixed(R::FontSize)}, 1},
    {"CheckBoxD_2", "Font Attributes", G::D,
        {Fixed(R::Bold), Fixed(R::Italic), Fixed(R::Underline), Fixed(R::Strikeout)}, 4},
    {"CheckBoxD_3", "Background Color", G::D, {Fixed(R::Background)}, 1},
    {"CheckBoxD_4", "Font Color", G::D, {Fixed(R::FontColour)}, 1},
    {"CheckBoxD_5", "Heading Color", G::D, {Fixed(R::HeadingColour)}, 1},
    {"CheckBoxD_6", "First Letter Color", G::D, {Fixed(R::FirstLetterColour)}, 1},
    {"CheckBoxD_7", "Kerning", G::D, {Fixed(R::Kerning)}, 1},
    {"CheckBoxD_8", "Interval between lines", G::D, {Fixed(R::LineInterval)}, 1},
    {"CheckBoxD_9", "Page Margins", G::D, {Fixed(R::Margins)}, 1},
    {"CheckBoxD_10", "All Fonts are Allowed", G::D, {R::AllFontsAllowed}, 1},
};

// AllPropertiesState only ANDs over these groups, so their order does not change its result.
constexpr ProfileGroup kGroups[] = {G::A, G::B, G::C, G::D};

CheckState StateOf(bool all, bool none)
{
    if (all)
        return CheckState::Ticked;
    return none ? CheckState::Unticked : CheckState::Grayed;
}

}  // namespace

std::span<const ProfileBoxInfo> ProfileBoxTable()
{
    return kBoxes;
}

// A linear, case-sensitive exact match over the 40 control names; control must not be null.
int ProfileBoxIndex(const char* control)
{
    for (int i = 0; i < kProfileBoxCount; ++i)
        if (std::strcmp(kBoxes[i].control, control) == 0)
            return i;
    return -1;
}

// Rescans the whole table on each call; for example, group A gives bits 0 to 5.
ProfileBoxSet ProfileBoxesOfGroup(ProfileGroup group)
{
    ProfileBoxSet set;
    for (int i = 0; i < kProfileBoxCount; ++i)
        if (kBoxes[i].group == group)
            set.set(static_cast<size_t>(i));
    return set;
}

ProfileBoxSet AllProfileBoxes()
{
    // set() with no argument turns on all 40 bits.
    return ProfileBoxSet().set();
}

// A box counts as present when any one of its records is a child of the profile. For example, a
// profile holding only Bold (0x0207) ticks C_2 alone, and a box may be set more than once without
// harm.
ProfileBoxSet BoxesOfProfile(LumOpt& profile)
{
    ProfileBoxSet set;
    for (int i = 0; i < kProfileBoxCount; ++i)
        for (uint32_t type : kBoxes[i].Records())
            if (profile.FindChild(type) != nullptr)
                set.set(static_cast<size_t>(i));
    return set;
}

CheckState GroupState(const ProfileBoxSet& boxes, ProfileGroup group)
{
    const ProfileBoxSet items = ProfileBoxesOfGroup(group);
    // Masking with the group's items keeps boxes of other groups from affecting this group's
    // state.
    const ProfileBoxSet ticked = boxes & items;
    return StateOf(ticked == items, ticked.none());
}

CheckState AllPropertiesState(const ProfileBoxSet& boxes)
{
    bool all = true;
    bool none = true;
    // Example: with A fully ticked and B to D empty, all and none both end false, so the result is
    // Grayed.
    for (ProfileGroup group : kGroups) {
        const CheckState state = GroupState(boxes, group);
        all = all && state == CheckState::Ticked;
        none = none && state == CheckState::Unticked;
    }
    return StateOf(all, none);
}

ProfileBoxSet ClickGroup(const ProfileBoxSet& boxes, ProfileGroup group)
{
    const ProfileBoxSet items = ProfileBoxesOfGroup(group);
    // A ticked group has only its own bits cleared; a grayed or unticked group has all its items
    // added. Other groups' bits pass through either way.
    if (GroupState(boxes, group) == CheckState::Ticked)
        return boxes & ~items;
    return boxes | items;
}

ProfileBoxSet ClickAllProperties(const ProfileBoxSet& boxes)
{
    // A grayed "All Properties" ticks every box, the same as an unticked one.
    return AllPropertiesState(boxes) == CheckState::Ticked ? ProfileBoxSet() : AllProfileBoxes();
}

bool ProfileDialogOkEnabled(ProfileDialogMode mode, bool nameValid, const ProfileBoxSet& boxes)
{
    if (mode == ProfileDialogMode::Delete)
        return true;
    // "Not unticked" means at least one box is ticked in any group.
    return nameValid && AllPropertiesState(boxes) != CheckState::Unticked;
}
