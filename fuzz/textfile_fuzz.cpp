// Feeds arbitrary bytes to the language file parser, then to the text table
// both as the English reference and as a translation checked against a real
// English file, and splits every item list it finds.
#include "settings/LumItemList.h"
#include "settings/LumTextFile.h"
#include "settings/LumTextTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kEnglish =
    "[Win]\n"
    "Caption = Caption\n"
    "Label = Author:\\s\n"
    "Group.Items = One,\"Two words\",Three\n"
    "Dialog.Filter = Text files|*.TXT|Any files|*.*\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto file = LumTextFile::Parse(bytes, &error)) {
        for (const auto& [window, section] : file->Sections())
            for (const auto& [key, text] : section)
                (void)SplitItemList(text);
    }

    std::vector<std::string> problems;
    const std::vector<LumTextTable::Source> asEnglish = {{"en", bytes}, {"de", kEnglish}};
    const LumTextTable first = LumTextTable::Build(asEnglish, problems);
    (void)first.Lookup(LumTextTable::kGerman, "Win", "Label");
    (void)first.MissingKeys(LumTextTable::kGerman);

    const std::vector<LumTextTable::Source> asTranslation = {{"en", kEnglish}, {"fr", bytes}};
    const LumTextTable second = LumTextTable::Build(asTranslation, problems);
    (void)second.Lookup(LumTextTable::kFrench, "Win", "Group.Items");
    return 0;
}
