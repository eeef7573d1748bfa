#pragma once
// The drawing of the popup menu's entries. The menu hands each entry's
// text and key name joined by a tab; this style measures an entry as the
// extent of text + " " + key plus 15 x 5 pixels, fills it with the menu
// highlight colour when it is selected (else the menu colour), writes the
// text at (left + 6, top + 2) and the key name right-aligned 9 pixels
// from the right edge. Separators are drawn by the platform style.
#include <QProxyStyle>

class LumMenuItemStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kExtraWidth = 15;
    static constexpr int kExtraHeight = 5;
    static constexpr int kTextLeft = 6;
    static constexpr int kTextTop = 2;
    static constexpr int kKeyRight = 9;

    LumMenuItemStyle();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override;

    // The entry text and the key name of a menu item's text.
    static QString EntryText(const QString& itemText);
    static QString KeyText(const QString& itemText);
};
