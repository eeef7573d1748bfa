#pragma once
// The main window's placement as Global.cfg keeps it, and where the window
// goes at its first showing: a pure function of the saved values and the
// screen size, so a placement saved on a larger screen still fits.
#include <cstdint>
#include <optional>

enum class WindowMode : int32_t { FullScreen = 0, Maximized = 1, Normal = 2 };

struct SavedPlacement {
    int32_t mode = 0;  // WindowMode as stored; other values leave the window as placed
    int32_t left = 0;
    int32_t top = 0;
    // Absent when a configuration file was read without the record: the
    // screen's width or height is used then.
    std::optional<int32_t> width;
    std::optional<int32_t> height;

    // What a start without any Global.cfg uses.
    static SavedPlacement WithoutConfiguration() { return {0, 0, 0, 640, 480}; }
};

struct WindowPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Full screen, maximized, or as placed for any other stored mode.
    WindowMode mode = WindowMode::Normal;
};

inline constexpr int32_t kMinimumWindowWidth = 640;
inline constexpr int32_t kMinimumWindowHeight = 480;

WindowPlacement RestoreWindowPlacement(const SavedPlacement& saved, int32_t screenWidth, int32_t screenHeight);
