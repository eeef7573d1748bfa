/*
 * Turns the relative references of an EPUB package into member paths. EpubResolve drops the
 * fragment, refuses absolute and scheme-bearing hrefs, decodes %XX escapes and hands the joined
 * path to Folded, which removes "." and ".." and refuses paths that climb above the root or hold
 * control characters or backslashes. EpubRootPath applies the scheme check and Folded to a
 * root-based path without decoding.
 */
#include "formats/EpubPaths.h"

#include <vector>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // A '%' needs two hex digits after it; "%4" or a trailing '%' makes the whole href
        // unusable.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Decoding happens before folding, so "%2E%2E/" is folded as ".." and cannot climb above
        // the root.
        decoded.push_back(char(high * 16 + low));
        i += 2;
    }
    return decoded;
}

// A scheme ("http:", "file:", "C:") makes a reference that is not a path
// inside the container.
bool HasScheme(std::string_view href)
{
    const size_t colon = href.find(':');
    if (colon == std::string_view::npos)
        return false;
    const size_t slash = href.find('/');
    // "C:/x" and "mailto:a" count as having a scheme, while "a/b:c" does not, since its colon
    // comes after a slash.
    return slash == std::string_view::npos || colon < slash;
}

// Folds "." and ".." in a '/'-separated relative path; nothing when it
// climbs above the root, is empty, or holds a character no member name of
// ours may hold.
std::optional<std::string> Folded(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The "<=" lets the part after the last '/' be taken; the empty parts of "//" or of a trailing
    // '/' are skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        // Example: "OEBPS/text/../img/a.png" folds to "OEBPS/img/a.png", while "../a.png" seen
        // from the root gives nothing.
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty())
        return std::nullopt;
    std::string folded;
    for (const std::string_view part : parts) {
        if (!folded.empty())
            folded.push_back('/');
        folded.append(part);
    }
    // Checked on the folded, decoded path, so an escaped control character or backslash is refused
    // as well.
    for (const char c : folded) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7F)
            return std::nullopt;
    }
    return folded;
}

}  // namespace

std::string EpubFolderOf(std::string_view memberPath)
{
    const size_t slash = memberPath.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(memberPath.substr(0, slash + 1));
}

std::optional<std::string> EpubResolve(std::string_view folder, std::string_view href)
{
    // The fragment goes first, so "ch2.xhtml#top" names "ch2.xhtml" and "#top" alone names
    // nothing.
    const size_t fragment = href.find('#');
    if (fragment != std::string_view::npos)
        href = href.substr(0, fragment);
    if (href.empty() || href.front() == '/' || HasScheme(href))
        return std::nullopt;
    const std::optional<std::string> decoded = PercentDecoded(href);
    if (!decoded)
        return std::nullopt;
    return Folded(std::string(folder) + *decoded);
}

std::optional<std::string> EpubRootPath(std::string_view path)
{
    if (HasScheme(path))
        return std::nullopt;
    return Folded(path);
}
