/*
 * Replaces Qt's tool tips for the whole application once Install puts the event filter on it. The
 * filter catches each tool tip request, and ShowHint places this one window with the widget's
 * hint. A single-shot timer hides it, or the next leave, press, key, wheel or deactivation seen
 * anywhere does.
 */
#include "view/TLumHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// Where a hint appears relative to the pointer.
const QPoint kPointerOffset(2, 20);

}  // namespace

TLumHintWindow::TLumHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HintWindow"));
    // Shown without taking focus and letting mouse events through, so the widget under the pointer
    // keeps its keys and clicks.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void TLumHintWindow::Install()
{
    qApp->installEventFilter(this);
}

QSize TLumHintWindow::CalcHintSize(const QFontMetrics& metrics, const QString& text)
{
    const QSize extent = metrics.size(Qt::TextSingleLine, text);
    // A text measuring 100 by 15 gives a 116 by 25 window.
    return QSize(extent.width() + kExtraWidth, extent.height() + kExtraHeight);
}

void TLumHintWindow::ShowHint(const QString& text, const QPoint& globalPos)
{
    text_ = text;
    QSize size = CalcHintSize(fontMetrics(), text);
    QPoint pos = globalPos + kPointerOffset;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // Kept on the screen horizontally, but never left of it, even for a hint wider than the
        // area: pointer x 1850 on a 1920-wide area with a 200-wide hint gives 1852, clamped to
        // 1720.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        // A hint that would run off the bottom goes above the pointer instead: pointer y 1070,
        // height 25 and bottom edge 1080 give y 1043.
        if (pos.y() + size.height() > area.bottom() + 1)
            pos.setY(globalPos.y() - size.height() - 2);
    }
    setGeometry(QRect(pos, size));
    show();
    raise();
    update();
    // Restarting the timer gives each new hint the full pause.
    hideTimer_->start(kHidePauseMs);
}

bool TLumHintWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget == this)
            break;
        const QString hint = widget->toolTip();
        if (hint.isEmpty())
            hide();
        else
            ShowHint(hint, static_cast<QHelpEvent*>(event)->globalPos());
        // Consumed, so Qt shows no tool tip of its own; an empty hint hides the previous one.
        return true;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        if (isVisible() && watched != this)
            hide();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TLumHintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRect frame = rect().adjusted(kInset, kInset, -kInset, -kInset);
    // A sunken frame: shadow on the top and left, highlight on the bottom
    // and right.
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
    const QRect inner = frame.adjusted(1, 1, -1, -1);
    p.fillRect(inner, InsideColour());
    p.setPen(Qt::black);
    p.drawText(QPoint(inner.left() + kTextLeft, inner.top() + kTextTop + fontMetrics().ascent()), text_);
}
