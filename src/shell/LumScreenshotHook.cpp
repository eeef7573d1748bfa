/*
 * Takes scripted screenshots when LUM_SCREENSHOT names a file; otherwise the constructor returns
 * and nothing happens. The constructor starts a single-shot timer that calls ApplySettings.
 * ApplySettings changes the main window's state and starts a second timer that calls TakeShot,
 * which saves the picture and closes the main window. Both timers have this object as context, so
 * they do not fire once it is destroyed.
 */
#include "shell/LumScreenshotHook.h"

#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "view/LumReadingView.h"
#include "view/TAA_Main.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kDefaultDelayMs = 3000;
// Time for the changed settings to be laid out and painted.
constexpr int kSettleMs = 1500;

// An unset or non-numeric variable gives the fallback, while an explicit 0 gives 0.
int EnvNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

}  // namespace

LumScreenshotHook::LumScreenshotHook(TAA_Main& main) : main_(main)
{
    path_ = qEnvironmentVariable("LUM_SCREENSHOT");
    if (path_.isEmpty())
        return;
    QTimer::singleShot(EnvNumber("LUM_SCREENSHOT_DELAY_MS", kDefaultDelayMs), this, [this] { ApplySettings(); });
}

void LumScreenshotHook::ApplySettings()
{
    LumOptions& options = main_.Options();
    const QString book = qEnvironmentVariable("LUM_SCREENSHOT_BOOK");
    // The name is appended directly to the books folder path.
    if (!book.isEmpty() && !main_.OpenBook(BooksFolder() + book.toStdU16String()))
        std::fprintf(stderr, "screenshot: cannot open %s\n", qPrintable(book));
    const int profile = EnvNumber("LUM_SCREENSHOT_PROFILE", 0);
    if (profile > 0) {
        if (LumOpt* found = main_.Configuration().Profiles().Find(uint32_t(profile)))
            main_.Configuration().Profiles().Apply(*found, options);
        else
            std::fprintf(stderr, "screenshot: there is no profile %d\n", profile);
    }
    if (EnvNumber("LUM_SCREENSHOT_TELEPROMPTER", 0) != 0)
        options.SetTeleprompter(true);
    // The panel, auto scroll and full screen are toggled only when off, so an already-active state
    // is left as it is.
    if (EnvNumber("LUM_SCREENSHOT_OPTIONS", 0) != 0 && !main_.OptionsPanelOpen())
        main_.ToggleOptionsPanel();
    if (EnvNumber("LUM_SCREENSHOT_AUTOSCROLL", 0) != 0 && !main_.Reading().AutoScrollOn())
        main_.Reading().ToggleAutoScroll();
    if (EnvNumber("LUM_SCREENSHOT_FULLSCREEN", 0) != 0 && !main_.isFullScreen())
        main_.FullScreenClick();
    // Zero or a negative count pages down no times.
    for (int i = EnvNumber("LUM_SCREENSHOT_PAGEDOWNS", 0); i > 0; --i)
        main_.Reading().PageDown();
    QTimer::singleShot(kSettleMs, this, [this] { TakeShot(); });
}

void LumScreenshotHook::TakeShot()
{
    // What the display shows, where the platform can read it back; else the
    // window drawn into a picture.
    QPixmap shot;
    if (QScreen* screen = main_.screen())
        shot = screen->grabWindow(0, main_.x(), main_.y(), main_.width(), main_.height());
    if (shot.isNull())
        shot = main_.grab();
    if (!shot.save(path_))
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(path_));
    // Closes the main window the ordinary way, as any user close would.
    main_.close();
}
