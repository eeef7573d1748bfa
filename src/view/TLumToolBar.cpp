/*
 * Arranges child widgets left to right in a fixed-height strip painted in the tool bar colour.
 * AddButton and AddItem append to items_ and re-run LayoutItems, which each resize also triggers.
 * An item of width 0 stretches with the bar.
 */
#include "view/TLumToolBar.h"

#include <QPainter>
#include <QToolButton>

namespace {

// Flat buttons on the dark tool bar: no frame until the pointer is over
// them, a sunken look while pressed or down.
constexpr const char* kButtonStyle =
    "QToolButton { border: 1px solid transparent; border-radius: 3px; background: transparent; }"
    "QToolButton:hover { border-color: #5a8080; background: #2b5050; }"
    "QToolButton:checked, QToolButton:pressed { border-color: #0e2020 #5a8080 #5a8080 #0e2020;"
    " background: #163030; }";

}  // namespace

TLumToolBar::TLumToolBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolBar1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(kHeight);
}

QToolButton* TLumToolBar::AddButton(const QString& name, bool checkable)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(kImageSize, kImageSize));
    button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    AddItem(button, kButtonWidth);
    return button;
}

void TLumToolBar::AddItem(QWidget* item, int width)
{
    item->setParent(this);
    items_.push_back({item, width});
    LayoutItems();
}

void TLumToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colour());
    painter.setPen(Colour().lighter(135));
    // A lighter top line and a darker bottom line give the strip a raised edge.
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(Colour().darker(160));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void TLumToolBar::resizeEvent(QResizeEvent*)
{
    LayoutItems();
}

void TLumToolBar::LayoutItems()
{
    // Items start after the border and one more pixel, at x = 2.
    int x = kBorder + 1;
    // Worked example: (37 - 30) / 2 = 3, so every item sits 3 pixels below the top.
    const int top = (kHeight - kButtonHeight) / 2;
    for (const Item& item : items_) {
        // Worked example: on an 800-pixel bar the width-0 item gets 800 - 511 = 289 pixels. On a
        // bar narrower than 511 pixels it gets 0.
        const int w = item.width > 0 ? item.width : std::max(0, width() - kFloatSlack);
        item.widget->setGeometry(x, top, w, kButtonHeight);
        x += w;
    }
}
