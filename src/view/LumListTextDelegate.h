#pragma once
// Draws the text column of the bookmark and contents lists: the cell takes
// the selection colours only while its row is selected and the list has
// the focus, otherwise the list's own colour and the window text colour;
// the text starts two pixels right of the cell's left edge and is clipped
// to the cell.
#include <QStyledItemDelegate>

class LumListTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTextIndent = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
