#pragma once
// The interface texts of every window in the six languages. Each language
// is one LumTextFile (resources/lang/<code>.txt, compiled into the program);
// a window is a section of it and a text is found by its key.
//
// English is the reference: it is the language of the window designs, a
// translation may only hold keys that English has, and a lookup that finds
// no translation falls back to English and then to the key itself, so a
// missing text shows up on the screen instead of crashing or going blank.
#include "settings/LumTextFile.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LumTextTable {
public:
    // Languages are numbered 1 to 6 in the order of every table's columns.
    static constexpr int kEnglish = 1;
    static constexpr int kRussian = 2;
    static constexpr int kGerman = 3;
    static constexpr int kFrench = 4;
    static constexpr int kSpanish = 5;
    static constexpr int kPortuguese = 6;
    static constexpr int kLanguageCount = 6;

    // The section of the titles and buttons of the platform's message boxes
    // ("Yes", "No", "Cancel" ...), shared by every window.
    static constexpr std::string_view kCommonSection = "Common";

    // The file name stem of a language ("en", "ru", "de", "fr", "es", "pt"),
    // or an empty view for a number outside 1..6.
    static std::string_view LanguageCode(int language);
    // The number of a file name stem, or 0 when there is no such language.
    static int LanguageFromCode(std::string_view code);

    struct Source {
        std::string_view code;
        std::string_view bytes;
    };

    // Builds the table from language files. A file that does not parse, or
    // a translation that breaks a rule against the English file (a key
    // English lacks, a different number of radio-group items, changed file
    // patterns in a dialog filter, a blank at one end where English has none
    // or the other way round), is left out as a whole and reported in
    // `problems`; its lookups then fall back to English. A malformed item
    // list or filter in English itself is reported, but English stays.
    static LumTextTable Build(std::span<const Source> sources, std::vector<std::string>& problems);

    // The table compiled into the program, built on first use.
    static const LumTextTable& Embedded();
    // What Build reported for the compiled-in files (empty when all is well).
    static const std::vector<std::string>& EmbeddedProblems();

    bool HasLanguage(int language) const;
    // The parsed file of a language, or null.
    const LumTextFile* Language(int language) const;

    // The text of the key in `language`, else in English, else the key.
    std::u16string Lookup(int language, std::string_view window, std::string_view key) const;
    // The text of the key in exactly that language, or null.
    const std::u16string* Find(int language, std::string_view window, std::string_view key) const;

    // The English keys a language lacks, as "Window.Key".
    std::vector<std::string> MissingKeys(int language) const;

private:
    std::array<std::optional<LumTextFile>, kLanguageCount> languages_;
};
