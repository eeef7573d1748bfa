/*
 * Paints a list cell's background and single line of display text directly, taking the colours
 * from the option's palette according to selection and list focus.
 */
#include "view/LumListTextDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

void LumListTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* list = option.widget;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Focus is taken from the list widget, so a selected row in an unfocused list is painted like
    // the others.
    const bool focused = list != nullptr && list->hasFocus();
    const QPalette& palette = option.palette;
    const bool highlight = selected && focused;
    // The save and restore keep this cell's clip, pen and font from reaching later painting.
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, highlight ? palette.highlight() : palette.base());
    painter->setPen(highlight ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText));
    painter->setFont(option.font);
    const QRect textRect = option.rect.adjusted(kTextIndent, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        index.data(Qt::DisplayRole).toString());
    painter->restore();
}
