/*
 * Tests the reading surface's shortcut table from several sides. These are key dispatch from a
 * default table plus the fixed keys, which command wins when edited rows reuse fixed keys,
 * validity flags for an edited key grid, the stored record form, the menu shortcuts taken from
 * rows 0–5, and where each row's display name is looked up. Edits always follow one pattern: copy
 * the grid with Keys(), change cells indexed [row][slot] where slot 1 is the second key, then
 * write it back with SetKeys(). DispatchSurfaceKey reads the table and the modifier state and
 * returns a SurfaceCommand, with None for an unbound key.
 */
#include "settings/LumShortcutTable.h"
#include "settings/SurfaceKeyDispatch.h"
#include "settings/VirtualKey.h"
#include "storage/LumOpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace VK = VirtualKey;
using Cmd = SurfaceCommand;

// kPlain value-initialises every modifier to false; the other two each set exactly one flag.
constexpr ShiftState kPlain{};
constexpr ShiftState kShift{true, false, false};
constexpr ShiftState kCtrl{false, true, false};

// One dispatch expectation: a key code, the modifiers held with it, and the command it must
// produce.
struct KeyCase {
    uint16_t key;
    ShiftState shift;
    Cmd expected;
};

// Runs every case through DispatchSurfaceKey and tags a failure with the key in hex and its ctrl
// flag, so the failing entry in a long list can be found; std::hex only affects this message.
void ExpectDispatch(const LumShortcutTable& table, std::initializer_list<KeyCase> cases)
{
    for (const KeyCase& c : cases)
        EXPECT_EQ(DispatchSurfaceKey(table, c.key, c.shift), c.expected)
            << "key 0x" << std::hex << c.key << " ctrl " << c.shift.ctrl;
}

// The cases show that key 0 maps to nothing, that Shift does not block paging keys, that letters
// act only with Ctrl, and that Insert copies only with Ctrl.
TEST(DispatchSurfaceKey, FactoryKeysAndFixedKeys)
{
    const LumShortcutTable table;
    ExpectDispatch(table, {
        {0, kPlain, Cmd::None},
        {VK::PageDown, kPlain, Cmd::PageDown},
        {VK::Space, kPlain, Cmd::PageDown},
        {VK::PageDown, kShift, Cmd::PageDown},
        {VK::PageUp, kCtrl, Cmd::PageUp},
        {VK::Down, kPlain, Cmd::LineDown},
        {VK::Up, kPlain, Cmd::LineUp},
        {VK::Home, kPlain, Cmd::GoHome},
        {VK::End, kShift, Cmd::GoEnd},
        {VK::Add, kPlain, Cmd::Faster},
        {VK::Subtract, kPlain, Cmd::Slower},
        {VK::LetterC, kCtrl, Cmd::CopySelection},
        {VK::LetterC, kPlain, Cmd::None},
        {VK::Insert, kCtrl, Cmd::CopySelection},
        {VK::LetterF, kCtrl, Cmd::StartSearch},
        {VK::LetterF, kShift, Cmd::None},
        {VK::F3, kPlain, Cmd::FindNext},
        {VK::F5, kPlain, Cmd::StartScrollingIfStopped},
        {VK::F6, kPlain, Cmd::StopScrollingIfRunning},
        {VK::F7, kPlain, Cmd::NextBookmark},
        {VK::F8, kShift, Cmd::PreviousBookmark},
        {VK::F9, kPlain, Cmd::ShowContents},
        {VK::F9, kShift, Cmd::ShowContents},
        // Rows 0, 1, 4 and 5 act only through the popup menu.
        {VK::Insert, kPlain, Cmd::None},
        {VK::Divide, kPlain, Cmd::None},
        {VK::Oem5, kPlain, Cmd::None},
        {VK::Multiply, kPlain, Cmd::None},
    });
}

// Table rows come before the fixed keys that follow them in the order.
TEST(DispatchSurfaceKey, EarlierTestsWin)
{
    // Each edit gives a row a second key that already has a meaning. The expectations show the row
    // taking it, for example F3 turns from FindNext into PageDown. Ctrl+Insert still copies and
    // Ctrl+F still starts a search, while plain F now goes to the bookmark row.
    LumShortcutTable table;
    ShortcutKeys keys = table.Keys();
    keys[6][1] = VK::F3;       // Page Down's second key
    keys[9][1] = VK::Home;     // Line Up's second key
    keys[2][1] = VK::LetterC;  // Faster's second key
    keys[12][1] = VK::LetterF;  // Next BookMark's second key
    keys[13][1] = VK::F5;      // also Start Scrolling's key
    keys[7][1] = VK::F9;       // Page Up's second key, over the contents key
    table.SetKeys(keys);
    ExpectDispatch(table, {
        {VK::F3, kPlain, Cmd::PageDown},
        {VK::Home, kPlain, Cmd::LineUp},
        {VK::LetterC, kCtrl, Cmd::Faster},
        {VK::Insert, kCtrl, Cmd::CopySelection},
        {VK::LetterF, kCtrl, Cmd::StartSearch},
        {VK::LetterF, kPlain, Cmd::NextBookmark},
        {VK::F5, kPlain, Cmd::StartScrollingIfStopped},
        {VK::F9, kPlain, Cmd::PageUp},
    });
}

// InvalidShortcutCells flags cells in the [row][slot] grid; ShortcutKeysValid is false whenever
// any cell is flagged.
TEST(ShortcutValidity, FirstKeyMissingAndDuplicatesAreInvalid)
{
    EXPECT_TRUE(ShortcutKeysValid(LumShortcutTable::FactoryKeys()));

    ShortcutKeys keys = LumShortcutTable::FactoryKeys();
    // Row 8's first key is Down, so both holders of the clash are flagged, not only the edited
    // cell.
    keys[6][0] = VK::Down;  // Page Down takes Line Down's key
    ShortcutCellFlags bad = InvalidShortcutCells(keys);
    EXPECT_TRUE(bad[6][0]);
    EXPECT_TRUE(bad[8][0]);
    EXPECT_FALSE(bad[6][1]);
    EXPECT_FALSE(ShortcutKeysValid(keys));

    keys = LumShortcutTable::FactoryKeys();
    keys[3][0] = 0;  // a missing first key
    bad = InvalidShortcutCells(keys);
    EXPECT_TRUE(bad[3][0]);
    EXPECT_FALSE(ShortcutKeysValid(keys));

    keys = LumShortcutTable::FactoryKeys();
    // An empty second slot is not a duplicate of other empty second slots, so several zero second
    // keys can coexist.
    keys[6][1] = 0;  // a missing second key is allowed
    EXPECT_TRUE(ShortcutKeysValid(keys));

    keys = LumShortcutTable::FactoryKeys();
    keys[0][1] = VK::Space;  // a duplicate across second keys
    bad = InvalidShortcutCells(keys);
    EXPECT_TRUE(bad[0][1]);
    EXPECT_TRUE(bad[6][1]);
    // Counting every flag proves a clash marks exactly its two holders and nothing else.
    int count = 0;
    for (const auto& row : bad)
        for (bool b : row)
            count += b ? 1 : 0;
    EXPECT_EQ(count, 2);
}

// The record has one child per cell, 14 rows × 2 slots = 28, with id 0x0400 + 2·row + slot. Row 6
// slot 1 is therefore child 0x040D.
TEST(LumShortcutTable, StoredFormRoundTripsAndReadsLow16Bits)
{
    LumShortcutTable table;
    ShortcutKeys keys = table.Keys();
    keys[1][1] = 0x00E2;
    keys[13][0] = 0x0087;
    table.SetKeys(keys);

    LumOpt record;
    table.SaveTo(record);
    EXPECT_EQ(record.ChildCount(), 28u);
    LumOpt* space = record.FindChild(0x0400 + 2 * 6 + 1);
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(space->PayloadSize(), 1u);
    EXPECT_EQ(space->Payload()[0], 0x20);
    // An empty slot still gets a child, with a zero-length payload.
    EXPECT_EQ(record.FindChild(0x0400 + 2 * 0 + 1)->PayloadSize(), 0u);  // no key

    LumShortcutTable back;
    // Loading must restore exactly the edited grid, including the two user-set codes.
    back.LoadFrom(record);
    EXPECT_EQ(back.Keys(), keys);

    // Absent children give no key; a wider payload gives its low 16 bits.
    LumOpt sparse;
    // Only row 7 slot 0 exists here, and 0x12340021 keeps its low 16 bits, 0x0021. Rows that
    // `back` held before now read 0, so LoadFrom replaces the whole grid rather than merging.
    sparse.AddChild(0x0400 + 2 * 7)->SetNumber(0x12340021);
    back.LoadFrom(sparse);
    EXPECT_EQ(back.Key(ShortcutRow::PageUp, 0), 0x0021);
    EXPECT_EQ(back.Key(ShortcutRow::PageDown, 0), 0);
    EXPECT_EQ(back.Key(ShortcutRow::AutoScrollStartStop, 0), 0);
}

// ApplyMenuShortcuts reports through OnMenuShortcuts once per call. Entry r carries row r and that
// row's first key only: row 4's first key F11 appears, while its second key F12 is ignored.
TEST(LumShortcutTable, MenuShortcutsAreTheFirstKeysOfRowsZeroToFive)
{
    LumShortcutTable table;
    ShortcutKeys keys = table.Keys();
    keys[4][0] = VK::Function(11);
    keys[4][1] = VK::Function(12);
    table.SetKeys(keys);
    MenuShortcutKeys seen{};
    int calls = 0;
    table.OnMenuShortcuts = [&](const MenuShortcutKeys& k) {
        seen = k;
        ++calls;
    };
    table.ApplyMenuShortcuts();
    EXPECT_EQ(calls, 1);
    const uint16_t expected[] = {VK::Insert, VK::Divide, VK::Add, VK::Subtract, VK::Function(11), VK::Multiply};
    for (int r = 0; r < kMenuShortcutRows; ++r) {
        EXPECT_EQ(seen[r].row, static_cast<ShortcutRow>(r));
        EXPECT_EQ(seen[r].key, expected[r]) << r;
    }
}

// Rows 0–5 take two-digit "Menu_0r" names from the main window. Later rows take "Menu_n" from the
// shortcuts window with n = row − 6, so PageDown (row 6) is Menu_0 and PreviousBookmark (row 13)
// is Menu_7.
TEST(LumShortcutTable, RowNamesComeFromTwoWindows)
{
    EXPECT_EQ(std::string(ShortcutRowTextKey(ShortcutRow::AutoScrollStartStop).window), "TAA_Main");
    EXPECT_EQ(std::string(ShortcutRowTextKey(ShortcutRow::AutoScrollStartStop).key), "Menu_00");
    EXPECT_EQ(std::string(ShortcutRowTextKey(ShortcutRow::Options).key), "Menu_05");
    EXPECT_EQ(std::string(ShortcutRowTextKey(ShortcutRow::PageDown).window), "TAA_ShortCuts");
    EXPECT_EQ(std::string(ShortcutRowTextKey(ShortcutRow::PageDown).key), "Menu_0");
    EXPECT_EQ(std::string(ShortcutRowTextKey(ShortcutRow::PreviousBookmark).key), "Menu_7");
}

}  // namespace
