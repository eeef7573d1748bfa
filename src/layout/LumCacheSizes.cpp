/*
 * Maps a stored cache entry to its page count and builds the text for each list entry. EntryText
 * measures the text of all kEntries page counts and their megabyte estimates from
 * EstimateMegabytes, so that every entry pads to the same column widths.
 */
#include "layout/LumCacheSizes.h"

#include <algorithm>

namespace LumCacheSizes {

int PagesForIndex(int index, bool quality)
{
    if (!quality || index < 0 || index >= kEntries)
        return kPages[0];
    return kPages[index];
}

int64_t EstimateMegabytes(int width, int height, int pages)
{
    // Adding 524288, which is half of 1048576, before dividing rounds to the nearest megabyte:
    // 1000 x 800 with 4 pages gives 25600000 + 524288 = 26124288, and that divided by 1048576 is
    // 24.
    const int64_t n = (8 * int64_t(width) * int64_t(height) * int64_t(pages) + 524288) / 1048576;
    // A small surface would round down to 0; the floor of 1 keeps a size showing beside every
    // entry.
    return std::max<int64_t>(1, n);
}

static std::u16string Widen(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

static std::string PadLeft(const std::string& s, size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::u16string EntryText(int index, int width, int height)
{
    size_t pagesWidth = 0;
    size_t sizeWidth = 0;
    // The widths come from every entry, not only the chosen one, so the entries line up with each
    // other in the list.
    for (int i = 0; i < kEntries; ++i) {
        pagesWidth = std::max(pagesWidth, std::to_string(kPages[i]).size());
        sizeWidth = std::max(sizeWidth, (std::to_string(EstimateMegabytes(width, height, kPages[i])) + " MB").size());
    }
    // An index out of range falls back to entry 0, as it does in PagesForIndex.
    const int i = index >= 0 && index < kEntries ? index : 0;
    const std::string pages = PadLeft(std::to_string(kPages[i]), pagesWidth);
    const std::string size = PadLeft(std::to_string(EstimateMegabytes(width, height, kPages[i])) + " MB", sizeWidth);
    return Widen(pages + " - " + size);
}

}  // namespace LumCacheSizes
