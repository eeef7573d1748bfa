#pragma once
// The program's interface language: the "Language" list of the options
// panel, the active language number that every window's texts follow, and
// the character set of the interface fonts.
//
// The list offers four of the six languages; what the configuration stores
// is the list entry, not the language number. A language change is made in
// two steps, as the list's change handler does it: the entry is selected,
// then Switch() makes it the active language. The windows, the profile list
// and the change events that follow a switch are the shell's business.
#include "settings/LumTextTable.h"

#include <cstdint>
#include <string>
#include <string_view>

class LumInterfaceLanguage {
public:
    static constexpr int kListEntryCount = 4;
    // Windows character set numbers: the default set, used until the first
    // switch, and the East European set, used from then on.
    static constexpr uint8_t kDefaultCharset = 1;
    static constexpr uint8_t kEastEuropeCharset = 238;

    explicit LumInterfaceLanguage(const LumTextTable& table = LumTextTable::Embedded());

    // The one instance of the running program, owned here so that every
    // window reaches the same active language.
    static LumInterfaceLanguage& Program();

    // The fixed texts of the list ("English", "German", "French",
    // "Spanish"); an empty view outside 0..3.
    static std::u16string_view ListEntryText(int entry);
    // The language a selected entry activates: 1 for an entry below 1 or one
    // that would pass the sixth language, else entry + 2.
    static int LanguageForEntry(int entry);

    // The selected list entry; 0 ("English") at start.
    int SelectedEntry() const { return selectedEntry_; }
    // The user's choice in the list. An entry outside the list is ignored.
    void SelectEntry(int entry);
    // The entry read from the configuration at start-up: selected when it
    // lies within the list, ignored otherwise. Returns whether it was taken.
    bool SelectStoredEntry(int64_t stored);

    // Makes the selected entry's language the active one and moves the
    // interface character set to the East European set for the rest of the
    // run, whichever language is chosen.
    void Switch();

    int ActiveLanguage() const { return activeLanguage_; }
    uint8_t InterfaceCharset() const { return charset_; }

    // The text of a key of a window's table in the active language (see
    // LumTextTable::Lookup for the fallbacks).
    std::u16string LookupText(std::string_view window, std::string_view key) const;
    const LumTextTable& Table() const { return table_; }

private:
    const LumTextTable& table_;
    int selectedEntry_ = 0;
    int activeLanguage_ = LumTextTable::kEnglish;
    uint8_t charset_ = kDefaultCharset;
};
