#pragma once
// The named profiles: partial option sets kept as a record tree. Each child
// of the root is a profile (type = its number, payload = its name as a
// narrow string in the system ANSI code page); each grandchild is an option
// record in its Global.cfg form. Applying a profile goes through the
// ordinary setters, so only the options it holds change.
#include "settings/ProfileBoxes.h"
#include "storage/LumOpt.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LumOptions;

// One entry of the "Profiles" drop-down. Entry 0 is "Reset All Settings by
// Default" and has no profile (number 0, empty name).
struct ProfileListItem {
    std::u16string text;
    std::string name;
    uint32_t number = 0;
};

struct ProfileList {
    std::vector<ProfileListItem> items;
    int selected = -1;  // -1: no entry selected
};

// The name the dialog's text stands for: trimmed of bytes with codes of 32
// or less at both ends.
std::string TrimProfileName(std::string_view name);

class LumProfiles {
public:
    LumProfiles() = default;
    LumProfiles(const LumProfiles&) = delete;
    LumProfiles& operator=(const LumProfiles&) = delete;

    LumOpt& Tree() { return root_; }
    uint32_t Count() const { return root_.ChildCount(); }
    LumOpt* Find(uint32_t number);
    // The first profile, in ascending number, with exactly this name.
    LumOpt* FindByName(std::string_view name);

    // The drop-down's items: `resetText` first, then the profile names
    // sorted case-insensitively under the user's locale; the last item whose
    // name equals `selectName` exactly is selected, none when it is empty or
    // not found. Names are shown decoded from `codePage`.
    ProfileList FillProfileList(std::u16string_view resetText, std::string_view selectName, int codePage);
    ProfileList FillProfileList(std::u16string_view resetText, std::string_view selectName);

    // Each record of the profile in ascending type through its setter,
    // inside one update bracket, without raw access: under the Speed
    // priority the quality-only records before Priority are dropped.
    void Apply(LumOpt& profile, LumOptions& options);
    // Finds or creates the profile `number`, names it, and writes the
    // records of every ticked box from the live options (quality-only ones
    // through the read rule).
    LumOpt* Capture(uint32_t number, std::string_view name, const ProfileBoxSet& boxes, const LumOptions& options);

    // The dialog's name check: the trimmed name is not empty and no other
    // profile (the modified one aside) has exactly that name.
    bool IsNameValid(std::string_view dialogName, std::optional<uint32_t> modifying = std::nullopt);

    // "Add Profile" on OK: the smallest free number, the trimmed name.
    // Returns the new number, or nothing when the name is not valid.
    std::optional<uint32_t> Add(std::string_view dialogName, const ProfileBoxSet& boxes, const LumOptions& options);
    // "Modify Profile" on OK: the profile is rebuilt under the same number
    // from the live options. False when the profile does not exist or the
    // name is not valid.
    bool Modify(uint32_t number, std::string_view dialogName, const ProfileBoxSet& boxes, const LumOptions& options);
    bool Delete(uint32_t number);
    void DeleteAll();

    // The ten preset profiles (colour schemes 1 to 8, font sizes 10, 11).
    void CreatePresetProfiles();

    // Copies the profiles of a 0x0900 record (each profile's own records,
    // type and payload unchanged) into the tree.
    void LoadFrom(LumOpt& record);
    // Writes every profile and its records under a 0x0900 record.
    void SaveTo(LumOpt& record);

private:
    LumOpt root_;
};
