/*
 * Maps a key code to a surface command by trying groups in a fixed priority order: movement rows,
 * Home and End, speed rows, the fixed Ctrl and F3 keys, the late rows, then the contents key. Each
 * stage returns at its first hit, and FirstRow tries the rows of a group in array order.
 */
#include "settings/SurfaceKeyDispatch.h"

#include "settings/VirtualKey.h"

namespace {

struct RowCommand {
    ShortcutRow row;
    SurfaceCommand command;
};

// Array order is the priority within the group: a key bound to both the PageDown and the LineUp
// row gives PageDown.
constexpr RowCommand kMovementRows[] = {
    {ShortcutRow::PageDown, SurfaceCommand::PageDown},
    {ShortcutRow::PageUp, SurfaceCommand::PageUp},
    {ShortcutRow::LineDown, SurfaceCommand::LineDown},
    {ShortcutRow::LineUp, SurfaceCommand::LineUp},
};

constexpr RowCommand kSpeedRows[] = {
    {ShortcutRow::Faster, SurfaceCommand::Faster},
    {ShortcutRow::Slower, SurfaceCommand::Slower},
};

constexpr RowCommand kLateRows[] = {
    {ShortcutRow::StartScrolling, SurfaceCommand::StartScrollingIfStopped},
    {ShortcutRow::StopScrolling, SurfaceCommand::StopScrollingIfRunning},
    {ShortcutRow::NextBookmark, SurfaceCommand::NextBookmark},
    {ShortcutRow::PreviousBookmark, SurfaceCommand::PreviousBookmark},
};

// None doubles as "no row matched", which works because no row here maps to None.
template <size_t N>
SurfaceCommand FirstRow(const RowCommand (&rows)[N], const LumShortcutTable& table, uint16_t key)
{
    for (const RowCommand& rc : rows)
        if (table.Matches(rc.row, key))
            return rc.command;
    return SurfaceCommand::None;
}

SurfaceCommand FixedKey(uint16_t key, ShiftState shift)
{
    // Only ctrl is tested, so Ctrl+Shift+C still copies; F3 works with any modifiers.
    if (shift.ctrl && (key == VirtualKey::LetterC || key == VirtualKey::Insert))
        return SurfaceCommand::CopySelection;
    if (shift.ctrl && key == VirtualKey::LetterF)
        return SurfaceCommand::StartSearch;
    if (key == VirtualKey::F3)
        return SurfaceCommand::FindNext;
    return SurfaceCommand::None;
}

}  // namespace

SurfaceCommand DispatchSurfaceKey(const LumShortcutTable& table, uint16_t key, ShiftState shift)
{
    // Returning here means key 0 never reaches a table row that stores 0.
    if (key == 0)
        return SurfaceCommand::None;
    SurfaceCommand command = FirstRow(kMovementRows, table, key);
    if (command != SurfaceCommand::None)
        return command;
    // Home and End come after the movement rows, so binding either key to a movement row overrides
    // it.
    if (key == VirtualKey::Home)
        return SurfaceCommand::GoHome;
    if (key == VirtualKey::End)
        return SurfaceCommand::GoEnd;
    command = FirstRow(kSpeedRows, table, key);
    if (command != SurfaceCommand::None)
        return command;
    // Fixed keys come before the late rows, so a late row bound to F3 never fires, and one bound
    // to C fires only without Ctrl.
    command = FixedKey(key, shift);
    if (command != SurfaceCommand::None)
        return command;
    command = FirstRow(kLateRows, table, key);
    if (command != SurfaceCommand::None)
        return command;
    return key == kContentsKey ? SurfaceCommand::ShowContents : SurfaceCommand::None;
}
