/*
 * Reads an options-panel number field as a signed decimal integer within a range.
 */
#include "settings/OptionRanges.h"

std::optional<int32_t> ParsePanelNumber(std::u16string_view text, OptionRange range)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text or a bare sign is no number; "-5" against LineInterval gives -5, while " 5" fails
    // on its blank.
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Far beyond every range already; stop before the sum can overflow.
        if (value > int64_t(1) << 40)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (!range.Contains(value))
        return std::nullopt;
    return static_cast<int32_t>(value);
}
