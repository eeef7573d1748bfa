#include "platform/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void PreferLargePages(void* start, size_t length)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only whole huge pages inside the buffer can be given; the advice is
    // a hint, and its failure changes nothing.
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(start) + length) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)start;
    (void)length;
#endif
}

bool PopulatePages(void* start, size_t length)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // madvise wants the start on a page boundary.
    constexpr uintptr_t kPage = 4096;
    const auto first = reinterpret_cast<uintptr_t>(start);
    const uintptr_t begin = first & ~(kPage - 1);
    return ::madvise(reinterpret_cast<void*>(begin), length + (first - begin), MADV_POPULATE_WRITE) == 0;
#else
    (void)start;
    (void)length;
    return false;
#endif
}
