/*
 * The startup window: the logo with a progress bar that the main window's construction drives
 * through SetCodePage. No event loop runs yet, so ShowNow and SetCodePage repaint synchronously
 * and then let the window system process its events, leaving out user input.
 */
#include "shell/TAA_Splash.h"

#include "shell/LumLogo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kFirstCodePage = 16;
constexpr int kCodePageSpan = 65519;

}  // namespace

TAA_Splash::TAA_Splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AA_Splash"));
    setFixedSize(kWidth, kHeight);
    // The paint covers every pixel, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    logo_ = LumLogo::Logo(devicePixelRatioF());
}

int TAA_Splash::ProgressFor(int codePage, int barWidth)
{
    // Code page 16 gives 0. With a bar width of 240, code page 32775 gives 32759 x 240 / 65519,
    // which is 119. Values below 16 come out negative.
    return int(int64_t(codePage - kFirstCodePage) * barWidth / kCodePageSpan);
}

void TAA_Splash::ShowNow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    repaint();
    // Nothing else runs yet: let the window system put it on the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAA_Splash::SetCodePage(int codePage)
{
    const int v = ProgressFor(codePage, BarRect().width());
    // Skips the repaint when the filled width has not changed by a whole pixel.
    if (v == progress_)
        return;
    progress_ = v;
    if (isVisible()) {
        repaint(BarRect());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TAA_Splash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), logo_);
    const QRect bar = BarRect();
    // Clears the full-width strip behind the bar.
    p.fillRect(0, bar.top(), kWidth, bar.height(), QColor(0x0B, 0x24, 0x2C));
    const int w = bar.width();
    const int v = progress_;
    // The part not yet filled starts at the fill's end; negative progress is treated as 0.
    p.fillRect(QRect(bar.left() + std::max(v, 0), bar.top(), w - std::max(v, 0), bar.height()),
        palette().color(QPalette::Button));
    // Widths above the bar width are cut to the bar.
    p.fillRect(QRect(bar.left(), bar.top(), std::min(w, v), bar.height()), Qt::black);
}
