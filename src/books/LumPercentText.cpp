/*
 * Tenths rounds an offset's share of the range from start to end to tenths of a percent, and Text
 * writes such a count as a whole number, an optional one-digit fraction and a percent sign.
 */
#include "books/LumPercentText.h"

#include <cmath>
#include <string>

namespace LumPercentText {

int64_t Tenths(int64_t offset, int64_t start, int64_t end)
{
    if (end <= start)
        return 0;
    // Adding 0.5 before floor rounds halves up: offset 1 in the range 0 to 3 gives 333.33, so 333,
    // which Text writes as 33.3%.
    return int64_t(std::floor(double(offset - start) * 1000.0 / double(end - start) + 0.5));
}

std::u16string Text(int64_t tenths, char16_t separator)
{
    // Written from the whole number of tenths: 3 tenths is "0.3", never
    // the 0.30000000000000004 of a floating-point product.
    std::u16string text;
    uint64_t magnitude = 0;
    if (tenths < 0) {
        text += u'-';
        // Negating in unsigned arithmetic also handles the most negative value, where negating the
        // signed value would overflow.
        magnitude = uint64_t(0) - uint64_t(tenths);
    } else {
        magnitude = uint64_t(tenths);
    }
    const std::string whole = std::to_string(magnitude / 10);
    text.append(whole.begin(), whole.end());
    if (magnitude % 10 != 0) {
        text += separator;
        text += char16_t(u'0' + magnitude % 10);
    }
    text += u'%';
    return text;
}

}  // namespace LumPercentText
