#include "shell/LumOrderlyClose.h"

#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "storage/IoFailure.h"
#include "storage/LumCrypt.h"
#include "view/LumReadingView.h"
#include "view/TAA_Main.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The close whose exit handler is armed; null outside the program's run.
LumOrderlyClose* armed = nullptr;
// More nested modal windows than this are not cancelled in one step; the
// next step goes on.
constexpr int kMaxModalPerStep = 16;

void SaveAtExit()
{
    if (armed != nullptr)
        armed->SaveWithoutDisplay();
}

// Exit handlers and the destructors of static objects run in the reverse
// order of their registration, so a table that the saving code builds on
// its first use (the option records, the digest tables) would already be
// gone when a handler registered before it runs. The save path is walked
// once, on scratch objects, before the handler is registered.
void BuildWhatSavingUses()
{
    LumOptions options;
    LumConfiguration scratch(options, LumInterfaceLanguage::Program());
    scratch.SetSavingAllowed(true);
    (void)scratch.BuildImage();
    LumCrypt digest;
    digest.BuildTable(RecordSeed);
    digest.BuildTable(TextSeed);
}

void ReportToStandardError(const QString& caption, const QString& text)
{
    std::fprintf(stderr, "lumiscriptorium: %s: %s\n", qPrintable(caption), qPrintable(text));
}

}  // namespace

LumOrderlyClose::LumOrderlyClose(TAA_Main& main) : main_(main)
{
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { Step(); });
    static std::once_flag registered;
    std::call_once(registered, [] {
        BuildWhatSavingUses();
        std::atexit(SaveAtExit);
    });
    armed = this;
}

LumOrderlyClose::~LumOrderlyClose()
{
    if (armed == this)
        armed = nullptr;
}

void LumOrderlyClose::Request()
{
    if (requested_)
        return;
    requested_ = true;
    main_.OnMessage = ReportToStandardError;
    Step();
    retry_.start();
}

void LumOrderlyClose::Step()
{
    if (main_.Closed()) {
        retry_.stop();
        // A window that was never shown does not end the event loop by
        // closing.
        QCoreApplication::quit();
        return;
    }
    // Innermost first: each cancelled window returns control to the one
    // below it, and finally to the reading loop.
    for (int i = 0; i < kMaxModalPerStep; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == &main_)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    main_.close();
}

void LumOrderlyClose::SaveWithoutDisplay()
{
    if (main_.Closed() || QCoreApplication::instance() == nullptr
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    LumReadingView& reading = main_.Reading();
    try {
        if (reading.BookShown())
            reading.SaveBookState();
    } catch (const IoFailure& failure) {
        std::fprintf(stderr, "lumiscriptorium: the reading state could not be saved: %s\n", failure.what());
    }
    // The library would show its progress window while it writes the
    // catalogue; without a display the catalogue saved before is kept.
    main_.Configuration().SetCatalogueWriter(nullptr);
    try {
        main_.SaveConfiguration();
    } catch (const IoFailure& failure) {
        std::fprintf(stderr, "lumiscriptorium: the settings could not be saved: %s\n", failure.what());
    }
}
