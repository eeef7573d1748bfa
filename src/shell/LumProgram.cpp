/*
 * Runs the whole process. It first answers --help, --version and usage errors without creating the
 * application object. Then it sets up the application's names and icon, resolves the start files,
 * and claims the single-instance guard, which may hand the files to a running instance or refuse.
 * The windows and helpers are then built in a fixed order: splash, main window, library launcher,
 * about box, screenshot hook, orderly close and signal watch. The event loop runs after that, and
 * the locals are destroyed in reverse order, so each helper goes before what it refers to.
 */
#include "shell/LumProgram.h"

#include "platform/DataFolder.h"
#include "settings/LumInterfaceLanguage.h"
#include "shell/LumApplication.h"
#include "shell/LumCommandLine.h"
#include "shell/LumFatalError.h"
#include "shell/LumInstanceGuard.h"
#include "shell/LumOrderlyClose.h"
#include "shell/LumScreenshotHook.h"
#include "shell/LumSignalWatch.h"
#include "shell/LumStartFiles.h"
#include "shell/TAA_About.h"
#include "shell/TAA_Splash.h"
#include "view/LumLibraryLauncher.h"
#include "view/TAA_Main.h"

#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <optional>

namespace {

// --help, --version and a usage error are answered before Qt starts, so
// they work without a display. Returns the exit status, or nothing when
// the program is to run.
std::optional<int> AnswerWithoutWindows(const LumCommandLine& line)
{
    switch (line.Requested()) {
    case LumCommandLine::Action::Help:
        std::fputs(LumCommandLine::UsageText().c_str(), stdout);
        return 0;
    case LumCommandLine::Action::Version:
        std::fputs(LumCommandLine::VersionText().c_str(), stdout);
        return 0;
    case LumCommandLine::Action::UsageError:
        std::fprintf(stderr, "lumiscriptorium: %s\n", line.Problem().c_str());
        return LumCommandLine::kUsageErrorStatus;
    case LumCommandLine::Action::Run:
        break;
    }
    // Reached only for Action::Run.
    return std::nullopt;
}

// Qt's arguments in the argc/argv form its application object keeps
// pointers into for the whole run.
struct QtArguments {
    // The pointers point into the strings' own buffers, so strings must not be resized afterwards.
    // The trailing null follows the argv convention and is not counted in argc.
    explicit QtArguments(const std::vector<std::string>& arguments) : strings(arguments)
    {
        for (std::string& s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
        argc = int(strings.size());
    }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    int argc = 0;
};

void Report(const QStringList& lines)
{
    for (const QString& line : lines)
        std::fprintf(stderr, "lumiscriptorium: %s\n", line.toLocal8Bit().constData());
}

std::vector<std::u16string> WidePaths(const QStringList& files)
{
    std::vector<std::u16string> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdU16String());
    return paths;
}

}  // namespace

// The application icon: the theme's when the program is installed, else
// the same pictures compiled in.
static QIcon ApplicationIcon()
{
    // Makes the compiled-in icons resource available under :/icons before its files are added.
    Q_INIT_RESOURCE(icons);
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/lumiscriptorium-%1.png").arg(size));
    // The theme's icon is used when the theme has one by that name; otherwise the built-in set is
    // returned.
    return QIcon::fromTheme(QStringLiteral("lumiscriptorium"), builtIn);
}

int RunLumiscriptorium(int argc, char** argv)
{
    const LumCommandLine line = LumCommandLine::Parse(argc, argv);
    if (const std::optional<int> status = AnswerWithoutWindows(line))
        return *status;
    QtArguments qt(line.QtArguments());
    // qt is declared before app, so the argc and argv the application keeps outlive it.
    LumApplication app(qt.argc, qt.pointers.data());
    // The window system names the program by this; the task bar shows the
    // main window's title.
    QCoreApplication::setApplicationName(QStringLiteral("lumiscriptorium"));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumiscriptorium"));
    QApplication::setWindowIcon(ApplicationIcon());
    LumFatalError::InstallTerminateHandler();

    const LumStartFiles start = LumStartFiles::Resolve(line.Files(), QDir::currentPath());
    Report(start.problems);
    // Files were named and none can be read: nothing to start for.
    if (start.files.isEmpty() && !start.problems.isEmpty())
        return 1;
    LumInstanceGuard instance(QString::fromStdU16String(DataFolder()));
    // HandedOver means another running instance took the files, so this one ends successfully.
    // Refused is reported on stderr and in a message box, and then the program exits with status
    // 1.
    switch (instance.Claim(start.files)) {
    case LumInstanceGuard::Outcome::HandedOver:
        return 0;
    case LumInstanceGuard::Outcome::Refused: {
        const LumInstanceGuard::Refusal refusal = instance.RefusalMessage();
        Report({refusal.text});
        QMessageBox box(QMessageBox::Critical, TAA_Main::ApplicationTitle(), refusal.text, QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(refusal.ok);
        box.exec();
        return 1;
    }
    case LumInstanceGuard::Outcome::Run:
        break;
    }
    if (!instance.LockProblem().empty())
        Report({QString::fromStdString(instance.LockProblem())
            + QStringLiteral("; running without the data folder's lock")});
    if (!instance.Channel().Listening())
        Report(
            {QStringLiteral("later starts cannot hand their files to this one: ") + instance.Channel().ListenError()});

    try {
        // Held by pointer so it can be destroyed before the main window shows, while the other
        // locals live on.
        auto splash = std::make_unique<TAA_Splash>();
        splash->ShowNow();
        LumFatalError::SetReporting(true);
        TAA_Main::Setup setup;
        // Forwards the code-page progress to the splash bar while the main window is being built.
        setup.codePageProgress = [&splash](int codePage) { splash->SetCodePage(codePage); };
        TAA_Main main(setup);
        LumLibraryLauncher library(main);
        library.OpenFiles(WidePaths(start.files));
        // Files handed over by later starts open through the same launcher as the start files.
        instance.Channel().OnFiles = [&library](const QStringList& files) { library.OpenFiles(WidePaths(files)); };
        TAA_About about(LumInterfaceLanguage::Program(), &main);
        main.OnShowAbout = [&about] { about.exec(); };
        LumScreenshotHook screenshot(main);
        LumOrderlyClose orderlyClose(main);
        // The signal watch is built after the orderly close, so it is destroyed first and no
        // signal reaches a destroyed close.
        LumSignalWatch signalWatch([&orderlyClose](int) { orderlyClose.Request(); });
        splash->hide();
        splash.reset();
        main.show();
        const int status = app.exec();
        // Cleared before library is destroyed, because instance outlives library.
        instance.Channel().OnFiles = nullptr;
        return status;
    } catch (...) {
        LumFatalError::Handle(nullptr, LumFatalError::CurrentExceptionMessage());
    }
    // Reached only when Handle returns.
    return 0;
}
