/*
 * Builds the shortcut dialog around a TLumShortcutGrid that holds the working keys. Open copies
 * the live table into the grid, and each KeysChanged signal re-runs ShortcutKeysValid to enable or
 * disable OK. accept writes the keys back to the table and applies them to the menu. accept checks
 * validity again, so a call that bypasses the disabled button still leaves the table unchanged.
 * Texts, including the grid's row names, come from the language table and are refreshed on a
 * language change.
 */
#include "view/TAA_ShortCuts.h"

#include "settings/LumInterfaceLanguage.h"
#include "settings/LumShortcutTable.h"
#include "view/LumFitText.h"
#include "view/LumScreenFit.h"
#include "view/TLumShortcutGrid.h"

#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;

}  // namespace

TAA_ShortCuts::TAA_ShortCuts(LumShortcutTable& table, LumInterfaceLanguage& language, QWidget* parent)
    : QDialog(parent),
      table_(table),
      language_(language)
{
    setObjectName(QStringLiteral("AA_ShortCuts"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    grid_ = new TLumShortcutGrid(this);
    const QSize grid = grid_->sizeHint();
    // The grid is centred horizontally at its own preferred size, which also sets where the help
    // lines begin.
    grid_->setGeometry((kClientWidth - grid.width()) / 2, kMargin, grid.width(), grid.height());
    const int below = kMargin + grid.height() + 4;
    leftMouse_ = new QLabel(this);
    leftMouse_->setObjectName(QStringLiteral("LabelLeftMouse"));
    // The help lines are 385 - 2*(80 + 8) - 8 = 201 pixels wide, leaving the width of the two
    // buttons free.
    leftMouse_->setGeometry(kMargin, below, kClientWidth - 2 * (kButtonWidth + kMargin) - kMargin, 16);
    rightMouse_ = new QLabel(this);
    rightMouse_->setObjectName(QStringLiteral("LabelRightMouse"));
    rightMouse_->setGeometry(kMargin, below + 16, kClientWidth - 2 * (kButtonWidth + kMargin) - kMargin, 16);
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    const int buttonTop = kClientHeight - kMargin - kButtonHeight;
    // OK at x = 385 - 2*88 = 209 and Cancel at 297, both with their top at 320 - 8 - 24 = 288.
    ok_->setGeometry(kClientWidth - 2 * (kButtonWidth + kMargin), buttonTop, kButtonWidth, kButtonHeight);
    cancel_->setGeometry(kClientWidth - kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight);
    // Enter in the grid closes with OK only while OK is enabled.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &TLumShortcutGrid::KeysChanged, this, [this] { KeysChanged(); });
    ApplyTexts();
    // Fills the grid from the table at once, so the dialog is consistent even before the first
    // explicit Open.
    Open();
}

void TAA_ShortCuts::ApplyTexts()
{
    const auto text = [this](const char* window, const char* key) {
        return QString::fromStdU16String(language_.LookupText(window, key));
    };
    setWindowTitle(text("TAA_ShortCuts", "TextCaption"));
    leftMouse_->setText(text("TAA_ShortCuts", "LabelLeftMouse"));
    rightMouse_->setText(text("TAA_ShortCuts", "LabelRightMouse"));
    // The two help lines are longer than their room in most languages,
    // English included; they are set smaller rather than cut.
    const int largest = QFontInfo(font()).pixelSize();
    LumFitText::Fit(*leftMouse_, leftMouse_->text(), leftMouse_->width(), largest);
    LumFitText::Fit(*rightMouse_, rightMouse_->text(), rightMouse_->width(), largest);
    ok_->setText(text("TAA_ShortCuts", "ButtonOK"));
    cancel_->setText(text("TAA_ShortCuts", "ButtonCancel"));
    QStringList names;
    // Row names are collected in row order; each row's key names its own window section, so a
    // caption can come from another window's table.
    for (int row = 0; row < kShortcutRows; ++row) {
        const ShortcutRowText key = ShortcutRowTextKey(ShortcutRow(row));
        names << text(key.window, key.key);
    }
    grid_->SetRowNames(names);
}

void TAA_ShortCuts::Open()
{
    grid_->SetKeys(table_.Keys());
    grid_->Select(0, 1);
    // Called directly because filling the grid here does not by itself enable or disable OK.
    KeysChanged();
}

void TAA_ShortCuts::KeysChanged()
{
    ok_->setEnabled(ShortcutKeysValid(grid_->Keys()));
}

void TAA_ShortCuts::accept()
{
    // Guards the table: accept can be reached without the OK button, for example when called
    // directly.
    if (!ShortcutKeysValid(grid_->Keys()))
        return;
    table_.SetKeys(grid_->Keys());
    // Runs after SetKeys so the menu picks up the new keys, not the old ones.
    table_.ApplyMenuShortcuts();
    QDialog::accept();
}

void TAA_ShortCuts::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

void TAA_ShortCuts::showEvent(QShowEvent* event)
{
    LumScreenFit::PlaceDialog(*this, parentWidget(), QSize(kClientWidth, kClientHeight));
    // Focus goes to the grid so the keyboard edits the shortcuts straight away.
    grid_->setFocus();
    QDialog::showEvent(event);
}
