#include "layout/LumRunReader.h"

#include <algorithm>

namespace LumRunReader {

namespace {

constexpr size_t kLongestRun = 255;

uint32_t Advance(uint64_t position)
{
    return uint32_t(std::min<uint64_t>(position, UINT32_MAX));
}

}  // namespace

std::u16string ReadNextRun(LumBookText& text, uint32_t& position, uint32_t limit, int& breaks)
{
    breaks = 0;
    while (position < limit) {
        uint8_t head[2];
        text.Read(head, 2, position);
        if (head[0] == 0) {
            if (head[1] == 0)
                ++breaks;
            position = Advance(uint64_t(position) + 2);
            continue;
        }
        // A run that reaches past the limit (only a damaged book has one)
        // is cut at the limit, so no unit ever reads another unit's bytes.
        const uint64_t body = uint64_t(position) + 1;
        const uint64_t room = limit > body ? (uint64_t(limit) - body) / 2 : 0;
        const size_t units = size_t(std::min<uint64_t>(head[0], room));
        uint8_t raw[2 * kLongestRun];
        std::u16string run(units, u'\0');
        if (units > 0) {
            text.Read(raw, uint32_t(units * 2), uint32_t(body));
            for (size_t i = 0; i < units; ++i)
                run[i] = char16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
        }
        position = Advance(body + 2 * uint64_t(head[0]));
        return run;
    }
    return {};
}

}  // namespace LumRunReader
