/*
 * Builds the actions in menu order but keeps them, their shortcuts and key codes in arrays indexed
 * by Tag, so the other methods go by Entry. Each action gets a QShortcut on the host window that
 * triggers it. SetKey stores an entry's code and gives its shortcut the matching Qt key.
 * initStyleOption hands the style each entry's text with its key name after a tab.
 */
#include "view/TLumPopupMenu.h"

#include "adapters/KeyMap.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/SurfaceKeyDispatch.h"
#include "view/LumMenuItemStyle.h"

#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace {

// The object names of the entries, in Tag order.
constexpr const char* kEntryNames[TLumPopupMenu::kEntryCount] = {
    "ScrollChange1",
    "ConstantVariableSpeed1",
    "FasterScroll",
    "SlowerScroll",
    "Fullscreen1",
    "Options1",
    "CloseApplication1",
    "Help1",
    "Contents1",
};

// The entries in menu order; the separator comes before the fifth.
constexpr TLumPopupMenu::Entry kMenuOrder[TLumPopupMenu::kEntryCount] = {
    TLumPopupMenu::ScrollChange,
    TLumPopupMenu::ConstantVariableSpeed,
    TLumPopupMenu::Faster,
    TLumPopupMenu::Slower,
    TLumPopupMenu::Contents,
    TLumPopupMenu::FullScreen,
    TLumPopupMenu::Options,
    TLumPopupMenu::CloseApplication,
    TLumPopupMenu::Help,
};
constexpr int kEntriesBeforeSeparator = 4;

QString MenuKey(int tag)
{
    return QStringLiteral("Menu_0%1").arg(tag);
}

}  // namespace

TLumPopupMenu::TLumPopupMenu(QWidget* shortcutHost, QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("PopupMenu1"));
    // Parented to the menu so it is deleted with it, since setStyle does not take ownership.
    style_ = new LumMenuItemStyle;
    style_->setParent(this);
    setStyle(style_);
    for (int at = 0; at < kEntryCount; ++at) {
        if (at == kEntriesBeforeSeparator) {
            separator_ = addSeparator();
            separator_->setObjectName(QStringLiteral("N1"));
        }
        // `at` is the position in the menu, `tag` the index in the arrays: position 4 is Contents,
        // stored at index 8.
        const int tag = kMenuOrder[at];
        QAction* action = addAction(QString());
        action->setObjectName(QString::fromLatin1(kEntryNames[tag]));
        actions_[size_t(tag)] = action;
        auto* shortcut = new QShortcut(shortcutHost);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
        shortcuts_[size_t(tag)] = shortcut;
    }
    SetKey(CloseApplication, kCloseKey);
    SetKey(Help, kHelpKey);
    // Only the key's name: the reading surface handles the key after the
    // shortcut table's rows, which a window-wide shortcut would bypass.
    keys_[size_t(Contents)] = kContentsKey;
}

TLumPopupMenu::~TLumPopupMenu()
{
    // The shortcuts live on the host window, which may outlive the menu.
    for (QShortcut* shortcut : shortcuts_)
        delete shortcut;
}

void TLumPopupMenu::ApplyTexts(const LumInterfaceLanguage& language)
{
    // Every entry, Contents included, takes its text from section "TAA_Main" under its Tag's key.
    for (int tag = 0; tag < kEntryCount; ++tag) {
        const std::u16string text = language.LookupText("TAA_Main", MenuKey(tag).toStdString());
        actions_[size_t(tag)]->setText(QString::fromStdU16String(text));
    }
}

void TLumPopupMenu::ApplyShortcuts(const MenuShortcutKeys& keys)
{
    for (const MenuShortcut& entry : keys) {
        const int tag = int(entry.row);
        // Rows outside the nine entries are skipped; a row listed twice keeps the key of its last
        // occurrence.
        if (tag >= 0 && tag < kEntryCount)
            SetKey(Entry(tag), entry.key);
    }
}

void TLumPopupMenu::SetKey(Entry entry, uint16_t code)
{
    // The code is stored even when Qt has no key for it, so KeyText still names it while the
    // shortcut stays empty; 0 or an unmapped code clears the shortcut.
    keys_[size_t(entry)] = code;
    const QKeyCombination combination = QtKeyFromVirtualKey(code);
    const bool usable = code != 0 && combination.key() != Qt::Key_unknown;
    shortcuts_[size_t(entry)]->setKey(usable ? QKeySequence(combination) : QKeySequence());
}

QString TLumPopupMenu::KeyText(Entry entry) const
{
    return VirtualKeyName(keys_[size_t(entry)]);
}

QSize TLumPopupMenu::MeasureItem(const QFontMetrics& metrics, const QString& text, const QString& keyText)
{
    // The space joins text and key text into one measured line, and the style's extra width and
    // height are added to its extent.
    const QSize extent = metrics.size(Qt::TextSingleLine, text + u' ' + keyText);
    return QSize(extent.width() + LumMenuItemStyle::kExtraWidth, extent.height() + LumMenuItemStyle::kExtraHeight);
}

void TLumPopupMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // The separator and any action not among the entries keep QMenu's option unchanged. An entry's
    // text gets a tab and its key name, which the style draws right-aligned.
    for (int tag = 0; tag < kEntryCount; ++tag) {
        if (actions_[size_t(tag)] == action) {
            option->text = action->text() + u'\t' + KeyText(Entry(tag));
            return;
        }
    }
}
