#pragma once
// The progress window: a small always-on-top window with one bar and the
// operation's caption in its title, shown while a long operation runs on
// the interface thread (an import, a heading detection, loading and saving
// the library). Operations reach it through LumProgress, which shows it on
// construction and hides it on destruction.
//
// The operation does not return to the event loop while it runs, so Show
// and SetPosition repaint at once. Between repaints the window can let the
// event loop run briefly (SetEventPump) so that the Escape key of an
// import run is seen; the owner of the pump decides which events get
// through.
#include "books/LumProgressSink.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class LumInterfaceLanguage;
class QProgressBar;

class TAA_Progress : public QWidget, public LumProgressSink {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 270;
    static constexpr int kClientHeight = 31;
    static constexpr int kBarLeft = 8;
    static constexpr int kBarTop = 8;
    static constexpr int kBarWidth = 256;
    static constexpr int kBarHeight = 16;
    // The bar has this many steps at most; larger maxima are scaled down.
    static constexpr int64_t kBarSteps = 1 << 30;
    // The pump runs at most this often while the bar moves.
    static constexpr int kPumpIntervalMs = 50;

    // The caption keys are looked up in the main window's text table.
    explicit TAA_Progress(LumInterfaceLanguage& language, QWidget* parent = nullptr);

    // The window the progress window is centred over (the main window).
    void SetCentreOn(QWidget* window) { centreOn_ = window; }
    void SetEventPump(std::function<void()> pump) { pump_ = std::move(pump); }

    void Show(int64_t maximum, std::string_view captionKey) override;
    void SetPosition(int64_t position) override;
    void Hide() override;

    QProgressBar* ProgressBar = nullptr;
    const QString& Caption() const { return caption_; }
    // The bar's position and maximum as shown (after scaling).
    int BarValue() const;
    int BarMaximum() const;

private:
    void Place();

    LumInterfaceLanguage& language_;
    QWidget* centreOn_ = nullptr;
    std::function<void()> pump_;
    QElapsedTimer sincePump_;
    QString caption_;
    int64_t maximum_ = 0;
    int shift_ = 0;
};
