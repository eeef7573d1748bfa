#include "settings/WindowPlacement.h"

#include <algorithm>

// Saved values come from a file and may be anything, so the sums are taken
// in 64 bits; every result lies between 0 and the larger of the screen size
// and the saved size and therefore fits in 32 bits again.
static int32_t Origin(int32_t saved, int32_t screen)
{
    return saved < 0 ? 0 : std::min(saved, screen);
}

static int32_t Extent(int32_t saved, int32_t origin, int32_t screen, int32_t minimum)
{
    if (saved < minimum)
        return minimum;
    const int64_t room = std::max<int64_t>(minimum, int64_t(screen) - int64_t(origin));
    return static_cast<int32_t>(std::min<int64_t>(saved, room));
}

WindowPlacement RestoreWindowPlacement(const SavedPlacement& saved, int32_t screenWidth, int32_t screenHeight)
{
    WindowPlacement p;
    p.left = Origin(saved.left, screenWidth);
    p.top = Origin(saved.top, screenHeight);
    // The room left on the screen is measured from the saved origin, as
    // saved, not from the corrected one.
    p.width = Extent(saved.width.value_or(screenWidth), saved.left, screenWidth, kMinimumWindowWidth);
    p.height = Extent(saved.height.value_or(screenHeight), saved.top, screenHeight, kMinimumWindowHeight);
    switch (saved.mode) {
    case static_cast<int32_t>(WindowMode::FullScreen):
        p.mode = WindowMode::FullScreen;
        break;
    case static_cast<int32_t>(WindowMode::Maximized):
        p.mode = WindowMode::Maximized;
        break;
    default:
        p.mode = WindowMode::Normal;
        break;
    }
    return p;
}
