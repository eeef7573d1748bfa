#include "layout/LumRunScanner.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint64_t kPositionLimit = std::numeric_limits<uint32_t>::max();

uint32_t Advance(uint64_t position)
{
    return uint32_t(std::min(position, kPositionLimit));
}

}  // namespace

LumRunScanner::LumRunScanner(LumBookText& text) : text_(text), window_(kWindowBytes) {}

const uint8_t* LumRunScanner::Bytes(uint32_t position, uint32_t length)
{
    if (position < windowStart_ || uint64_t(position) + length > windowEnd_) {
        // A run is at most 511 bytes, far below the window, so one refill
        // starting at the position always holds it.
        const uint32_t size = uint32_t(std::min<uint64_t>(kWindowBytes, kPositionLimit - position));
        text_.Read(window_.data(), size, position);
        // Next to the end of the offset range the window is short; what lies
        // past it reads as zeros, as bytes outside the text area do.
        std::fill(window_.begin() + size, window_.end(), uint8_t(0));
        windowStart_ = position;
        windowEnd_ = uint64_t(position) + size;
    }
    return window_.data() + (position - windowStart_);
}

bool LumRunScanner::Next(uint32_t& position, uint32_t limit, LumScannedRun& run)
{
    while (position < limit) {
        const uint8_t* head = Bytes(position, 2);
        if (head[0] == 0) {
            // A space run or a source line break.
            position = Advance(uint64_t(position) + 2);
            continue;
        }
        const uint64_t body = uint64_t(position) + 1;
        const uint64_t room = limit > body ? (uint64_t(limit) - body) / 2 : 0;
        const size_t count = size_t(std::min<uint64_t>(head[0], room));
        run.start = position;
        if (count > 0) {
            const uint8_t* raw = Bytes(uint32_t(body), uint32_t(2 * count));
            for (size_t i = 0; i < count; ++i)
                units_[i] = char16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
        }
        run.units = std::u16string_view(units_.data(), count);
        position = Advance(body + 2 * uint64_t(head[0]));
        return true;
    }
    return false;
}
