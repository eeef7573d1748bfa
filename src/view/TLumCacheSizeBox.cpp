/*
 * Presents the cache size choices as a combo box whose entries pair a page count with an estimated
 * memory size for the current surface dimensions. The items start with empty texts; SetSurfaceSize
 * fills them and reruns whenever the suffix changes. Both the closed box, in paintEvent, and the
 * popup, through LumCacheSizeDelegate, draw through PaintEntry. PaintEntry lays out pages, dash
 * and memory as right-aligned columns sized to the widest entry, so the numbers line up across
 * rows.
 */
#include "view/TLumCacheSizeBox.h"

#include "layout/LumCacheSizes.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

TLumCacheSizeBox::TLumCacheSizeBox(QWidget* parent) : QComboBox(parent), suffix_(QStringLiteral(" MB"))
{
    // One item per table entry; their texts stay empty until SetSurfaceSize runs.
    for (int i = 0; i < LumCacheSizes::kEntries; ++i)
        addItem(QString());
    setMaxVisibleItems(kVisibleRows);
    // Parented to the box, so the delegate lives as long as the box does.
    setItemDelegate(new LumCacheSizeDelegate(this));
}

void TLumCacheSizeBox::SetSurfaceSize(int width, int height)
{
    width_ = width;
    height_ = height;
    // The item texts are what assistive tools read; the painting makes the
    // columns.
    for (int i = 0; i < count(); ++i)
        setItemText(i, PagesText(i) + QStringLiteral(" - ") + MemoryText(i));
    update();
}

void TLumCacheSizeBox::SetMegabyteSuffix(const QString& suffix)
{
    suffix_ = suffix;
    // Reuses the stored size only to rebuild the item texts with the new suffix.
    SetSurfaceSize(width_, height_);
}

QString TLumCacheSizeBox::PagesText(int index) const
{
    // An out-of-range index is clamped, so -1 reads as entry 0 and a too-large index as the last
    // entry.
    const int i = std::clamp(index, 0, LumCacheSizes::kEntries - 1);
    return QString::number(LumCacheSizes::kPages[i]);
}

QString TLumCacheSizeBox::MemoryText(int index) const
{
    const int i = std::clamp(index, 0, LumCacheSizes::kEntries - 1);
    // The estimate uses the stored surface size, so the memory column changes with each
    // SetSurfaceSize call while the page column does not.
    return QString::number(LumCacheSizes::EstimateMegabytes(width_, height_, LumCacheSizes::kPages[i])) + suffix_;
}

void TLumCacheSizeBox::PaintEntry(QPainter& painter, const QRect& rect, int index, const QColor& colour,
    const QColor& fill) const
{
    painter.fillRect(rect, fill);
    const QFontMetrics metrics = painter.fontMetrics();
    int pagesWidth = 0;
    int memoryWidth = 0;
    // Measures every entry on each paint so that all rows share the same column widths.
    for (int i = 0; i < LumCacheSizes::kEntries; ++i) {
        pagesWidth = std::max(pagesWidth, metrics.horizontalAdvance(PagesText(i)));
        memoryWidth = std::max(memoryWidth, metrics.horizontalAdvance(MemoryText(i)));
    }
    const QString dash = QStringLiteral(" - ");
    const int dashWidth = metrics.horizontalAdvance(dash);
    // Rows and the closed field share the kTextLeft indent, so the columns sit at the same x in
    // both.
    const int left = rect.left() + kTextLeft;
    const QString pages = PagesText(index);
    const QString memory = MemoryText(index);
    painter.setPen(colour);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(QRect(left, rect.top(), pagesWidth, rect.height()), flags | Qt::AlignRight, pages);
    painter.drawText(QRect(left + pagesWidth, rect.top(), dashWidth, rect.height()), flags | Qt::AlignLeft, dash);
    painter.drawText(QRect(left + pagesWidth + dashWidth, rect.top(), memoryWidth, rect.height()),
        flags | Qt::AlignRight, memory);
}

void TLumCacheSizeBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Cleared so the style draws only the frame and arrow; PaintEntry then draws the entry over
    // the edit field.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // With no current item, for example an empty box, only the frame is drawn.
    if (currentIndex() >= 0)
        PaintEntry(painter, field, currentIndex(), colour, palette().color(QPalette::Button));
}

LumCacheSizeDelegate::LumCacheSizeDelegate(TLumCacheSizeBox* box) : QStyledItemDelegate(box), box_(box) {}

void LumCacheSizeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A selected row takes the highlight colours; other rows use the base colour, with grayed text
    // when disabled.
    const bool focused = (option.state & QStyle::State_Selected) != 0;
    const bool enabled = (option.state & QStyle::State_Enabled) != 0;
    const QPalette& pal = option.palette;
    const QColor fill = focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    const QColor colour = focused
        ? pal.color(QPalette::HighlightedText)
        : (enabled ? pal.color(QPalette::Text) : pal.color(QPalette::Disabled, QPalette::Text));
    // save and restore keep the font change from leaking into the view's later painting.
    painter->save();
    painter->setFont(option.font);
    // The model row is used directly as the table entry index, which PagesText and MemoryText
    // clamp.
    box_->PaintEntry(*painter, option.rect, index.row(), colour, fill);
    painter->restore();
}
