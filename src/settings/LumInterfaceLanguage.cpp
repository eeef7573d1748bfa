/*
 * Keeps the selected list entry, the active language it maps to and the interface character set.
 * Selecting and activating are separate steps, and only Switch changes the language that
 * LookupText reads from the table.
 */
#include "settings/LumInterfaceLanguage.h"

#include <array>

namespace {

constexpr std::array<std::u16string_view, LumInterfaceLanguage::kListEntryCount> kListTexts = {
    u"English", u"German", u"French", u"Spanish"};

// Takes int64_t so that a stored configuration value is range-checked before any narrowing; -1 and
// 4 are both rejected.
bool IsListEntry(int64_t entry)
{
    return entry >= 0 && entry < LumInterfaceLanguage::kListEntryCount;
}

}  // namespace

LumInterfaceLanguage::LumInterfaceLanguage(const LumTextTable& table) : table_(table) {}

LumInterfaceLanguage& LumInterfaceLanguage::Program()
{
    static LumInterfaceLanguage language;
    return language;
}

std::u16string_view LumInterfaceLanguage::ListEntryText(int entry)
{
    return IsListEntry(entry) ? kListTexts[static_cast<std::size_t>(entry)] : std::u16string_view();
}

// Entry 0 (English) falls to kEnglish; entry 1 gives language 3 and entry 3 gives 5, provided
// entry + 2 stays within kLanguageCount.
int LumInterfaceLanguage::LanguageForEntry(int entry)
{
    if (entry < 1 || entry + 2 > LumTextTable::kLanguageCount)
        return LumTextTable::kEnglish;
    return entry + 2;
}

void LumInterfaceLanguage::SelectEntry(int entry)
{
    if (IsListEntry(entry))
        selectedEntry_ = entry;
}

bool LumInterfaceLanguage::SelectStoredEntry(int64_t stored)
{
    if (!IsListEntry(stored))
        return false;
    // The range check above bounds the value to 0..3, so the cast cannot truncate.
    selectedEntry_ = static_cast<int>(stored);
    return true;
}

void LumInterfaceLanguage::Switch()
{
    charset_ = kEastEuropeCharset;
    activeLanguage_ = LanguageForEntry(selectedEntry_);
}

std::u16string LumInterfaceLanguage::LookupText(std::string_view window, std::string_view key) const
{
    return table_.Lookup(activeLanguage_, window, key);
}
