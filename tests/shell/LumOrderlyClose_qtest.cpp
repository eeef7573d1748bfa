// Ending the program when nobody is at the window: SIGTERM, SIGINT and
// SIGHUP run the main window's ordinary close (the reading loop ends, the
// book's state and Global.cfg are written), also while modal windows are
// open above the loop; and exit(), which Qt calls when the display
// connection breaks, saves through the exit handler without a window.
#include "books/BookTestSupport.h"
#include "books/LumBookFile.h"
#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "shell/LumOrderlyClose.h"
#include "shell/LumSignalWatch.h"
#include "support/TestSupport.h"
#include "view/LumReadingLoop.h"
#include "view/LumReadingView.h"
#include "view/TAA_Main.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kRunTimeoutMs = 20000;

std::u16string LongText()
{
    std::u16string text;
    for (int i = 0; i < 300; ++i)
        text += u"Paragraph of the test book, long enough to wrap once or twice on a narrow window.\r\n";
    return text;
}

// What the next start would find: the last book and its stored position.
struct Saved {
    bool configuration = false;
    std::u16string lastBook;
    int32_t position = -1;
};

Saved ReadSaved(const std::u16string& bookName)
{
    Saved saved;
    LumOptions options;
    LumConfiguration stored(options, LumInterfaceLanguage::Program());
    saved.configuration = stored.Load() == ConfigurationLoad::Loaded;
    saved.lastBook = stored.lastBook;
    LumBookFile book;
    if (book.Open(BooksFolder() + bookName, nullptr, LumBookAccess::ReadOnly) == LumBookOpenResult::Opened)
        saved.position = book.StoredPosition();
    return saved;
}

// Waits for a child for at most ten seconds; kills it when it hangs.
bool WaitForChild(pid_t child)
{
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return true;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

}  // namespace

class LumOrderlyCloseTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> home_;
    const std::u16string bookName_ = u"signal.book";

    bool MakeBook()
    {
        std::filesystem::create_directories(home_->Path() / "Books");
        return WriteTextBook(LongText(), BooksFolder() + bookName_) == LumWriteResult::Written;
    }

    // The program's own wiring: the close, the watch that requests it.
    struct Program {
        TAA_Main main;
        LumOrderlyClose close{main};
        LumSignalWatch watch{[this](int) { close.Request(); }};
    };

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        SetDataFolderOverride(home_->Wide() + u"/");
    }

    void cleanup()
    {
        SetDataFolderOverride(u"");
        home_.reset();
    }

    void signalEndsTheReadingLoopAndSaves_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void signalEndsTheReadingLoopAndSaves()
    {
        QFETCH(int, signal);
        QVERIFY(MakeBook());
        int32_t shown = -1;
        bool loopRan = false;
        {
            Program program;
            QVERIFY(program.watch.Installed());
            QTimer::singleShot(300, &program.main, [&] {
                QVERIFY(program.main.OpenBook(BooksFolder() + bookName_));
                program.main.Reading().GoToPercent(40);
                shown = program.main.Reading().View().StoredReadingPosition().first;
                loopRan = program.main.Reading().Loop().Running();
                ::kill(::getpid(), signal);
            });
            program.main.show();
            QVERIFY(QTest::qWaitFor([&] { return program.main.Closed(); }, kRunTimeoutMs));
            QVERIFY(!program.main.isVisible());
            QVERIFY(!program.main.Reading().Loop().Running());
        }
        QVERIFY(loopRan);
        const Saved saved = ReadSaved(bookName_);
        QVERIFY(saved.configuration);
        QVERIFY(saved.lastBook == bookName_);
        QCOMPARE(saved.position, shown);
    }

    void signalCancelsTheModalWindowsAboveTheLoop()
    {
        QVERIFY(MakeBook());
        int32_t shown = -1;
        int32_t storedWhileDialogUp = -2;
        int dialogResult = -1;
        int boxResult = -1;
        {
            Program program;
            QTimer::singleShot(300, &program.main, [&] {
                QVERIFY(program.main.OpenBook(BooksFolder() + bookName_));
                program.main.Reading().GoToPercent(60);
                shown = program.main.Reading().View().StoredReadingPosition().first;
                QDialog dialog(&program.main);
                QTimer::singleShot(100, &dialog, [&] {
                    // The dialog's opening saved what was read before it.
                    storedWhileDialogUp = ReadSaved(bookName_).position;
                    QTimer::singleShot(100, [] { ::kill(::getpid(), SIGTERM); });
                    QMessageBox box(QMessageBox::Question, QStringLiteral("Sure?"), QStringLiteral("Sure?"),
                        QMessageBox::Yes | QMessageBox::No, &dialog);
                    boxResult = box.exec();
                });
                dialogResult = dialog.exec();
            });
            program.main.show();
            QVERIFY(QTest::qWaitFor([&] { return program.main.Closed(); }, kRunTimeoutMs));
        }
        QCOMPARE(storedWhileDialogUp, shown);
        QCOMPARE(dialogResult, int(QDialog::Rejected));
        QVERIFY(boxResult != QMessageBox::Yes);
        const Saved saved = ReadSaved(bookName_);
        QVERIFY(saved.lastBook == bookName_);
        QCOMPARE(saved.position, shown);
    }

    // Qt ends the process with exit() when the X11 or Wayland connection
    // breaks; a child process takes that way out in the middle of reading.
    void exitWithoutTheDisplaySavesTheStateAndTheConfiguration()
    {
        QVERIFY(MakeBook());
        const int32_t before = ReadSaved(bookName_).position;
        int32_t shown = -1;
        Saved afterChild;
        bool childEnded = false;
        {
            Program program;
            QTimer::singleShot(300, &program.main, [&] {
                QVERIFY(program.main.OpenBook(BooksFolder() + bookName_));
                program.main.Reading().GoToPercent(70);
                shown = program.main.Reading().View().StoredReadingPosition().first;
                const pid_t child = ::fork();
                if (child == 0) {
#if defined(__SANITIZE_ADDRESS__)
                    // The parent's other threads are not in the child; what
                    // only they refer to is no leak.
                    __lsan_disable();
#endif
                    std::exit(1);
                }
                childEnded = WaitForChild(child);
                afterChild = ReadSaved(bookName_);
                program.main.close();
            });
            program.main.show();
            QVERIFY(QTest::qWaitFor([&] { return program.main.Closed(); }, kRunTimeoutMs));
        }
        QVERIFY(childEnded);
        QVERIFY(shown != before);
        QVERIFY(afterChild.configuration);
        QVERIFY(afterChild.lastBook == bookName_);
        QCOMPARE(afterChild.position, shown);
    }

    void exitHandlerDoesNothingOnceClosed()
    {
        QVERIFY(MakeBook());
        Program program;
        QTimer::singleShot(300, &program.main, [&] {
            QVERIFY(program.main.OpenBook(BooksFolder() + bookName_));
            program.main.close();
        });
        program.main.show();
        QVERIFY(QTest::qWaitFor([&] { return program.main.Closed(); }, kRunTimeoutMs));
        const std::filesystem::path config = home_->Path() / "Global.cfg";
        QVERIFY(std::filesystem::exists(config));
        std::filesystem::remove(config);
        program.close.SaveWithoutDisplay();
        QVERIFY(!std::filesystem::exists(config));
    }
};

QTEST_MAIN(LumOrderlyCloseTest)
#include "LumOrderlyClose_qtest.moc"
