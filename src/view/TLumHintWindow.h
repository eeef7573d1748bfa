#pragma once
// The program's hint window. Installed once on the application, it takes
// over every tool tip request: the hint of the widget under the pointer is
// shown in a small frameless window painted black, with a sunken
// one-pixel frame inset by 2 pixels, a pale green-grey inside and the text
// 5 pixels from the left and 2 from the top of the inner area. Its size is
// the text extent plus 16 pixels in width and 10 in height.
#include <QWidget>

class QTimer;

class TLumHintWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExtraWidth = 16;
    static constexpr int kExtraHeight = 10;
    static constexpr int kInset = 2;
    static constexpr int kTextLeft = 5;
    static constexpr int kTextTop = 2;
    // A hint hides by itself after this long.
    static constexpr int kHidePauseMs = 2500;
    static QColor InsideColour() { return QColor(0xBB, 0xCD, 0xB4); }

    TLumHintWindow();

    // Makes this window the hint window of the whole application.
    void Install();

    void ShowHint(const QString& text, const QPoint& globalPos);
    QString Text() const { return text_; }
    // The window size for a text.
    static QSize CalcHintSize(const QFontMetrics& metrics, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QTimer* hideTimer_ = nullptr;
};
