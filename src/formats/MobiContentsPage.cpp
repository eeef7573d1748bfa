#include "formats/MobiContentsPage.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

std::string Lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The value of `name` in one tag's text (already lower-cased for the
// search; the value is taken from `original` at the same place).
std::string_view Attribute(std::string_view lowerTag, std::string_view originalTag, std::string_view name)
{
    size_t at = 0;
    while ((at = lowerTag.find(name, at)) != std::string_view::npos) {
        const size_t after = at + name.size();
        const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(lowerTag[at - 1]));
        at = after;
        if (!starts || after + 1 >= lowerTag.size() || lowerTag[after] != '=')
            continue;
        const char quote = lowerTag[after + 1];
        if (quote != '"' && quote != '\'')
            continue;
        const size_t end = lowerTag.find(quote, after + 2);
        if (end == std::string_view::npos)
            return {};
        return originalTag.substr(after + 2, end - after - 2);
    }
    return {};
}

// The anchor the guide's "toc" reference names, without its '#'.
std::string ContentsAnchor(std::string_view markup, std::string_view lower)
{
    const size_t guide = lower.find("<guide");
    if (guide == std::string_view::npos)
        return {};
    const size_t guideEnd = std::min(lower.find("</guide", guide), lower.size());
    for (size_t at = lower.find("<reference", guide); at < guideEnd; at = lower.find("<reference", at + 1)) {
        const size_t tagEnd = std::min(lower.find('>', at), guideEnd);
        const std::string_view tag = lower.substr(at, tagEnd - at);
        const std::string_view original = markup.substr(at, tagEnd - at);
        if (Attribute(tag, original, "type") != "toc")
            continue;
        const std::string_view href = Attribute(tag, original, "href");
        if (href.size() > 1 && href.front() == '#')
            return std::string(href.substr(1));
    }
    return {};
}

}  // namespace

void MobiContentsPage::CutFromMarkup(std::string& markup)
{
    const std::string lower = Lowered(markup);
    const std::string anchor = ContentsAnchor(markup, lower);
    if (anchor.empty())
        return;
    const size_t id = markup.find("id=\"" + anchor + "\"");
    if (id == std::string::npos)
        return;
    const size_t start = markup.rfind('<', id);
    if (start == std::string::npos)
        return;
    size_t end = lower.find("<mbp:pagebreak", id);
    if (end == std::string::npos)
        end = std::min(lower.find("</body", id), markup.size());
    const std::string_view page = std::string_view(lower).substr(start, end - start);
    if (page.find("href") == std::string_view::npos || page.size() * 2 > markup.size())
        return;
    markup.erase(start, end - start);
}
