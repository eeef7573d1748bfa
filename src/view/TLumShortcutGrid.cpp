/*
 * Draws and edits a table of command shortcuts, one row per command with a name cell and two key
 * cells, each key cell holding a key code. CellRect is the only source of cell geometry: CellAt
 * hit-tests against it and paintEvent fills it, so changing the widths there moves both. Every
 * change to keys_ (SetKeys, a right-click clear, a typed key) recomputes invalid_ through
 * InvalidShortcutCells before repainting. Only the user's edits emit KeysChanged; SetKeys does
 * not. Select clamps the selection, and typed keys are stored only while a key column (1 or 2) is
 * selected.
 */
#include "view/TLumShortcutGrid.h"

#include "adapters/KeyMap.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Key cells on a colour of their own: white for a key, grey for none, red
// for an invalid one.
const QColor kKeyCell(Qt::white);
const QColor kEmptyCell(Qt::lightGray);
const QColor kInvalidCell(Qt::red);
// The name column plus two key columns; keys_ and invalid_ are indexed by column - 1.
constexpr int kColumns = 3;
// The cells leave this gap between them, and the Mid fill painted under them shows through it as
// the grid lines.
constexpr int kGridLine = 1;

}  // namespace

TLumShortcutGrid::TLumShortcutGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawGrid1"));
    // Keyboard focus by tab or click is what lets typed keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole rect first, so Qt need not clear the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TLumShortcutGrid::sizeHint() const
{
    // Worked example: 260 + 2 * 50 + 3 * 1 = 363 pixels wide, and each row takes 18 + 1 = 19
    // pixels of height.
    return QSize(kNameWidth + 2 * kKeyWidth + kColumns * kGridLine, kShortcutRows * (kRowHeight + kGridLine));
}

void TLumShortcutGrid::SetKeys(const ShortcutKeys& keys)
{
    keys_ = keys;
    // The flags depend on the whole table, since a key given twice marks cells in other rows too,
    // so they are recomputed rather than patched.
    invalid_ = InvalidShortcutCells(keys_);
    update();
}

void TLumShortcutGrid::SetRowNames(const QStringList& names)
{
    names_ = names;
    update();
}

QRect TLumShortcutGrid::CellRect(int row, int column) const
{
    // Worked example: column 0 spans x 0..259, column 1 starts at 260 + 1 = 261, and column 2 at
    // 261 + 50 + 1 = 312. Row r starts at r * 19 with height 18, which leaves a one-pixel line
    // under each row.
    const int left = column == 0 ? 0 : kNameWidth + kGridLine + (column - 1) * (kKeyWidth + kGridLine);
    const int width = column == 0 ? kNameWidth : kKeyWidth;
    return QRect(left, row * (kRowHeight + kGridLine), width, kRowHeight);
}

bool TLumShortcutGrid::CellAt(QPoint pos, int& row, int& column) const
{
    // Linear search over every cell. A point on a grid line or beyond the cells matches none, and
    // then row and column are left untouched.
    for (int r = 0; r < kShortcutRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (CellRect(r, c).contains(pos)) {
                row = r;
                column = c;
                return true;
            }
    return false;
}

bool TLumShortcutGrid::Invalid(int row, int column) const
{
    // The name column is never invalid. The short-circuit keeps column 0 from indexing invalid_ at
    // -1.
    return column >= 1 && invalid_[size_t(row)][size_t(column - 1)];
}

void TLumShortcutGrid::Select(int row, int column)
{
    // Clamping makes Move stop at the edges rather than wrap. Column 0 can be selected, but typed
    // keys are ignored there.
    row_ = std::clamp(row, 0, kShortcutRows - 1);
    column_ = std::clamp(column, 0, kColumns - 1);
    update();
}

namespace {

// Room around a key name inside its cell.
constexpr int kKeyTextRoom = 4;
constexpr int kSmallestKeyPixels = 7;

// Steps the pixel size down from the font's own size until the text fits `room`. If even
// kSmallestKeyPixels is too wide, the font stays at that size. If the font already starts below
// it, the font is returned unchanged.
QFont FittedFont(QFont font, const QString& text, int room)
{
    for (int pixels = QFontInfo(font).pixelSize(); pixels >= kSmallestKeyPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    return font;
}

}  // namespace

void TLumShortcutGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The Mid fill covers the gaps between cells, which become grid lines, and every pixel outside
    // the cells, as the opaque-paint attribute requires.
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QColor face = palette().color(QPalette::Button);
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int r = 0; r < kShortcutRows; ++r) {
        const QRect name = CellRect(r, 0);
        painter.fillRect(name, face);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(name.adjusted(0, 0, -kNameRightGap, 0), Qt::AlignRight | Qt::AlignVCenter,
            r < names_.size() ? names_[r] : QString());
        for (int c = 1; c < kColumns; ++c) {
            const QRect cell = CellRect(r, c);
            const uint16_t key = keys_[size_t(r)][size_t(c - 1)];
            // The selection shows only while the grid has focus.
            const bool focused = hasFocus() && r == row_ && c == column_;
            QColor fill = key == 0 ? kEmptyCell : kKeyCell;
            QColor text = Qt::black;
            // Precedence: invalid red wins over the focus highlight, which wins over the empty or
            // plain fill.
            if (Invalid(r, c)) {
                fill = kInvalidCell;
                text = Qt::white;
            } else if (focused) {
                fill = highlight;
                text = Qt::white;
            }
            painter.fillRect(cell, fill);
            // An invalid cell keeps its red while selected; a frame shows
            // where the next key goes.
            if (focused && Invalid(r, c)) {
                painter.setPen(QPen(highlight, 2));
                painter.drawRect(cell.adjusted(1, 1, -1, -1));
            }
            painter.setPen(text);
            // Key names of other languages ("Page suiv.") run wider than
            // the 50-pixel cells; they are set smaller rather than cut.
            const QString name = VirtualKeyName(key);
            // With 50-pixel key cells the text gets 50 - 4 = 46 pixels.
            painter.setFont(FittedFont(font(), name, cell.width() - kKeyTextRoom));
            painter.drawText(cell, Qt::AlignCenter, name);
            // The next row's name is drawn with the painter's current font, so the widget font is
            // restored here.
            painter.setFont(font());
        }
    }
}

void TLumShortcutGrid::mousePressEvent(QMouseEvent* event)
{
    int row = 0;
    int column = 0;
    if (!CellAt(event->position().toPoint(), row, column)) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Focus is taken before Select so that the repaint, which checks hasFocus, shows the
    // highlight.
    setFocus(Qt::MouseFocusReason);
    Select(row, column);
    // Only the right button on a key cell clears it; any other click, or a click on a name cell,
    // just selects.
    if (event->button() == Qt::RightButton && column >= 1) {
        keys_[size_t(row)][size_t(column - 1)] = 0;
        invalid_ = InvalidShortcutCells(keys_);
        update();
        emit KeysChanged();
    }
    event->accept();
}

void TLumShortcutGrid::StoreKey(uint16_t code)
{
    // Callers keep column_ at 1 or more here, because column 0 has no key slot.
    keys_[size_t(row_)][size_t(column_ - 1)] = code;
    invalid_ = InvalidShortcutCells(keys_);
    update();
    emit KeysChanged();
}

void TLumShortcutGrid::Move(int dRow, int dColumn)
{
    Select(row_ + dRow, column_ + dColumn);
}

void TLumShortcutGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc belong to the dialog's buttons.
    const int qtKey = event->key();
    // These keys go to the base class so they can reach the dialog's default and cancel buttons.
    if (qtKey == Qt::Key_Escape || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (column_ >= 1) {
        // Keys that VirtualKeyFromEvent maps to 0 leave the cell unchanged.
        const uint16_t code = VirtualKeyFromEvent(*event);
        if (code != 0)
            StoreKey(code);
    }
    // The key also does what it does in any grid: arrows move the selection.
    switch (qtKey) {
    // Because storing happens first, an arrow key pressed on a key cell is also stored in that
    // cell before the selection moves, if it has a code.
    case Qt::Key_Up:
        Move(-1, 0);
        break;
    case Qt::Key_Down:
        Move(1, 0);
        break;
    case Qt::Key_Left:
        Move(0, -1);
        break;
    case Qt::Key_Right:
        Move(0, 1);
        break;
    case Qt::Key_Home:
        // Home goes to the name column, and End goes to the second key column.
        Select(row_, 0);
        break;
    case Qt::Key_End:
        Select(row_, kColumns - 1);
        break;
    // PageUp and PageDown jump to the first and last rows while keeping the column.
    case Qt::Key_PageUp:
        Select(0, column_);
        break;
    case Qt::Key_PageDown:
        Select(kShortcutRows - 1, column_);
        break;
    default:
        break;
    }
    // Accepting stops the key from reaching the parent.
    event->accept();
}
