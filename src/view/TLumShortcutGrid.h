#pragma once
// The grid of the keyboard shortcut dialog: command names in the first
// column, the first and second key of each command in the other two. A key
// pressed while a key cell is selected goes into that cell; the right mouse
// button selects a key cell and clears it. Cells that make the table
// unusable (an empty first key, a key given twice) are painted red.
#include "settings/LumShortcutTable.h"

#include <QStringList>
#include <QWidget>

class TLumShortcutGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 260;
    static constexpr int kKeyWidth = 50;
    static constexpr int kRowHeight = 18;
    // Command names stand this far from their cell's right edge.
    static constexpr int kNameRightGap = 5;

    explicit TLumShortcutGrid(QWidget* parent = nullptr);

    const ShortcutKeys& Keys() const { return keys_; }
    void SetKeys(const ShortcutKeys& keys);
    void SetRowNames(const QStringList& names);

    // The selected cell: row 0..13, column 0..2.
    int Row() const { return row_; }
    int Column() const { return column_; }
    void Select(int row, int column);
    // The cell under a point of the grid, or false.
    bool CellAt(QPoint pos, int& row, int& column) const;
    QRect CellRect(int row, int column) const;

    // What the cell shows: key cells are invalid, empty or plain.
    bool Invalid(int row, int column) const;

    QSize sizeHint() const override;

signals:
    // A key cell changed (typed or cleared).
    void KeysChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StoreKey(uint16_t code);
    void Move(int dRow, int dColumn);

    ShortcutKeys keys_{};
    ShortcutCellFlags invalid_{};
    QStringList names_;
    int row_ = 0;
    int column_ = 1;
};
