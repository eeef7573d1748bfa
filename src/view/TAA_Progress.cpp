#include "view/TAA_Progress.h"

#include "settings/LumInterfaceLanguage.h"
#include "view/LumScreenFit.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>
#include <string>

TAA_Progress::TAA_Progress(LumInterfaceLanguage& language, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      language_(language)
{
    setObjectName(QStringLiteral("AA_Progress"));
    setFixedSize(kClientWidth, kClientHeight);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar->setGeometry(kBarLeft, kBarTop, kBarWidth, kBarHeight);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMinimum(0);
    ProgressBar->setMaximum(1);
    // The window never takes the focus from the window the operation runs
    // for.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void TAA_Progress::Place()
{
    const QWidget* anchor = centreOn_ != nullptr ? centreOn_ : parentWidget();
    QRect around;
    if (anchor != nullptr && anchor->isVisible())
        around = anchor->window()->geometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    if (around.isEmpty())
        return;
    // Integer halving rounds toward minus infinity, as the window is
    // centred even over a window smaller than itself.
    const auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    const QRect centred(around.left() + half(around.width() - width()), around.top() + half(around.height() - height()),
        width(), height());
    const QRect available = LumScreenFit::AvailableArea(anchor != nullptr ? *anchor->window() : *this);
    setGeometry(available.isEmpty() ? centred : LumScreenFit::KeepInside(centred, LumScreenFit::FrameOf(*this), available));
}

void TAA_Progress::Show(int64_t maximum, std::string_view captionKey)
{
    Place();
    caption_ = QString::fromStdU16String(language_.LookupText("TAA_Main", captionKey));
    setWindowTitle(caption_);
    // A maximum beyond the bar's range is scaled down by a power of two,
    // so that a source of several gigabytes still fills the bar in order
    // rather than wrapping into a negative maximum.
    maximum_ = std::max<int64_t>(maximum, 0);
    shift_ = 0;
    while ((maximum_ >> shift_) > kBarSteps)
        ++shift_;
    ProgressBar->setValue(0);
    // A zero maximum shows an empty bar (a zero range would make the bar
    // an animated busy indicator).
    ProgressBar->setMaximum(std::max(1, int(maximum_ >> shift_)));
    sincePump_.start();
    show();
    raise();
    repaint();
    ProgressBar->repaint();
}

void TAA_Progress::SetPosition(int64_t position)
{
    const int64_t clamped = std::clamp<int64_t>(position, 0, maximum_);
    ProgressBar->setValue(int(clamped >> shift_));
    ProgressBar->repaint();
    if (pump_ && sincePump_.elapsed() >= kPumpIntervalMs) {
        sincePump_.restart();
        pump_();
    }
}

void TAA_Progress::Hide()
{
    hide();
}

int TAA_Progress::BarValue() const
{
    return ProgressBar->value();
}

int TAA_Progress::BarMaximum() const
{
    return ProgressBar->maximum();
}
