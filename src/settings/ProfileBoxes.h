#pragma once
// The groups of the profile dialog: which option records each box stands
// for, and the pure rules of the dialog (group and "All Properties" states,
// when "OK" is enabled), so the window only shows what these decide.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

class LumOpt;

enum class ProfileGroup : uint8_t {
    A,  // "Scroll Properties"
    B,  // "Text Properties"
    C,  // "Proportional Font"
    D,  // "Fixed Width Font"
};

inline constexpr int kProfileBoxCount = 40;
using ProfileBoxSet = std::bitset<kProfileBoxCount>;

struct ProfileBoxInfo {
    const char* control;  // "CheckBoxA_0" ...
    const char* caption;  // the dialog's English caption
    ProfileGroup group;
    std::array<uint32_t, 4> records;
    uint8_t recordCount;

    std::span<const uint32_t> Records() const { return {records.data(), recordCount}; }
};

// The 40 item boxes, group A first; a box's index is its bit in a
// ProfileBoxSet.
std::span<const ProfileBoxInfo> ProfileBoxTable();
// The index of a box by its control name, or -1.
int ProfileBoxIndex(const char* control);
// Every box of the given groups.
ProfileBoxSet ProfileBoxesOfGroup(ProfileGroup group);
ProfileBoxSet AllProfileBoxes();

// The boxes a modified profile is shown with: each box with at least one of
// its records in the profile.
ProfileBoxSet BoxesOfProfile(LumOpt& profile);

enum class CheckState : uint8_t { Unticked, Ticked, Grayed };

// Ticked when every item of the group is ticked, unticked when none is,
// grayed otherwise.
CheckState GroupState(const ProfileBoxSet& boxes, ProfileGroup group);
// Ticked when the four group boxes are all ticked, unticked when all are
// unticked, grayed otherwise.
CheckState AllPropertiesState(const ProfileBoxSet& boxes);
// A click on a check box: a ticked box becomes unticked, an unticked or
// grayed one ticked. Clicking a group box sets all its items to the result;
// clicking "All Properties" sets every group.
ProfileBoxSet ClickGroup(const ProfileBoxSet& boxes, ProfileGroup group);
ProfileBoxSet ClickAllProperties(const ProfileBoxSet& boxes);

enum class ProfileDialogMode : uint8_t { Create, Delete, Modify };

// "OK" is enabled when the name is valid and "All Properties" is not
// unticked, or always in delete mode.
bool ProfileDialogOkEnabled(ProfileDialogMode mode, bool nameValid, const ProfileBoxSet& boxes);
