// Fuzz target: author and title detection over entries made of the input.
// The input is UTF-8 text; entries are separated by NUL bytes and their
// preview lines by line feeds. An entry whose first line starts with '!'
// is a remembered name instead: the character after '!' is its kind (0 to
// 3), the rest the name. An entry whose first line starts with '#' carries
// the rest as its HTML title. The detection runs twice and applies a user
// edit; the sanitizers watch every step for a read outside a preview.
// Seeds in fuzz/corpus/detection: see fuzz/corpus/detection/README.
#include "books/LumAuthor.h"
#include "books/LumAuthorDetection.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "platform/Utf.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Folders that do not exist: nothing is ever written back.
    LumBrowseFile library(u"/nonexistent-detection-fuzz/");
    LumAuthor authors;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    int number = 0;
    for (std::string_view part : Split(input, '\0')) {
        std::vector<std::string_view> lines = Split(part, '\n');
        if (!lines.empty() && lines[0].size() >= 2 && lines[0][0] == '!') {
            const int kind = (lines[0][1] - '0') & 3;
            authors.Remember(LumAuthorKind(kind), FromUtf8(lines[0].substr(2)));
            continue;
        }
        auto entry = std::make_unique<LumBrowseFileObject>();
        entry->bookPath = u"/nonexistent-detection-fuzz/" + FromUtf8(std::to_string(number++)) + u".book";
        if (!lines.empty() && !lines[0].empty() && lines[0][0] == '#') {
            entry->htmlTitle = FromUtf8(lines[0].substr(1));
            lines.erase(lines.begin());
        }
        std::vector<std::u16string> preview;
        for (std::string_view line : lines)
            preview.push_back(FromUtf8(line));
        entry->SetPreview(std::move(preview));
        entry->SetModified(false);
        library.Add(std::move(entry));
    }
    LumAuthorDetection detection(library, authors);
    detection.DetectAuthors(library.Count() > 0 ? &library.At(0) : nullptr);
    // A second run over decided entries changes nothing it need not.
    detection.DetectAuthors(nullptr);
    if (library.Count() > 0)
        detection.ApplyUserEdit(library.At(0), u" Edited Author ", u"");
    return 0;
}
