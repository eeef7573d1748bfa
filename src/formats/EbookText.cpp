#include "formats/EbookText.h"

#include "platform/Utf.h"

#include <cstdint>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = uint8_t(bytes[i]);
        const auto second = uint8_t(bytes[i + 1]);
        units.push_back(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    return units;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The element name at `at` (just after '<'), lower case, without '/'.
std::string TagName(std::string_view markup, size_t at)
{
    std::string name;
    if (at < markup.size() && markup[at] == '/')
        ++at;
    while (at < markup.size() && name.size() < 8) {
        const char c = markup[at++];
        if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
            break;
        name.push_back(Lower(c));
    }
    return name;
}

}  // namespace

std::u16string JoinAuthors(const std::vector<std::u16string>& names)
{
    std::u16string joined;
    for (const std::u16string& name : names) {
        if (name.empty())
            continue;
        if (!joined.empty())
            joined += u", ";
        joined += name;
    }
    return joined;
}

void AppendDocument(std::string& markup, std::string_view document)
{
    if (!markup.empty())
        markup.push_back('\n');
    if (StartsWith(document, "\xFF\xFE") || StartsWith(document, "\xFE\xFF")) {
        const bool bigEndian = document[0] == '\xFE';
        markup += ToUtf8(Utf16Units(document.substr(2), bigEndian));
        return;
    }
    if (StartsWith(document, kUtf8Mark))
        document.remove_prefix(kUtf8Mark.size());
    markup.append(document);
}

bool HasVisibleText(std::string_view markup)
{
    // The closing tag that ends a part whose text is not shown.
    std::string hiddenUntil;
    size_t at = 0;
    while (at < markup.size()) {
        const char c = markup[at];
        if (markup.substr(at, 4) == "<!--") {
            const size_t end = markup.find("-->", at + 4);
            if (end == std::string_view::npos)
                return false;
            at = end + 3;
            continue;
        }
        if (c == '<') {
            const std::string name = TagName(markup, at + 1);
            const bool closing = at + 1 < markup.size() && markup[at + 1] == '/';
            const size_t end = markup.find('>', at);
            if (end == std::string_view::npos)
                return false;
            const bool empty = end > 0 && markup[end - 1] == '/';
            if (hiddenUntil.empty() && !closing && !empty
                && (name == "head" || name == "style" || name == "script" || name == "title"))
                hiddenUntil = name;
            else if (closing && name == hiddenUntil)
                hiddenUntil.clear();
            at = end + 1;
            continue;
        }
        if (hiddenUntil.empty() && c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return true;
        ++at;
    }
    return false;
}

void AppendEscaped(std::string& markup, std::string_view text)
{
    // Runs of plain text go in one piece; books are mostly plain text.
    while (!text.empty()) {
        const size_t special = text.find_first_of("&<>");
        markup.append(text.substr(0, special));
        if (special == std::string_view::npos)
            return;
        markup += text[special] == '&' ? "&amp;" : text[special] == '<' ? "&lt;" : "&gt;";
        text.remove_prefix(special + 1);
    }
}
