#include "settings/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RestoreWindowPlacement, FitsTheSavedBoundsToTheScreen)
{
    struct Case {
        SavedPlacement saved;
        int32_t screenW, screenH;
        WindowPlacement expected;
    };
    const std::optional<int32_t> none;
    const Case cases[] = {
        {{2, 100, 50, 800, 600}, 1920, 1080, {100, 50, 800, 600, WindowMode::Normal}},
        {{2, -20, 0, 800, 600}, 1920, 1080, {0, 0, 800, 600, WindowMode::Normal}},
        {{2, 10, 10, 500, 300}, 1920, 1080, {10, 10, 640, 480, WindowMode::Normal}},
        // Wider than the room right of the saved left edge: cut to the room,
        // but never below the minimum.
        {{2, 1500, 900, 1000, 700}, 1920, 1080, {1500, 900, 640, 480, WindowMode::Normal}},
        {{2, 1000, 500, 1000, 700}, 1920, 1080, {1000, 500, 920, 580, WindowMode::Normal}},
        // The room is measured from the saved left, even when it was negative.
        {{2, -100, -50, 5000, 5000}, 1920, 1080, {0, 0, 2020, 1130, WindowMode::Normal}},
        // A left beyond the screen is pulled to the screen's edge.
        {{2, 5000, 3000, 800, 600}, 1920, 1080, {1920, 1080, 640, 480, WindowMode::Normal}},
        // Records missing from a file: the screen size.
        {{1, 0, 0, none, none}, 1280, 1024, {0, 0, 1280, 1024, WindowMode::Maximized}},
        {SavedPlacement::WithoutConfiguration(), 1920, 1080, {0, 0, 640, 480, WindowMode::FullScreen}},
        // Hostile values neither overflow nor escape the rules.
        {{7, INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1920, 1080, {0, 0, INT_MAX, INT_MAX, WindowMode::Normal}},
        {{-1, INT_MAX, INT_MAX, INT_MAX, INT_MIN}, 1920, 1080, {1920, 1080, 640, 480, WindowMode::Normal}},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = RestoreWindowPlacement(c.saved, c.screenW, c.screenH);
        EXPECT_EQ(p.left, c.expected.left) << c.saved.left;
        EXPECT_EQ(p.top, c.expected.top) << c.saved.top;
        EXPECT_EQ(p.width, c.expected.width) << c.saved.left << " " << c.saved.width.value_or(-1);
        EXPECT_EQ(p.height, c.expected.height) << c.saved.top << " " << c.saved.height.value_or(-1);
        EXPECT_EQ(p.mode, c.expected.mode) << c.saved.mode;
    }
}

}  // namespace
