#include "shell/LumProgram.h"

#include "settings/LumInterfaceLanguage.h"
#include "shell/LumApplication.h"
#include "shell/LumFatalError.h"
#include "shell/LumScreenshotHook.h"
#include "shell/TAA_About.h"
#include "shell/TAA_Splash.h"
#include "view/LumLibraryLauncher.h"
#include "view/TAA_Main.h"

int RunLumiscriptorium(int argc, char** argv)
{
    LumApplication app(argc, argv);
    // The window system names the program by this; the task bar shows the
    // main window's title.
    QCoreApplication::setApplicationName(QStringLiteral("lumiscriptorium"));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumiscriptorium"));
    LumFatalError::InstallTerminateHandler();
    try {
        auto splash = std::make_unique<TAA_Splash>();
        splash->ShowNow();
        LumFatalError::SetReporting(true);
        TAA_Main::Setup setup;
        setup.codePageProgress = [&splash](int codePage) { splash->SetCodePage(codePage); };
        TAA_Main main(setup);
        LumLibraryLauncher library(main);
        TAA_About about(LumInterfaceLanguage::Program(), &main);
        main.OnShowAbout = [&about] { about.exec(); };
        LumScreenshotHook screenshot(main);
        splash->hide();
        splash.reset();
        main.show();
        return app.exec();
    } catch (...) {
        LumFatalError::Handle(nullptr, LumFatalError::CurrentExceptionMessage());
    }
    return 0;
}
