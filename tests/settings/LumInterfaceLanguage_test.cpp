/*
 * Tests the interface language setting. A four-entry list maps positions to text-table languages.
 * A selection is held apart from the active language until Switch applies it, and lookups go
 * through the active language's table. Selections come from the list (SelectEntry) or from a
 * stored integer (SelectStoredEntry), and both turn away values outside the list. After a switch
 * to German the charset is the East European one, and switching back to English does not restore
 * the default.
 */
#include "settings/LumInterfaceLanguage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LumInterfaceLanguage, ListOffersFourLanguagesWithEnglishSelected)
{
    const std::vector<std::u16string> texts = {u"English", u"German", u"French", u"Spanish"};
    // The loop bound comes from the class, so texts must hold as many strings as kListEntryCount.
    // Positions -1 and 4 fall outside the list and give empty text.
    for (int entry = 0; entry < LumInterfaceLanguage::kListEntryCount; ++entry)
        EXPECT_EQ(LumInterfaceLanguage::ListEntryText(entry), texts[static_cast<size_t>(entry)]);
    EXPECT_TRUE(LumInterfaceLanguage::ListEntryText(-1).empty());
    EXPECT_TRUE(LumInterfaceLanguage::ListEntryText(4).empty());

    // A fresh object that has never switched reports entry 0, English and the default charset.
    const LumInterfaceLanguage language;
    EXPECT_EQ(language.SelectedEntry(), 0);
    EXPECT_EQ(language.ActiveLanguage(), LumTextTable::kEnglish);
    EXPECT_EQ(language.InterfaceCharset(), LumInterfaceLanguage::kDefaultCharset);
}

TEST(LumInterfaceLanguage, EntryToLanguageRule)
{
    // The rule also covers entries the list never offers: anything below 1
    // and anything that would pass the sixth language means English.
    const std::vector<std::pair<int, int>> cases = {
        {-1, 1}, {0, 1}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 1}, {100, 1}};
    // Entries 1 to 4 map to language entry + 2, so entry 2 gives 4. Entry 0 and every value
    // outside 1 to 4 give 1.
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(LumInterfaceLanguage::LanguageForEntry(entry), expected) << entry;
    // The rule reaches six languages, but no offered entry lands on the Russian or Portuguese
    // table.
    for (int entry = 0; entry < LumInterfaceLanguage::kListEntryCount; ++entry) {
        const int language = LumInterfaceLanguage::LanguageForEntry(entry);
        EXPECT_NE(language, LumTextTable::kRussian);
        EXPECT_NE(language, LumTextTable::kPortuguese);
    }
}

TEST(LumInterfaceLanguage, ChoosingFrenchActivatesLanguageFourAndKeepsTheEntry)
{
    LumInterfaceLanguage language;
    language.SelectEntry(2);
    // The choice takes effect only with the switch, as the list's change
    // handler runs it.
    EXPECT_EQ(language.ActiveLanguage(), LumTextTable::kEnglish);
    language.Switch();
    EXPECT_EQ(language.ActiveLanguage(), LumTextTable::kFrench);
    EXPECT_EQ(language.SelectedEntry(), 2);  // what record 0x0009 stores
    // The lookup must match the embedded French table's own text and must differ from the English
    // text checked in the charset test.
    EXPECT_EQ(language.LookupText("TAA_Main", "ResetDefault"),
              *LumTextTable::Embedded().Find(LumTextTable::kFrench, "TAA_Main", "ResetDefault"));
    EXPECT_NE(language.LookupText("TAA_Main", "ResetDefault"), u"Reset All Settings to Defaults");

    language.SelectEntry(9);  // not a list entry: ignored
    language.Switch();
    // The refused 9 leaves both the entry and the French table in place across a further Switch.
    EXPECT_EQ(language.SelectedEntry(), 2);
    EXPECT_EQ(language.ActiveLanguage(), LumTextTable::kFrench);
}

TEST(LumInterfaceLanguage, StoredEntryOutsideTheListIsIgnored)
{
    struct Case {
        int64_t stored;
        bool taken;
        int entry;
        int language;
    };
    // Stored values are 64-bit so that negatives and 0xFFFFFFFF can be fed in. A refused value
    // leaves entry 0 and English, and a taken one follows the entry rule, e.g. 3 gives language 5.
    const std::vector<Case> cases = {
        {0, true, 0, 1}, {1, true, 1, 3}, {3, true, 3, 5},
        {4, false, 0, 1}, {7, false, 0, 1}, {-1, false, 0, 1}, {0xFFFFFFFFLL, false, 0, 1}};
    for (const Case& c : cases) {
        LumInterfaceLanguage language;
        EXPECT_EQ(language.SelectStoredEntry(c.stored), c.taken) << c.stored;
        // The first showing of the main window switches to the selection.
        language.Switch();
        EXPECT_EQ(language.SelectedEntry(), c.entry) << c.stored;
        EXPECT_EQ(language.ActiveLanguage(), c.language) << c.stored;
    }
}

TEST(LumInterfaceLanguage, CharsetBecomesEastEuropeanAtTheFirstSwitchAndStays)
{
    LumInterfaceLanguage language;
    language.SelectEntry(1);
    language.Switch();
    EXPECT_EQ(language.InterfaceCharset(), LumInterfaceLanguage::kEastEuropeCharset);
    language.SelectEntry(0);
    language.Switch();
    EXPECT_EQ(language.ActiveLanguage(), LumTextTable::kEnglish);
    // Switching back to English brings back the English text, but the charset stays East European.
    EXPECT_EQ(language.InterfaceCharset(), LumInterfaceLanguage::kEastEuropeCharset);
    EXPECT_EQ(language.LookupText("TAA_Main", "ResetDefault"), u"Reset All Settings to Defaults");
}

TEST(LumInterfaceLanguage, UnknownKeysShowThemselves)
{
    LumInterfaceLanguage language;
    language.SelectEntry(1);
    language.Switch();
    // An unknown key, or an unknown window section, yields the key name itself rather than empty
    // text.
    EXPECT_EQ(language.LookupText("TAA_Main", "NoSuchKey"), u"NoSuchKey");
    EXPECT_EQ(language.LookupText("TAA_NoSuchWindow", "Err00"), u"Err00");
}

}  // namespace
