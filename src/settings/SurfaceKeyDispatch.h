#pragma once
// The reading surface's key handler as a pure decision: which command a key
// press gives. The reading window only executes the result, so the order in
// which table rows and fixed keys are tested is kept in one place.
#include "settings/LumShortcutTable.h"
#include "settings/VirtualKey.h"

#include <cstdint>

// The modifier keys held with a key press.
struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class SurfaceCommand : uint8_t {
    None,
    PageDown,
    PageUp,
    LineDown,
    LineUp,
    GoHome,
    GoEnd,
    Faster,
    Slower,
    CopySelection,
    StartSearch,
    FindNext,
    StartScrollingIfStopped,  // does nothing while auto scroll runs
    StopScrollingIfRunning,   // does nothing while auto scroll is stopped
    NextBookmark,
    PreviousBookmark,
    ShowContents,
};

// The contents list's key. It is tested after every table row, so a key
// the reader gave a command in the shortcut table keeps that command.
inline constexpr uint16_t kContentsKey = VirtualKey::F9;

// Key 0 gives None. Otherwise the first matching test wins: rows 6 to 9,
// Home, End, rows 2 and 3, Ctrl+C or Ctrl+Insert, Ctrl+F, F3, rows 10 to
// 13, the contents key. Table rows ignore the modifiers. Rows 0, 1, 4 and 5 act only through
// the popup menu and are not tested here.
SurfaceCommand DispatchSurfaceKey(const LumShortcutTable& table, uint16_t key, ShiftState shift);
