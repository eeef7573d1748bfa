/*
 * Walks the text's run encoding from the given position, joining non-empty runs with single
 * spaces.
 */
#include "layout/LumBookmarkExcerpt.h"

#include "layout/LumBookText.h"

namespace LumBookmarkExcerpt {

std::u16string Read(LumBookText& text, uint32_t position, uint32_t end, size_t length)
{
    std::u16string excerpt;
    uint64_t a = position;
    while (a < end && excerpt.size() < length) {
        uint8_t n = 0;
        text.Read(&n, 1, uint32_t(a));
        // A zero length byte marks a two-byte item that carries no characters.
        if (n == 0) {
            // A space run or a source line break.
            a += 2;
            continue;
        }
        uint8_t raw[2 * 255];
        text.Read(raw, uint32_t(2 * n), uint32_t(a + 1));
        // A run is its length byte followed by n UTF-16LE units: n = 3 advances 7 bytes.
        a += 1 + 2 * uint64_t(n);
        std::u16string run(n, u'\0');
        for (size_t i = 0; i < n; ++i)
            run[i] = char16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
        if (run.front() == u'\t')
            run.erase(0, 1);
        if (run.empty())
            continue;
        // The length is only checked between runs, so the result can pass `length` by up to a
        // separator and a whole run.
        if (!excerpt.empty())
            excerpt += u' ';
        excerpt += run;
    }
    return excerpt;
}

}  // namespace LumBookmarkExcerpt
