/*
 * Proxy style that measures and paints popup menu entries itself, while every other element and
 * separators go to QProxyStyle. Both overrides split the item text at its first tab into the entry
 * and key parts. The size reserves room for both parts, and drawing puts the entry at the left and
 * the key against the right edge.
 */
#include "view/LumMenuItemStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

// Returns null for options that are not menu items and for separators, so callers fall back to the
// base style.
const QStyleOptionMenuItem* TextItem(const QStyleOption* option)
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item == nullptr || item->menuItemType == QStyleOptionMenuItem::Separator)
        return nullptr;
    return item;
}

}  // namespace

LumMenuItemStyle::LumMenuItemStyle() = default;

QString LumMenuItemStyle::EntryText(const QString& itemText)
{
    // Only the first tab splits; any later tab stays in the key part.
    const qsizetype tab = itemText.indexOf(u'\t');
    return tab < 0 ? itemText : itemText.left(tab);
}

QString LumMenuItemStyle::KeyText(const QString& itemText)
{
    const qsizetype tab = itemText.indexOf(u'\t');
    return tab < 0 ? QString() : itemText.mid(tab + 1);
}

QSize LumMenuItemStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
    const QWidget* widget) const
{
    const QStyleOptionMenuItem* item = type == CT_MenuItem ? TextItem(option) : nullptr;
    if (item == nullptr)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // "Open\tCtrl+O" is measured as "Open Ctrl+O"; an entry without a tab measures with one
    // trailing space.
    const QString line = EntryText(item->text) + u' ' + KeyText(item->text);
    const QSize extent = item->fontMetrics.size(Qt::TextSingleLine, line);
    return QSize(extent.width() + kExtraWidth, extent.height() + kExtraHeight);
}

void LumMenuItemStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    const QStyleOptionMenuItem* item = element == CE_MenuItem ? TextItem(option) : nullptr;
    if (item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool selected = (item->state & State_Selected) != 0;
    const bool enabled = (item->state & State_Enabled) != 0;
    const QRect r = item->rect;
    // Disabled entries take the Disabled colour group for both the fill and the text.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    painter->save();
    painter->fillRect(r, item->palette.brush(group, selected ? QPalette::Highlight : QPalette::Window));
    painter->setPen(item->palette.color(group, selected ? QPalette::HighlightedText : QPalette::WindowText));
    painter->setFont(item->font);
    painter->setClipRect(r);
    const QFontMetrics& fm = item->fontMetrics;
    const QString key = KeyText(item->text);
    // Adding the ascent puts the top of the text kTextTop pixels below the entry's top.
    const int baseline = r.top() + kTextTop + fm.ascent();
    painter->drawText(QPoint(r.left() + kTextLeft, baseline), EntryText(item->text));
    if (!key.isEmpty())
        painter->drawText(QPoint(r.right() + 1 - kKeyRight - fm.horizontalAdvance(key), baseline), key);
    painter->restore();
}
