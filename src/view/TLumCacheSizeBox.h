#pragma once
// The "Cache, pages" drop-down: sixteen entries, each the page count, " - "
// and the memory the cache would take on the current reading surface, drawn
// by the program with both numbers right-aligned in their columns.
#include <QComboBox>
#include <QStyledItemDelegate>

class TLumCacheSizeBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kVisibleRows = 20;
    // The texts start this far from the entry's left edge.
    static constexpr int kTextLeft = 4;

    explicit TLumCacheSizeBox(QWidget* parent = nullptr);

    // The surface the estimates are made for (device pixels).
    void SetSurfaceSize(int width, int height);
    // The text after the megabyte figure (" MB").
    void SetMegabyteSuffix(const QString& suffix);

    // The two parts of an entry: the page count and the memory text.
    QString PagesText(int index) const;
    QString MemoryText(int index) const;
    // Paints entry `index` into `rect` in `colour` (the rectangle is filled
    // with `fill` first).
    void PaintEntry(QPainter& painter, const QRect& rect, int index, const QColor& colour, const QColor& fill) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int width_ = 0;
    int height_ = 0;
    QString suffix_;
};

// Draws the drop-down's list entries as the box draws its own.
class LumCacheSizeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LumCacheSizeDelegate(TLumCacheSizeBox* box);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TLumCacheSizeBox* box_;
};
