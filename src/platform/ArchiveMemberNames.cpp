/*
 * Turns raw member names into UTF-16, as strict UTF-8 when they form it and as OEM text otherwise,
 * and shapes them for member lists and for the name of a written file.
 */
#include "platform/ArchiveMemberNames.h"

#include "platform/SystemCodePage.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <limits>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

}  // namespace

std::u16string DecodeArchiveMemberName(std::string_view bytes)
{
    // Longer names could overflow ICU's int32 lengths, so they go straight to OEM decoding.
    if (bytes.size() > size_t(std::numeric_limits<int32_t>::max()) / 2)
        return OemToUnicode(bytes);
    // UTF-8 never needs more UTF-16 units than it has bytes.
    std::u16string text(bytes.size(), u'\0');
    int32_t length = 0;
    int32_t substitutions = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(text.data()), int32_t(text.size()), &length, bytes.data(),
        int32_t(bytes.size()), kReplacement, &substitutions, &status);
    // Any replaced byte means the name is not valid UTF-8, so the whole name is read as OEM text.
    if (U_SUCCESS(status) && substitutions == 0) {
        text.resize(size_t(length));
        return text;
    }
    return OemToUnicode(bytes);
}

std::u16string ListedArchiveMemberName(std::u16string name)
{
    for (char16_t& c : name) {
        if (c == u'/')
            c = u'\\';
    }
    return name;
}

std::u16string ArchiveMemberBareName(const std::u16string& name)
{
    size_t start = name.size();
    // Steps back to just after the last separator: "a/b:c.txt" gives "c.txt", and "dir/" gives an
    // empty name.
    while (start > 0 && !IsSeparator(name[start - 1]))
        --start;
    std::u16string bare = name.substr(start);
    if (bare.empty() || bare == u"." || bare == u"..")
        return {};
    for (char16_t c : bare) {
        if (c < 0x20 || c == 0x7F)
            return {};
    }
    return bare;
}
