// lumi texts: checks interface language files the way the build's tests do,
// so a translator can check an edited file without building the program.
#include "LumiCommand.h"

#include "settings/LumTextData.h"
#include "settings/LumTextTable.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes. Reaching end of file is normal, and only a bad stream counts
// as failure.
bool ReadFile(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Returns the bytes of the built-in "en" text, or an empty string when none is built in.
std::string EmbeddedEnglish()
{
    for (const LumEmbeddedText& text : EmbeddedTexts())
        if (std::string_view(text.code) == "en")
            return std::string(reinterpret_cast<const char*>(text.bytes), text.size);
    return {};
}

// The files to check by language code; English comes from the arguments,
// else from en.txt beside the first file, else from the program itself.
int CollectFiles(const std::vector<std::string>& args, std::map<std::string, std::string>& files)
{
    for (const std::string& arg : args) {
        const std::filesystem::path path(arg);
        const std::string code = path.stem().string();
        if (files.count(code) != 0)
            return LumiFail("two files for the language '" + code + "'");
        if (!ReadFile(path, files[code]))
            return LumiFail("cannot read " + arg);
    }
    if (files.count("en") != 0)
        return 0;
    // Only the first file's folder is searched for en.txt.
    const std::filesystem::path beside = std::filesystem::path(args.front()).parent_path() / "en.txt";
    if (std::filesystem::exists(beside)) {
        if (!ReadFile(beside, files["en"]))
            return LumiFail("cannot read " + beside.string());
        std::printf("English reference: %s\n", beside.string().c_str());
    } else {
        files["en"] = EmbeddedEnglish();
        std::printf("English reference: the texts built into lumi\n");
    }
    return 0;
}

int RunTexts(const std::vector<std::string>& args)
{
    if (args.empty())
        return LumiFail("name the language files to check, such as resources/lang/de.txt");
    std::map<std::string, std::string> files;
    // Any nonzero status from collecting the files ends the command with that status.
    if (const int failed = CollectFiles(args, files))
        return failed;

    std::vector<LumTextTable::Source> sources;
    // The map is ordered, so the sources, and the report lines below, come in order of language
    // code.
    for (const auto& [code, bytes] : files)
        sources.push_back({code, bytes});
    std::vector<std::string> problems;
    const LumTextTable table = LumTextTable::Build(sources, problems);
    for (const std::string& problem : problems)
        std::printf("error: %s\n", problem.c_str());

    bool complete = true;
    for (const auto& [code, bytes] : files) {
        const int language = LumTextTable::LanguageFromCode(code);
        const LumTextFile* file = table.Language(language);
        // A language the table does not hold gets no report line here.
        if (file == nullptr)
            continue;
        const auto missing = table.MissingKeys(language);
        for (const std::string& key : missing)
            std::printf("missing: %s.txt: %s\n", code.c_str(), key.c_str());
        complete = complete && missing.empty();
        std::printf("%s.txt: %zu texts, %zu missing\n", code.c_str(), file->EntryCount(), missing.size());
    }
    // The exit status is 1 when the table reported any problem or any file misses a key, and 0
    // otherwise.
    return problems.empty() && complete ? 0 : 1;
}

LumiCommand textsCommand{"texts", "FILE...", "check interface language files (resources/lang/*.txt) against English",
    RunTexts,
    "  FILE...   language files such as resources/lang/de.txt; each is\n"
    "            checked for format errors and against the English keys\n"
    "            (en.txt given, else beside the first file, else built in)\n"
    "  Exit status 1 when anything needs fixing.\n"};

}  // namespace
