/*
 * Holds the shortcut key table of fourteen rows and two columns, checks a candidate table against
 * the dialog's validity rule, and maps every cell to a numbered child of a storage record. Loading
 * and saving share the same slot numbering, and MenuShortcuts passes only the first key of the six
 * menu rows to a bound callback.
 */
#include "settings/LumShortcutTable.h"

#include "settings/VirtualKey.h"
#include "storage/LumOpt.h"

#include <map>

namespace {

// Rows follow ShortcutRow order; only PageDown has a second factory key (Space).
constexpr ShortcutKeys kFactoryKeys = {{
    {VirtualKey::Insert, 0},
    {VirtualKey::Divide, 0},
    {VirtualKey::Add, 0},
    {VirtualKey::Subtract, 0},
    {VirtualKey::Oem5, 0},
    {VirtualKey::Multiply, 0},
    {VirtualKey::PageDown, VirtualKey::Space},
    {VirtualKey::PageUp, 0},
    {VirtualKey::Down, 0},
    {VirtualKey::Up, 0},
    {VirtualKey::F5, 0},
    {VirtualKey::F6, 0},
    {VirtualKey::F7, 0},
    {VirtualKey::F8, 0},
}};

constexpr const char* kMainMenuKeys[kMenuShortcutRows] = {
    "Menu_00", "Menu_01", "Menu_02", "Menu_03", "Menu_04", "Menu_05"};
constexpr const char* kDialogKeys[kShortcutRows - kMenuShortcutRows] = {
    "Menu_0", "Menu_1", "Menu_2", "Menu_3", "Menu_4", "Menu_5", "Menu_6", "Menu_7"};

uint32_t SlotType(int row, int column)
{
    // Example: row 3, column 1 gives 0x0400 + 7 = 0x0407; rows 0 to 13 fill 0x0400 to 0x041B.
    return kShortcutRecordBase + static_cast<uint32_t>(2 * row + column);
}

}  // namespace

ShortcutRowText ShortcutRowTextKey(ShortcutRow row)
{
    const int r = static_cast<int>(row);
    if (r < kMenuShortcutRows)
        return {"TAA_Main", kMainMenuKeys[r]};
    // Rows 6 to 13 index kDialogKeys from 0.
    return {"TAA_ShortCuts", kDialogKeys[r - kMenuShortcutRows]};
}

ShortcutCellFlags InvalidShortcutCells(const ShortcutKeys& keys)
{
    // The first pass counts each non-zero key over all 28 cells; 0 is never counted, so several
    // empty second cells are allowed.
    std::map<uint16_t, int> uses;
    for (const auto& row : keys)
        for (uint16_t key : row)
            if (key != 0)
                ++uses[key];
    ShortcutCellFlags invalid{};
    for (int r = 0; r < kShortcutRows; ++r) {
        for (int c = 0; c < kShortcutColumns; ++c) {
            const uint16_t key = keys[r][c];
            // Example: Up in row 9, column 0 and again in row 2, column 1 marks both cells; an
            // empty second cell is never marked.
            invalid[r][c] = (c == 0 && key == 0) || (key != 0 && uses[key] > 1);
        }
    }
    return invalid;
}

bool ShortcutKeysValid(const ShortcutKeys& keys)
{
    for (const auto& row : InvalidShortcutCells(keys))
        for (bool bad : row)
            if (bad)
                return false;
    return true;
}

LumShortcutTable::LumShortcutTable() : keys_(kFactoryKeys) {}

const ShortcutKeys& LumShortcutTable::FactoryKeys()
{
    return kFactoryKeys;
}

uint16_t LumShortcutTable::Key(ShortcutRow row, int column) const
{
    return keys_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool LumShortcutTable::Matches(ShortcutRow row, uint16_t key) const
{
    const auto& slots = keys_[static_cast<size_t>(row)];
    // Empty slots hold 0, so the zero check keeps key 0 from matching every row that has an empty
    // second slot.
    return key != 0 && (slots[0] == key || slots[1] == key);
}

void LumShortcutTable::LoadFrom(LumOpt& record)
{
    for (int r = 0; r < kShortcutRows; ++r) {
        for (int c = 0; c < kShortcutColumns; ++c) {
            LumOpt* slot = record.FindChild(SlotType(r, c));
            // A stored number wider than 16 bits keeps only its low 16 bits; a missing child gives
            // 0.
            keys_[r][c] = slot ? static_cast<uint16_t>(slot->GetNumber() & 0xFFFF) : 0;
        }
    }
}

void LumShortcutTable::SaveTo(LumOpt& record) const
{
    for (int r = 0; r < kShortcutRows; ++r)
        for (int c = 0; c < kShortcutColumns; ++c)
            record.FindOrAddChild(SlotType(r, c))->SetNumber(keys_[r][c]);
}

MenuShortcutKeys LumShortcutTable::MenuShortcuts() const
{
    MenuShortcutKeys result{};
    // Column 0 only; a second key never appears in the menu.
    for (int r = 0; r < kMenuShortcutRows; ++r)
        result[r] = {static_cast<ShortcutRow>(r), keys_[r][0]};
    return result;
}

void LumShortcutTable::ApplyMenuShortcuts() const
{
    if (OnMenuShortcuts)
        OnMenuShortcuts(MenuShortcuts());
}
