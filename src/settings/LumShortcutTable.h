#pragma once
// The keyboard shortcut table: fourteen reading commands with up to two
// keys each, stored in Global.cfg as record 0x0904 with one child per slot
// (0x0400 + 2 x row + column). Key codes are VirtualKey codes, 0 = no key.
#include <array>
#include <cstdint>
#include <functional>

class LumOpt;

enum class ShortcutRow : uint8_t {
    AutoScrollStartStop = 0,  // popup menu only
    QualitySpeed = 1,         // popup menu only
    Faster = 2,               // popup menu and reading surface
    Slower = 3,               // popup menu and reading surface
    FullScreen = 4,           // popup menu only
    Options = 5,              // popup menu only
    PageDown = 6,
    PageUp = 7,
    LineDown = 8,
    LineUp = 9,
    StartScrolling = 10,
    StopScrolling = 11,
    NextBookmark = 12,
    PreviousBookmark = 13,
};

inline constexpr int kShortcutRows = 14;
inline constexpr int kShortcutColumns = 2;
inline constexpr int kMenuShortcutRows = 6;
inline constexpr uint32_t kShortcutRecordBase = 0x0400;

using ShortcutKeys = std::array<std::array<uint16_t, kShortcutColumns>, kShortcutRows>;
using ShortcutCellFlags = std::array<std::array<bool, kShortcutColumns>, kShortcutRows>;

// A popup menu entry's shortcut: the first key of rows 0 to 5.
struct MenuShortcut {
    ShortcutRow row;
    uint16_t key;
};
using MenuShortcutKeys = std::array<MenuShortcut, kMenuShortcutRows>;

// Where a row's command name comes from in the interface text table: the
// main window's "Menu_00".."Menu_05" for rows 0 to 5, the shortcut dialog's
// "Menu_0".."Menu_7" for rows 6 to 13.
struct ShortcutRowText {
    const char* window;
    const char* key;
};
ShortcutRowText ShortcutRowTextKey(ShortcutRow row);

// The dialog's validity rule: a cell is invalid when it is a first-key cell
// and empty, or when its key is not 0 and occurs more than once among all
// 28 cells. "OK" is enabled only when no cell is invalid.
ShortcutCellFlags InvalidShortcutCells(const ShortcutKeys& keys);
bool ShortcutKeysValid(const ShortcutKeys& keys);

class LumShortcutTable {
public:
    // Starts with the factory keys.
    LumShortcutTable();

    // The keys "Reset All Settings by Default" restores.
    static const ShortcutKeys& FactoryKeys();

    const ShortcutKeys& Keys() const { return keys_; }
    void SetKeys(const ShortcutKeys& keys) { keys_ = keys; }
    uint16_t Key(ShortcutRow row, int column) const;
    // True when `key` is not 0 and equals either key of the row.
    bool Matches(ShortcutRow row, uint16_t key) const;
    void ResetToFactory() { keys_ = FactoryKeys(); }

    // Reads every slot from the children of a 0x0904 record; an absent
    // child gives no key, a present one its low 16 bits.
    void LoadFrom(LumOpt& record);
    // Writes all 28 children of a 0x0904 record.
    void SaveTo(LumOpt& record) const;

    // The keys the popup menu shows, as data for the menu.
    MenuShortcutKeys MenuShortcuts() const;
    // Hands MenuShortcuts() to OnMenuShortcuts, when bound.
    void ApplyMenuShortcuts() const;
    std::function<void(const MenuShortcutKeys&)> OnMenuShortcuts;

private:
    ShortcutKeys keys_;
};
