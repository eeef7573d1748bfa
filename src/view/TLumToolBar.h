#pragma once
// The main window's tool bar (ToolBar1): a 37-pixel strip in the tool bar
// colour with a one-pixel border, holding flat 31 x 30 buttons with 23 x 23
// images and the two painted areas, left to right in the order they were
// added. The title scroller takes what the fixed items leave: the tool bar
// width minus 511 pixels.
#include <QColor>
#include <QWidget>

#include <vector>

class QToolButton;

class TLumToolBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 37;
    static constexpr int kBorder = 1;
    static constexpr int kButtonWidth = 31;
    static constexpr int kButtonHeight = 30;
    static constexpr int kImageSize = 23;
    // The title scroller is this much narrower than the tool bar.
    static constexpr int kFloatSlack = 511;
    static QColor Colour() { return QColor(0x20, 0x40, 0x40); }

    explicit TLumToolBar(QWidget* parent = nullptr);

    // A flat button; `checkable` makes it a check button.
    QToolButton* AddButton(const QString& name, bool checkable);
    // A painted area of a fixed width (0: the stretching title scroller).
    void AddItem(QWidget* item, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutItems();

    struct Item {
        QWidget* widget;
        int width;  // 0 = the title scroller
    };
    std::vector<Item> items_;
};
