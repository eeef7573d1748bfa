#pragma once
// The second keys of the commands that act through the popup menu only
// ("Auto Scroll Start/Stop", "Quality / Speed", "Full Screen", "Options"):
// the shortcut dialog lets the reader give them one and stores it, so it
// gives the same command as the entry's own key, window-wide like it.
// (The second keys of "Scroll Faster" and "Scroll Slower" are the reading
// surface's, which tests both keys of those rows.)
#include "settings/LumShortcutTable.h"

#include <QObject>

#include <array>

class QShortcut;
class QWidget;
class TLumPopupMenu;

class LumMenuSecondKeys : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<ShortcutRow, 4> kRows = {ShortcutRow::AutoScrollStartStop, ShortcutRow::QualitySpeed,
        ShortcutRow::FullScreen, ShortcutRow::Options};

    LumMenuSecondKeys(TLumPopupMenu& menu, QWidget& host);
    ~LumMenuSecondKeys() override;

    // Takes the second keys of the four rows from the table.
    void Apply(const LumShortcutTable& table);
    // The key a row's second key now answers to (0 for none), by its place
    // in kRows.
    uint16_t Key(size_t index) const { return keys_[index]; }

private:
    std::array<QShortcut*, kRows.size()> shortcuts_{};
    std::array<uint16_t, kRows.size()> keys_{};
};
