#pragma once
// A titled group of radio buttons whose items come from an item list of
// the interface texts ("Scroll,\"Page Down\",Wave"), one below the other.
// The group reports the item the user (or the code) selects.
#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

class TLumRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TLumRadioGroup(int itemCount, QWidget* parent = nullptr);

    int Count() const { return int(buttons_.size()); }
    // -1 when no item is selected.
    int ItemIndex() const;
    // Selects an item; an index outside the items selects none.
    void SetItemIndex(int index);
    // Texts of the items; a list of another length leaves the rest alone.
    void SetItems(const QStringList& items);
    QRadioButton* Button(int index) const { return buttons_[size_t(index)]; }

signals:
    // An item became selected.
    void ItemSelected(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceItems();

    std::vector<QRadioButton*> buttons_;
    QButtonGroup* group_ = nullptr;
};
