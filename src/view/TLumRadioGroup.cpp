#include "view/TLumRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace {

// The items start below the title and keep this much from the edges.
constexpr int kTitleHeight = 14;
constexpr int kSideMargin = 5;
constexpr int kBottomMargin = 3;

}  // namespace

TLumRadioGroup::TLumRadioGroup(int itemCount, QWidget* parent) : QGroupBox(parent)
{
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (int i = 0; i < itemCount; ++i) {
        auto* button = new QRadioButton(this);
        buttons_.push_back(button);
        group_->addButton(button, i);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemSelected(id);
    });
}

int TLumRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void TLumRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count()) {
        buttons_[size_t(index)]->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its last button.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_)
        button->setChecked(false);
    group_->setExclusive(true);
}

void TLumRadioGroup::SetItems(const QStringList& items)
{
    for (int i = 0; i < Count() && i < items.size(); ++i)
        buttons_[size_t(i)]->setText(items[i]);
    PlaceItems();
}

void TLumRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    PlaceItems();
}

void TLumRadioGroup::PlaceItems()
{
    // Also before the first showing, so item captions can be fitted to
    // their width.
    if (buttons_.empty())
        return;
    const int room = height() - kTitleHeight - kBottomMargin;
    const int row = room / Count();
    for (int i = 0; i < Count(); ++i)
        buttons_[size_t(i)]->setGeometry(kSideMargin, kTitleHeight + i * row, width() - 2 * kSideMargin, row);
}
