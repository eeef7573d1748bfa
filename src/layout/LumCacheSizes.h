#pragma once
// The "Cache, pages" choices: how many pages of laid-out text are kept
// above and below the screen, and the memory estimate shown beside each.
#include <cstdint>
#include <string>

namespace LumCacheSizes {

constexpr int kEntries = 16;
constexpr int kPages[kEntries] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};

// Pages for a stored entry index; indexes out of range read as entry 0.
// Under the Speed priority the first entry is used whatever is stored.
int PagesForIndex(int index, bool quality);
// Estimated megabytes: (8 * width * height * pages + 524288) div 1048576,
// at least 1.
int64_t EstimateMegabytes(int width, int height, int pages);
// The list entry text: the page count right-aligned to the widest count,
// " - ", then "<n> MB" right-aligned to the widest such text of the list.
std::u16string EntryText(int index, int width, int height);

}  // namespace LumCacheSizes
