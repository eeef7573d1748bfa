#include "books/LumTextCompare.h"

#include "platform/CaseBlindCollation.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <optional>

namespace {

// Reads the code point at `at` and advances past it; a lone surrogate is
// taken as it is.
UChar32 NextCodePoint(std::u16string_view text, size_t& at)
{
    const char16_t unit = text[at++];
    if (U16_IS_LEAD(unit) && at < text.size() && U16_IS_TRAIL(text[at]))
        return U16_GET_SUPPLEMENTARY(unit, text[at++]);
    return unit;
}

UChar32 FoldedCodePoint(UChar32 c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
    return u_foldCase(c, U_FOLD_CASE_DEFAULT);
}

// Compares `prefix` with the start of `text`; when wholeText is set the
// text must end where the prefix does.
bool MatchFolded(std::u16string_view text, std::u16string_view prefix, bool wholeText)
{
    size_t t = 0;
    size_t p = 0;
    while (p < prefix.size()) {
        if (t >= text.size())
            return false;
        // Equal units need no folding, which is the common case.
        if (text[t] == prefix[p] && !U16_IS_LEAD(text[t])) {
            ++t;
            ++p;
            continue;
        }
        if (FoldedCodePoint(NextCodePoint(text, t)) != FoldedCodePoint(NextCodePoint(prefix, p)))
            return false;
    }
    return !wholeText || t == text.size();
}

} // namespace

bool LumTextCompare::Equal(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    return MatchFolded(a, b, true);
}

bool LumTextCompare::StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    return MatchFolded(text, prefix, false);
}

std::u16string LumTextCompare::Fold(std::u16string_view text)
{
    std::u16string folded;
    folded.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const UChar32 c = FoldedCodePoint(NextCodePoint(text, at));
        if (U_IS_BMP(c)) {
            folded += char16_t(c);
        } else {
            folded += char16_t(U16_LEAD(c));
            folded += char16_t(U16_TRAIL(c));
        }
    }
    return folded;
}

int LumTextCompare::Order(std::u16string_view a, std::u16string_view b)
{
    if (const std::optional<int> order = CaseBlindCollation(a, b))
        return *order;
    const std::u16string fa = Fold(a);
    const std::u16string fb = Fold(b);
    return fa < fb ? -1 : fa == fb ? 0 : 1;
}
