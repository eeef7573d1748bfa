#include "view/LumTitleColumns.h"

#include <algorithm>

namespace {

// A value column is given at least this much before it is shown at all.
constexpr int kMinValueColumn = 50;

}  // namespace

LumTitleColumns LumTitleColumns::Arrange(int lw1, int vw1, int lw2, int vw2, int room)
{
    LumTitleColumns result;
    const int need1 = lw1 + std::min(vw1, kMinValueColumn);
    if (room < need1)
        return result;
    if (room < need1 + lw2 + std::min(vw2, kMinValueColumn)) {
        result.shown = 1;
        result.valueWidth1 = room - lw1;
        return result;
    }
    result.shown = 2;
    const int f = room - lw1 - lw2;
    if (f >= vw1 + vw2) {
        result.valueWidth1 = vw1;
        result.valueWidth2 = vw2;
    } else if (f < 2 * std::min(vw1, vw2)) {
        // Both are too wide for half of the room: the first takes its share
        // (never below the minimum), the second the rest.
        const int64_t share = vw1 + vw2 > 0 ? int64_t(vw1) * f / (vw1 + vw2) : 0;
        result.valueWidth1 = std::max(kMinValueColumn, int(share));
        result.valueWidth2 = f - result.valueWidth1;
    } else if (vw1 <= vw2) {
        result.valueWidth1 = vw1;
        result.valueWidth2 = f - vw1;
    } else {
        result.valueWidth2 = vw2;
        result.valueWidth1 = f - vw2;
    }
    return result;
}
