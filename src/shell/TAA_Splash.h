#pragma once
// The splash window: the logo and, below it, a bar that fills from left to
// right while the main window asks the system about the code pages 16 to
// 65535. It stands on the screen while the windows are created and is
// destroyed before the event loop starts.
#include <QWidget>

class TAA_Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 264;
    static constexpr int kHeight = 144;
    static constexpr QRect BarRect() { return QRect(4, 136, 256, 8); }

    TAA_Splash();

    // Shows the window centred on the screen and paints it at once.
    void ShowNow();
    // The bar for the code page being scanned: v = (codePage - 16) x w div
    // 65519; the bar is repainted only when v changes.
    void SetCodePage(int codePage);
    int Progress() const { return progress_; }
    static int ProgressFor(int codePage, int barWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage logo_;
    int progress_ = 0;
};
