#pragma once
// The keyboard shortcut dialog: the fourteen reading commands with their
// two keys each, edited in a working copy of the shortcut table. "OK" is
// enabled only while every command has a first key and no key is given
// twice; it copies the keys back and gives the popup menu its keys.
#include <QDialog>

class LumInterfaceLanguage;
class LumShortcutTable;
class QLabel;
class QPushButton;
class TLumShortcutGrid;

class TAA_ShortCuts : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 385;
    static constexpr int kClientHeight = 320;

    TAA_ShortCuts(LumShortcutTable& table, LumInterfaceLanguage& language, QWidget* parent = nullptr);

    // Copies the live table into the grid; called before each showing.
    void Open();
    TLumShortcutGrid& Grid() { return *grid_; }
    QPushButton* OkButton() const { return ok_; }
    void ApplyTexts();

    // "OK": the grid's keys become the live table.
    void accept() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void KeysChanged();

    LumShortcutTable& table_;
    LumInterfaceLanguage& language_;
    TLumShortcutGrid* grid_ = nullptr;
    QLabel* leftMouse_ = nullptr;
    QLabel* rightMouse_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
