/*
 * Builds one window-wide QShortcut per row of kRows, each triggering that row's popup menu action.
 * Apply then loads each row's second key from the table into keys_ and into the shortcut. A new
 * QShortcut has no key, so none of them fires before the first Apply.
 */
#include "view/LumMenuSecondKeys.h"

#include "adapters/KeyMap.h"
#include "view/TLumPopupMenu.h"

#include <QAction>
#include <QShortcut>

LumMenuSecondKeys::LumMenuSecondKeys(TLumPopupMenu& menu, QWidget& host) : QObject(&host)
{
    for (size_t i = 0; i < kRows.size(); ++i) {
        // The menu entries of rows 0 to 5 carry the row's number as Tag.
        QAction* action = menu.Action(TLumPopupMenu::Entry(int(kRows[i])));
        auto* shortcut = new QShortcut(&host);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
        shortcuts_[i] = shortcut;
    }
}

LumMenuSecondKeys::~LumMenuSecondKeys() = default;

void LumMenuSecondKeys::Apply(const LumShortcutTable& table)
{
    for (size_t i = 0; i < kRows.size(); ++i) {
        const uint16_t code = table.Key(kRows[i], 1);
        const QKeyCombination combination = QtKeyFromVirtualKey(code);
        // A code Qt cannot map counts as no key, so both keys_ and the shortcut are cleared for
        // it.
        const bool usable = code != 0 && combination.key() != Qt::Key_unknown;
        keys_[i] = usable ? code : 0;
        shortcuts_[i]->setKey(usable ? QKeySequence(combination) : QKeySequence());
    }
}
