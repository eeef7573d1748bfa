/*
 * Builds and serves the interface texts of the six languages. Build parses each source into the
 * slot of its language code, checks English on its own, then checks every translation against
 * English. A translation that breaks any rule is dropped whole, and every problem is gathered as a
 * readable message. The compiled-in files are built once into a static EmbeddedState that holds
 * both the table and its problems. Lookup tries the asked language, then English, then the key
 * itself.
 */
#include "settings/LumTextTable.h"

#include "platform/Utf.h"
#include "settings/LumItemList.h"
#include "settings/LumTextData.h"

#include <utility>

namespace {

// Index i holds the code of language i + 1, so this order must match kEnglish through kPortuguese.
constexpr std::array<std::string_view, LumTextTable::kLanguageCount> kCodes = {
    "en", "ru", "de", "fr", "es", "pt"};

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Radio-group items ("Control.Items") and dialog file filters
// ("Control.Filter") carry structure that the code relies on.
bool IsItemList(std::string_view key)
{
    return EndsWith(key, ".Items");
}

bool IsFilter(std::string_view key)
{
    return EndsWith(key, ".Filter");
}

// Splits on every '|': "Text|*.txt|All|*.*" gives four fields, "a||" gives three with two empty,
// and an empty text gives one empty field.
std::vector<std::u16string_view> SplitFilter(std::u16string_view filter)
{
    std::vector<std::u16string_view> fields;
    while (true) {
        const std::size_t bar = filter.find(u'|');
        fields.push_back(filter.substr(0, bar));
        if (bar == std::u16string_view::npos)
            return fields;
        filter.remove_prefix(bar + 1);
    }
}

std::string Where(std::string_view code, const std::string& window, const std::string& key)
{
    // Gives "de.txt: [TAA_Main] Err00" for code "de", window TAA_Main and key Err00.
    return std::string(code) + ".txt: [" + window + "] " + key;
}

// A text that the code extends ("Author: " + name) ends with a blank, and
// the translation must keep it; a translation must not add one either.
bool SameEdgeBlanks(std::u16string_view text, std::u16string_view english)
{
    // front() and back() need non-empty texts, which holds because the parser refuses empty ones;
    // English "Author: " against "Autor:" fails on the last character.
    return (text.front() == u' ') == (english.front() == u' ') &&
           (text.back() == u' ') == (english.back() == u' ');
}

// Reports what English itself must satisfy. English stays in use even so:
// a broken radio group is a smaller harm than a program showing bare keys.
void CheckEnglish(const LumTextFile& english, std::vector<std::string>& problems)
{
    for (const auto& [window, section] : english.Sections()) {
        for (const auto& [key, text] : section) {
            // SplitItemList gives nothing for a malformed list, and that is reported here.
            if (IsItemList(key) && !SplitItemList(text))
                problems.push_back(Where("en", window, key) + ": not a valid item list");
            // An odd field count means a name without its patterns; an empty filter, being one
            // empty field, is reported as well.
            if (IsFilter(key) && SplitFilter(text).size() % 2 != 0)
                problems.push_back(Where("en", window, key) + ": a filter needs pairs of name|patterns");
        }
    }
}

bool CheckStructure(std::string_view code, const std::string& window, const std::string& key,
                    const std::u16string& text, const std::u16string& english,
                    std::vector<std::string>& problems)
{
    // The checks run in order and stop at the first failure, so each key yields at most one
    // problem.
    if (!SameEdgeBlanks(text, english)) {
        problems.push_back(Where(code, window, key) + ": blanks at the ends differ from English");
        return false;
    }
    if (IsItemList(key)) {
        // A broken English list has been reported already; it cannot serve
        // as the measure.
        const auto reference = SplitItemList(english);
        const auto items = SplitItemList(text);
        // Without a usable English list the item count is not compared at all.
        if (reference && (!items || items->size() != reference->size())) {
            problems.push_back(Where(code, window, key) + ": the item list must hold as many items as in English");
            return false;
        }
    }
    if (IsFilter(key)) {
        const auto fields = SplitFilter(text);
        const auto reference = SplitFilter(english);
        // Only the odd fields, the patterns, are compared, so names may be translated: "Text
        // files|*.txt" may become "Textdateien|*.txt" but not "Textdateien|*.text".
        bool same = fields.size() == reference.size();
        for (std::size_t i = 1; same && i < fields.size(); i += 2)
            same = fields[i] == reference[i];
        if (!same) {
            problems.push_back(Where(code, window, key) + ": the file patterns must stay as in English");
            return false;
        }
    }
    return true;
}

bool CheckTranslation(std::string_view code, const LumTextFile& translation,
                      const LumTextFile& english, std::vector<std::string>& problems)
{
    bool sound = true;
    for (const auto& [window, section] : translation.Sections()) {
        for (const auto& [key, text] : section) {
            const std::u16string* reference = english.Find(window, key);
            // The loop goes on after a failure so that every problem in the file is reported in
            // one pass.
            if (reference == nullptr) {
                problems.push_back(Where(code, window, key) + ": not an English key");
                sound = false;
                continue;
            }
            if (!CheckStructure(code, window, key, text, *reference, problems))
                sound = false;
        }
    }
    // One bad key makes the whole translation fail.
    return sound;
}

LumTextTable BuildEmbedded(std::vector<std::string>& problems)
{
    std::vector<LumTextTable::Source> sources;
    for (const LumEmbeddedText& text : EmbeddedTexts())
        sources.push_back({text.code, {reinterpret_cast<const char*>(text.bytes), text.size}});
    return LumTextTable::Build(sources, problems);
}

struct EmbeddedState {
    // Declared before table, so it is constructed first and BuildEmbedded can already append to it
    // while table is being initialised.
    std::vector<std::string> problems;
    LumTextTable table;

    EmbeddedState() : table(BuildEmbedded(problems)) {}
};

const EmbeddedState& EmbeddedStateOnce()
{
    // A function-local static is built once, on the first call; later calls wait for that
    // construction to finish.
    static const EmbeddedState state;
    return state;
}

}  // namespace

std::string_view LumTextTable::LanguageCode(int language)
{
    // Numbers outside 1..6, 0 included, give an empty view.
    if (language < 1 || language > kLanguageCount)
        return {};
    return kCodes[static_cast<std::size_t>(language - 1)];
}

int LumTextTable::LanguageFromCode(std::string_view code)
{
    // The match is exact and case-sensitive, so "EN" gives 0.
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (kCodes[i] == code)
            return static_cast<int>(i) + 1;
    return 0;
}

LumTextTable LumTextTable::Build(std::span<const Source> sources, std::vector<std::string>& problems)
{
    std::array<std::optional<LumTextFile>, kLanguageCount> parsed;
    for (const Source& source : sources) {
        const int language = LanguageFromCode(source.code);
        const std::string name = std::string(source.code) + ".txt";
        // An unknown code gets no slot and is skipped.
        if (language == 0) {
            problems.push_back(name + ": not one of the six languages");
            continue;
        }
        auto& slot = parsed[static_cast<std::size_t>(language - 1)];
        // Only a successful parse fills a slot, so after a failed parse a later source with the
        // same code is parsed again instead of being reported as given twice.
        if (slot) {
            problems.push_back(name + ": given twice");
            continue;
        }
        std::string error;
        slot = LumTextFile::Parse(source.bytes, &error);
        if (!slot)
            problems.push_back(name + ": " + error);
    }

    LumTextTable table;
    // Without English nothing can be checked, so the table stays empty and every Lookup falls back
    // to the key.
    auto& english = parsed[kEnglish - 1];
    if (!english) {
        problems.push_back("en.txt: missing; no translation can be checked without it");
        return table;
    }
    CheckEnglish(*english, problems);
    // A translation that failed to parse, or failed a check, leaves its slot empty.
    for (int language = kEnglish + 1; language <= kLanguageCount; ++language) {
        auto& translation = parsed[static_cast<std::size_t>(language - 1)];
        if (translation && CheckTranslation(LanguageCode(language), *translation, *english, problems))
            table.languages_[static_cast<std::size_t>(language - 1)] = std::move(translation);
    }
    // English is moved in last because the loop above still reads *english, which the move
    // empties.
    table.languages_[kEnglish - 1] = std::move(english);
    return table;
}

const LumTextTable& LumTextTable::Embedded()
{
    return EmbeddedStateOnce().table;
}

const std::vector<std::string>& LumTextTable::EmbeddedProblems()
{
    return EmbeddedStateOnce().problems;
}

bool LumTextTable::HasLanguage(int language) const
{
    return Language(language) != nullptr;
}

const LumTextFile* LumTextTable::Language(int language) const
{
    if (language < 1 || language > kLanguageCount)
        return nullptr;
    const auto& slot = languages_[static_cast<std::size_t>(language - 1)];
    return slot ? &*slot : nullptr;
}

const std::u16string* LumTextTable::Find(int language, std::string_view window, std::string_view key) const
{
    const LumTextFile* file = Language(language);
    return file == nullptr ? nullptr : file->Find(window, key);
}

std::u16string LumTextTable::Lookup(int language, std::string_view window, std::string_view key) const
{
    // Returns a copy; for example, a key that de.txt lacks, or a German file that was left out,
    // yields the English text.
    if (const std::u16string* text = Find(language, window, key))
        return *text;
    if (const std::u16string* text = Find(kEnglish, window, key))
        return *text;
    // FromUtf8 turns the key into UTF-16, so a missing text still shows up on the screen.
    return FromUtf8(key);
}

std::vector<std::string> LumTextTable::MissingKeys(int language) const
{
    std::vector<std::string> missing;
    const LumTextFile* english = Language(kEnglish);
    // Without English there is no reference, so nothing is listed.
    if (english == nullptr)
        return missing;
    for (const auto& [window, section] : english->Sections())
        for (const auto& [key, text] : section)
            if (Find(language, window, key) == nullptr)
                missing.push_back(window + "." + key);
    return missing;
}
