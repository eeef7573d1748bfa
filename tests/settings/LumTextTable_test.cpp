/*
 * Tests the translated user-interface texts. LumTextFile::Parse turns one language file of
 * [window] sections and "key = text" lines into UTF-16 texts. It rejects a malformed file with an
 * error naming the line. LumTextTable::Build combines files by language code and checks each
 * translation against English. It leaves out any language that breaks a rule and adds a readable
 * problem string for each fault. Lookup falls back from a language to English and then to the bare
 * key, while Find returns nullptr instead. SplitItemList splits a radio group's comma-separated
 * items, which both the translation rules and the callers rely on.
 */
#include "settings/LumItemList.h"
#include "settings/LumTextData.h"
#include "settings/LumTextFile.h"
#include "settings/LumTextTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Formats problem or key lists one per line for failure messages; an empty list yields an empty
// string.
std::string Join(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

// ---- The language files compiled into the program ----

TEST(LumTextTableEmbedded, AllSixFilesAreCompiledInAndPassEveryRule)
{
    // The compiled-in files come alphabetically by code, which differs from the language numbering
    // checked further down.
    std::vector<std::string> codes;
    for (const LumEmbeddedText& text : EmbeddedTexts())
        codes.push_back(text.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"de", "en", "es", "fr", "pt", "ru"}));

    // EmbeddedProblems holds whatever Build reported for the compiled-in files. It is printed on
    // failure so the faulty file and line show directly.
    EXPECT_TRUE(LumTextTable::EmbeddedProblems().empty()) << Join(LumTextTable::EmbeddedProblems());
    // Languages are numbered 1 to kLanguageCount; a language dropped by Build would fail
    // HasLanguage here.
    for (int language = 1; language <= LumTextTable::kLanguageCount; ++language)
        EXPECT_TRUE(LumTextTable::Embedded().HasLanguage(language)) << LumTextTable::LanguageCode(language);
}

TEST(LumTextTableEmbedded, EveryLanguageHasEveryEnglishKey)
{
    const LumTextTable& table = LumTextTable::Embedded();
    ASSERT_NE(table.Language(LumTextTable::kEnglish), nullptr);
    // The size floor keeps a truncated English file from passing the missing-key check below
    // trivially.
    EXPECT_GT(table.Language(LumTextTable::kEnglish)->EntryCount(), 200u);
    // Starts at 2 because language 1 is English, the reference the others are compared against.
    for (int language = 2; language <= LumTextTable::kLanguageCount; ++language) {
        // MissingKeys lists absent entries as "Window.Key".
        const auto missing = table.MissingKeys(language);
        EXPECT_TRUE(missing.empty()) << LumTextTable::LanguageCode(language) << " lacks:\n" << Join(missing);
    }
}

// Every key that a window's code asks for by name must exist in English;
// a missing one would show its bare key on the screen.
TEST(LumTextTableEmbedded, EveryWindowHasTheKeysItsCodeAsksFor)
{
    struct WindowKeys {
        const char* window;
        std::vector<std::string> keys;
    };
    // Keys that the main window's code looks up by name. A typo in either the code or the file
    // would make the lookup fall back to the raw key.
    std::vector<std::string> mainKeys = {
        "Ask00", "Author", "Color_0", "Color_1", "Color_2", "Color_3", "Err00", "Err01", "ErrSaveBook", "ErrSaveSettings",
        "Filename", "FileSize", "FindText", "ResetDefault", "Special", "SpeedConst",
        "SpeedReal", "SpeedVar", "TextConvert", "Title", "Unknown", "AlarmClock", "Loading", "Saving"};
    // Main menu names are two-digit, Menu_00 to Menu_08.
    for (int i = 0; i <= 8; ++i)
        mainKeys.push_back("Menu_0" + std::to_string(i));
    std::vector<std::string> browseKeys = {"TextCaption", "EmptySource", "SourceTooLarge", "TextEmpty"};
    for (int i = 1; i <= 8; ++i)
        browseKeys.push_back("Text0" + std::to_string(i));
    // The options panel's captions, hints and item lists.
    for (const char* key : {"CacheMegabytes", "GroupBox1", "RadioButtonConst", "LabelSpeedConst", "RadioButtonVar",
             "LabelSpeedVar", "LabelS_0", "LabelS_1", "RadioGroupAuto.Items", "RadioGroupScrollMode.Items", "GroupBox5",
             "RadioButton5", "RadioButton9", "RadioGroupAntialiasing.Items", "GroupBox4", "RadioButton1",
             "RadioButton4", "RadioGroupAlign.Items", "GroupBox2", "GroupBox3", "LabelKerningProp", "LabelKerningFix",
             "LabelLinesProp_2", "LabelLinesFix_2", "LabelMarginsProp_1", "LabelMarginsFix_1", "LabelParagProp_2",
             "LabelAnyFonts_1", "Label7", "RadioGroupTextFormating.Items", "RadioGroupFontWidth.Items",
             "RadioGroupTextMovement.Items", "RadioGroupSearchMode.Items", "LabelCrop", "LabelNegativeTime",
             "SpeedButtonShortCuts", "Label25", "SpeedButtonProfileAdd.Hint", "SpeedButtonProfileDelAll.Hint",
             "SpeedButtonAbout", "SpeedButtonHelp", "Label2", "Label5"})
        mainKeys.push_back(key);
    std::vector<std::string> profileKeys = {"ButCreate", "ButDelete", "ButEdit", "LabelName", "ButtonCancel",
        "LabelAll", "LabelA", "LabelB", "LabelC", "LabelD", "LabelA_5", "LabelB_11", "LabelC_10", "LabelD_10"};
    std::vector<std::string> shortcutKeys = {"TextCaption", "LabelLeftMouse", "LabelRightMouse", "ButtonOK",
        "ButtonCancel"};
    // The eight shortcut rows shown in the shortcuts window use one-digit names Menu_0 to Menu_7,
    // matching rows 6–13 of the shortcut table.
    for (int i = 0; i <= 7; ++i)
        shortcutKeys.push_back("Menu_" + std::to_string(i));

    const std::vector<WindowKeys> windows = {
        {"TAA_Main", mainKeys},
        {"TAA_Browse", browseKeys},
        {"TAA_Bookmarks", {"Text00", "TextCaption", "ToolButtonSet.Hint", "ToolButtonGoto.Hint",
                              "ToolButtonPosition.Hint", "ToolButtonDelete.Hint", "ToolButtonDeleteAll.Hint",
                              "ToolButtonClose.Hint", "AddBookmark1", "GotoBookmark1", "DeleteBookmark1",
                              "CloseBookmarks1", "ListView1.Column0", "ListView1.Column1"}},
        {"TAA_Contents", {"TextCaption", "TextEmpty", "ListView1.Column0", "ListView1.Column1"}},
        {"TAA_Profile", profileKeys},
        {"TAA_ShortCuts", shortcutKeys},
        {"TAA_About", {"TextCaption"}},
        {"TAA_BookProp", {"TextCaption"}},
        {"TAA_Encode", {"TextCaption"}},
        {"TAA_Find", {"TextCaption", "LabelSearch", "ButtonOK", "ButtonCancel"}},
        {"TAA_Password", {"TextCaption"}},
        {"TAA_Percent", {"TextCaption"}},
        {"Program", {"Locked"}},
        {"Common", {"Warning", "Error", "Information", "Confirm", "Yes", "No", "OK", "Cancel",
                    "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help"}},
    };
    const LumTextTable& table = LumTextTable::Embedded();
    // Find is used rather than Lookup because Lookup never fails: it returns the key itself when
    // nothing matches.
    for (const auto& [window, keys] : windows)
        for (const auto& key : keys)
            EXPECT_NE(table.Find(LumTextTable::kEnglish, window, key), nullptr) << window << " " << key;
}

// Lookup returns the decoded text, so "\s" escapes must come back as real trailing blanks. Item
// lists must keep their quotes and commas verbatim for SplitItemList.
TEST(LumTextTableEmbedded, EnglishTextsReadAsWrittenWithTheirEndBlanks)
{
    struct Case {
        const char* window;
        const char* key;
        std::u16string english;
    };
    // Blanks at the ends survive the escapes: the code appends names and
    // numbers directly to several of these texts.
    const std::vector<Case> cases = {
        {"TAA_Main", "Err00", u"This is not a Lumiscriptorium book file"},
        {"TAA_Main", "Err01", u"This book is corrupted"},
        {"TAA_Main", "Author", u"Author: "},
        {"TAA_Main", "FileSize", u"File Size: "},
        {"TAA_Main", "TextConvert", u"Converting file ..."},
        {"TAA_Main", "Menu_01", u"Quality / Speed"},
        {"TAA_Main", "ResetDefault", u"Reset All Settings to Defaults"},
        {"TAA_Main", "AlarmClock", u"Alarm - "},
        {"TAA_Main", "RadioGroupAlign", u"Alignment"},
        {"TAA_Main", "RadioGroupAntialiasing.Items", u"None,\"2x2 (4 samples)\",\"3x3 (9 samples)\",\"4x4 (16 samples)\""},
        {"TAA_Main", "ToolButtonOrig.Hint", u"Change Text Formatting"},
        {"TAA_Browse", "Text03", u"Error during file conversion "},
        {"TAA_Browse", "Text08", u"Choose the files to unpack from the archive - "},
        {"TAA_Bookmarks", "ToolButtonDeleteAll.Hint", u"Delete All Bookmarks"},
        {"TAA_Bookmarks", "ToolButtonPosition.Hint", u"Go to a Custom Position"},
        {"TAA_Encode", "TextCaption", u"Book Preview: Choose the Code Page of the Book's Text"},
        {"TAA_Encode", "LabelPreformated", u"Every line is a new paragraph"},
        {"TAA_Password", "TextCaption", u"Enter Archive Password"},
        {"TAA_Percent", "TextCaption", u"Enter New Text Position"},
        {"TAA_ShortCuts", "Menu_7", u"Previous Bookmark"},
        {"TAA_About", "TextCaption", u"Information"},
    };
    const LumTextTable& table = LumTextTable::Embedded();
    for (const Case& c : cases)
        EXPECT_EQ(table.Lookup(LumTextTable::kEnglish, c.window, c.key), c.english) << c.window << " " << c.key;
}

TEST(LumTextTableEmbedded, ProperNamesStayUntranslated)
{
    const LumTextTable& table = LumTextTable::Embedded();
    // Each translation must keep the last scroll mode item and the program name in Err00
    // unchanged.
    for (int language = 2; language <= LumTextTable::kLanguageCount; ++language) {
        const auto scrollModes = SplitItemList(table.Lookup(language, "TAA_Main", "RadioGroupScrollMode.Items"));
        ASSERT_TRUE(scrollModes.has_value());
        // SplitItemList returns nullopt for an empty list, so a value always has at least one item
        // for back().
        EXPECT_EQ(scrollModes->back(), u"Direct X") << LumTextTable::LanguageCode(language);
        EXPECT_NE(table.Lookup(language, "TAA_Main", "Err00").find(u"Lumiscriptorium"), std::u16string::npos);
        // A translation that merely copied English would pass every other
        // rule; the confirmation texts are never the same in two languages.
        EXPECT_NE(table.Lookup(language, "TAA_Main", "Ask00"), table.Lookup(1, "TAA_Main", "Ask00"));
    }
}

// ---- Lookup and its fallbacks ----

TEST(LumTextTableLookup, FallsBackToEnglishAndThenToTheKey)
{
    // German lacks OnlyEnglish, and no French file is given at all.
    const std::vector<LumTextTable::Source> sources = {
        {"en", "[Win]\nBoth = Both\nOnlyEnglish = English only\n"},
        {"de", "[Win]\nBoth = Beide\n"},
    };
    std::vector<std::string> problems;
    const LumTextTable table = LumTextTable::Build(sources, problems);
    EXPECT_TRUE(problems.empty()) << Join(problems);

    EXPECT_EQ(table.Lookup(LumTextTable::kGerman, "Win", "Both"), u"Beide");
    EXPECT_EQ(table.Lookup(LumTextTable::kGerman, "Win", "OnlyEnglish"), u"English only");
    // With no French file, French lookups are answered from English.
    EXPECT_EQ(table.Lookup(LumTextTable::kFrench, "Win", "Both"), u"Both");  // no French file
    EXPECT_EQ(table.Lookup(LumTextTable::kGerman, "Win", "Absent"), u"Absent");
    EXPECT_EQ(table.Lookup(LumTextTable::kGerman, "OtherWin", "Both"), u"Both");
    // Language numbers outside 1..6 do not fail; they still yield a text.
    EXPECT_EQ(table.Lookup(0, "Win", "Both"), u"Both");
    EXPECT_EQ(table.Lookup(7, "Win", "Both"), u"Both");
    // Find does no fallback, which is what lets MissingKeys detect the gap.
    EXPECT_EQ(table.Find(LumTextTable::kGerman, "Win", "OnlyEnglish"), nullptr);
    EXPECT_EQ(table.MissingKeys(LumTextTable::kGerman), (std::vector<std::string>{"Win.OnlyEnglish"}));
}

// The numbering is en=1, ru=2, de=3, fr=4, es=5, pt=6. Out-of-range numbers give an empty code and
// an unknown code gives 0.
TEST(LumTextTableLookup, LanguageCodesFollowTheNumbering)
{
    const std::vector<std::string> codes = {"en", "ru", "de", "fr", "es", "pt"};
    for (int language = 1; language <= 6; ++language) {
        EXPECT_EQ(LumTextTable::LanguageCode(language), codes[static_cast<size_t>(language - 1)]);
        EXPECT_EQ(LumTextTable::LanguageFromCode(codes[static_cast<size_t>(language - 1)]), language);
    }
    EXPECT_EQ(LumTextTable::LanguageCode(0), "");
    EXPECT_EQ(LumTextTable::LanguageCode(7), "");
    EXPECT_EQ(LumTextTable::LanguageFromCode("it"), 0);
}

// ---- Rules between a translation and English ----

TEST(LumTextTableBuild, ATranslationBreakingARuleIsLeftOutAndReported)
{
    // English sets the shape every translation must keep: a "\s" trailing blank, an item list with
    // a quoted item, and a filter of name|pattern pairs.
    const std::string english =
        "[Win]\n"
        "Caption = Caption\n"
        "Label = Author:\\s\n"
        "Group.Items = One,\"Two words\",Three\n"
        "Dialog.Filter = Text files|*.TXT|Any files|*.*\n";
    struct Case {
        const char* name;
        std::string german;
        const char* problem;
    };
    // Each case breaks exactly one rule. The whole German file is then dropped, so even its valid
    // entries vanish and German lookups fall back to English "Author: ".
    const std::vector<Case> cases = {
        {"key absent in English", "[Win]\nCaptoin = Titel\n", "[Win] Captoin: not an English key"},
        {"window absent in English", "[Other]\nCaption = Titel\n", "[Other] Caption: not an English key"},
        {"trailing blank lost", "[Win]\nLabel = Autor:\n", "blanks at the ends differ"},
        {"leading blank added", "[Win]\nCaption = \\sTitel\n", "blanks at the ends differ"},
        {"an item too few", "[Win]\nGroup.Items = Eins,Zwei\n", "as many items as in English"},
        {"blank left unquoted", "[Win]\nGroup.Items = Eins,Zwei Worte,Drei\n", "as many items as in English"},
        {"pattern translated", "[Win]\nDialog.Filter = Textdateien|*.TEXT|Alle Dateien|*.*\n", "file patterns"},
        {"filter pair lost", "[Win]\nDialog.Filter = Textdateien|*.TXT\n", "file patterns"},
        {"malformed line", "[Win]\nCaption Titel\n", "de.txt: line 2: expected"},
    };
    for (const Case& c : cases) {
        const std::vector<LumTextTable::Source> sources = {{"en", english}, {"de", c.german}};
        std::vector<std::string> problems;
        const LumTextTable table = LumTextTable::Build(sources, problems);
        ASSERT_EQ(problems.size(), 1u) << c.name << "\n" << Join(problems);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
        EXPECT_FALSE(table.HasLanguage(LumTextTable::kGerman)) << c.name;
        EXPECT_TRUE(table.HasLanguage(LumTextTable::kEnglish)) << c.name;
        EXPECT_EQ(table.Lookup(LumTextTable::kGerman, "Win", "Label"), u"Author: ") << c.name;
    }

    // The same entries written correctly, so each failing case above is known to differ only in
    // its single fault.
    const std::string sound =
        "[Win]\nCaption = Titel\nLabel = Autor:\\s\nGroup.Items = Eins,\"Zwei Worte\",Drei\n"
        "Dialog.Filter = Textdateien|*.TXT|Alle Dateien|*.*\n";
    const std::vector<LumTextTable::Source> sources = {{"en", english}, {"de", sound}};
    std::vector<std::string> problems;
    EXPECT_TRUE(LumTextTable::Build(sources, problems).HasLanguage(LumTextTable::kGerman));
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST(LumTextTableBuild, FileSetProblemsAreReported)
{
    struct Case {
        const char* name;
        std::vector<LumTextTable::Source> sources;
        const char* problem;
        bool englishUsable;
    };
    // A broken English item list or filter is reported but English stays usable. A missing English
    // file leaves no usable language at all, so the German file cannot be used either. Only
    // problems[0] is checked; further problems may follow.
    const std::vector<Case> cases = {
        {"unknown language", {{"en", "[W]\nA = a\n"}, {"it", "[W]\nA = b\n"}}, "it.txt: not one of", true},
        {"language twice", {{"en", "[W]\nA = a\n"}, {"en", "[W]\nA = b\n"}}, "en.txt: given twice", true},
        {"no English", {{"de", "[W]\nA = b\n"}}, "en.txt: missing", false},
        {"English item list broken", {{"en", "[W]\nG.Items = a,,b\n"}}, "not a valid item list", true},
        {"English filter unpaired", {{"en", "[W]\nD.Filter = Text|*.TXT|Any\n"}}, "pairs of name|patterns", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const LumTextTable table = LumTextTable::Build(c.sources, problems);
        ASSERT_FALSE(problems.empty()) << c.name;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
        EXPECT_EQ(table.HasLanguage(LumTextTable::kEnglish), c.englishUsable) << c.name;
        EXPECT_FALSE(table.HasLanguage(LumTextTable::kGerman)) << c.name;
    }
}

// ---- The file format ----

TEST(LumTextFileParse, ReadsSectionsEscapesAndLineEnds)
{
    const std::string file =
        "\xEF\xBB\xBF# A comment\r\n"
        "\r\n"
        "[TAA_Main]\r\n"
        "  Author = Author:\\s\r\n"
        "Two\t=\tfirst\\nsecond\r\n"
        "Spaced = \\s\\s(Unicode)\r\n"
        "Tab.Hint = a\\tb\\\\c # not a comment\n"
        "   \n"
        "[Common]\n"
        "Yes = Да\n"
        "Clef = \xF0\x9F\x94\x91 \xC3\xA9\n"
        "NoNewLineAtEnd = x";
    std::string error;
    const auto parsed = LumTextFile::Parse(file, &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    // Author, Two, Spaced, Tab.Hint, Yes, Clef and NoNewLineAtEnd make seven entries.
    EXPECT_EQ(parsed->EntryCount(), 7u);
    EXPECT_EQ(*parsed->Find("TAA_Main", "Author"), u"Author: ");
    EXPECT_EQ(*parsed->Find("TAA_Main", "Two"), u"first\nsecond");
    EXPECT_EQ(*parsed->Find("TAA_Main", "Spaced"), u"  (Unicode)");
    EXPECT_EQ(*parsed->Find("TAA_Main", "Tab.Hint"), u"a\tb\\c # not a comment");
    EXPECT_EQ(*parsed->Find("Common", "Yes"), u"\u0414\u0430");
    // A four-byte UTF-8 character becomes one code point outside the BMP, stored as two UTF-16
    // units.
    EXPECT_EQ(*parsed->Find("Common", "Clef"), u"\U0001F511 \u00E9");
    EXPECT_EQ(*parsed->Find("Common", "NoNewLineAtEnd"), u"x");
    // Keys are looked up per section: Author exists in TAA_Main but not in Common.
    EXPECT_EQ(parsed->Find("Common", "Author"), nullptr);
    EXPECT_EQ(parsed->Find("Nowhere", "Yes"), nullptr);
}

TEST(LumTextFileParse, RejectsMalformedFilesWithTheLine)
{
    struct Case {
        const char* name;
        std::string file;
        const char* error;
    };
    // Line numbers in errors count from 1. Section names reject a dot although keys may contain
    // one, as Tab.Hint shows. A literal trailing blank or tab in a text is refused, so it must be
    // written as \s or \t. The NUL case passes an explicit length of 12 so the embedded zero byte
    // survives into the std::string.
    const std::vector<Case> cases = {
        {"duplicate key", "[W]\nA = a\nB = b\nA = c\n", "line 4: key A appears twice in [W]"},
        {"duplicate section", "[W]\nA = a\n[W]\n", "line 3: section [W] appears twice"},
        {"entry before a section", "# c\nA = a\n", "line 2: entry before the first"},
        {"no equals sign", "[W]\nA a\n", "line 2: expected"},
        {"bad key", "[W]\nA B = a\n", "line 2: bad key"},
        {"key starting with a digit", "[W]\n1A = a\n", "line 2: bad key"},
        {"empty key", "[W]\n = a\n", "line 2: bad key"},
        {"bad section name", "[W.X]\n", "line 1: bad section name"},
        {"unterminated section", "[W\n", "line 1: a section line"},
        {"empty text", "[W]\nA =\n", "line 2: empty text"},
        {"unknown escape", "[W]\nA = a\\qb\n", "line 2: unknown escape \\q"},
        {"backslash at the end", "[W]\nA = a\\\n", "line 2: backslash at the end"},
        {"blank at the end", "[W]\nA = Author: \n", "line 2: blank at the end"},
        {"tab inside a text", "[W]\nA = a\tb\n", "line 2: tab inside a text"},
        {"lone carriage return", "[W]\nA = a\rb\n", "line 2: control character 13"},
        {"NUL byte", std::string("[W]\nA = a\0b\n", 12), "line 2: control character 0"},
        {"truncated UTF-8", "[W]\nA = \xD0\n", "line 2: not valid UTF-8"},
        {"overlong UTF-8", "[W]\nA = \xC0\xAF\n", "line 2: not valid UTF-8"},
        {"UTF-8 surrogate", "[W]\nA = \xED\xA0\x80\n", "line 2: not valid UTF-8"},
        {"beyond U+10FFFF", "[W]\nA = \xF4\x90\x80\x80\n", "line 2: not valid UTF-8"},
        {"Latin-1 byte", "[W]\nA = caf\xE9\n", "line 2: not valid UTF-8"},
        {"overlong line", "[W]\nA = " + std::string(LumTextFile::kMaxLineBytes, 'x') + "\n", "line 2: line longer"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LumTextFile::Parse(c.file, &error).has_value()) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // A file one byte over kMaxFileBytes fails with the size error even though its content is one
    // comment line. The size check thus comes before any line is read.
    EXPECT_FALSE(LumTextFile::Parse(std::string(LumTextFile::kMaxFileBytes + 1, '#'), &error).has_value());
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

// ---- Item lists of radio groups ----

TEST(LumItemList, SplitsQuotedAndPlainItems)
{
    using Items = std::vector<std::u16string>;
    struct Case {
        std::u16string list;
        std::optional<Items> items;
    };
    // Items split on commas. A quoted item may hold commas and blanks, and "" inside quotes stands
    // for one quote. Rejected inputs cover an empty list or item, a trailing comma, a blank in an
    // unquoted item, an unclosed quote, text after a closing quote, a quote inside a plain item,
    // and an empty quoted item.
    const std::vector<Case> cases = {
        {u"Scroll,\"Page Down\",Wave", Items{u"Scroll", u"Page Down", u"Wave"}},
        {u"Full+Hyphen", Items{u"Full+Hyphen"}},
        {u"\"a, b\",\"say \"\"hi\"\"\"", Items{u"a, b", u"say \"hi\""}},
        {u"\u041D\u0435\u0442,\"2x2 (4)\"", Items{u"\u041D\u0435\u0442", u"2x2 (4)"}},
        {u"", std::nullopt},
        {u"a,,b", std::nullopt},
        {u"a,", std::nullopt},
        {u"a, b", std::nullopt},
        {u"Page Down", std::nullopt},
        {u"\"open", std::nullopt},
        {u"\"a\"b", std::nullopt},
        {u"a\"b\"", std::nullopt},
        {u"\"\"", std::nullopt},
    };
    // The list is narrowed unit by unit only for the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(SplitItemList(c.list), c.items) << std::string(c.list.begin(), c.list.end());
}

}  // namespace
