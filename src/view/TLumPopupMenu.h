#pragma once
// The owner-drawn popup menu of the reading surface and the options panel
// (PopupMenu1). Each entry shows its interface text and, right-aligned, the
// name of its key; both are drawn by LumMenuItemStyle. The keys work while
// the main window is active, whether or not the menu is open: each entry
// has a window-wide shortcut on the window that hosts the menu.
#include <QMenu>

#include <array>
#include <cstdint>

#include "settings/LumShortcutTable.h"

class LumInterfaceLanguage;
class LumMenuItemStyle;
class QShortcut;

class TLumPopupMenu : public QMenu {
    Q_OBJECT
public:
    // The entries with a Tag, in menu order (the separator N1 has none).
    enum Entry : int {
        ScrollChange = 0,
        ConstantVariableSpeed = 1,
        Faster = 2,
        Slower = 3,
        FullScreen = 4,
        Options = 5,
        CloseApplication = 6,
        Help = 7,
        // Shown first after the separator; its key is the reading
        // surface's contents key, which the surface handles itself.
        Contents = 8,
    };
    static constexpr int kEntryCount = 9;
    // The fixed keys of "Close Application" and "Help": Esc and F1.
    static constexpr uint16_t kCloseKey = 0x1B;
    static constexpr uint16_t kHelpKey = 0x70;

    // `shortcutHost` is the window whose shortcuts the entries' keys become.
    explicit TLumPopupMenu(QWidget* shortcutHost, QWidget* parent = nullptr);
    ~TLumPopupMenu() override;

    QAction* Action(Entry entry) const { return actions_[size_t(entry)]; }
    QAction* Separator() const { return separator_; }

    // The entries' texts: "Menu_0" followed by the Tag, in the active
    // language.
    void ApplyTexts(const LumInterfaceLanguage& language);
    // The keys of the first six entries from the shortcut table (the first
    // key of rows 0 to 5); 0 removes an entry's key.
    void ApplyShortcuts(const MenuShortcutKeys& keys);

    uint16_t KeyCode(Entry entry) const { return keys_[size_t(entry)]; }
    // The name of the entry's key as the menu shows it; empty without key.
    QString KeyText(Entry entry) const;

    // The measuring rule of an entry: the extent of text + " " + key text,
    // plus 15 pixels in width and 5 in height.
    static QSize MeasureItem(const QFontMetrics& metrics, const QString& text, const QString& keyText);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void SetKey(Entry entry, uint16_t code);

    std::array<QAction*, kEntryCount> actions_{};
    std::array<QShortcut*, kEntryCount> shortcuts_{};
    std::array<uint16_t, kEntryCount> keys_{};
    QAction* separator_ = nullptr;
    LumMenuItemStyle* style_ = nullptr;
};
