// The main window as a whole on the offscreen platform: when the
// configuration is written (only after a first showing), what a close
// saves and the next start restores, the alarm of the 200 ms timer, the
// popup menu's key texts from the shortcut table, the gauge's position and
// the hand-over to the library window, and where leaving the full screen
// of a first start puts the window.
#include "books/BookTestSupport.h"
#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"
#include "view/LumGaugeTexts.h"
#include "view/LumHelpGuide.h"
#include "view/LumLibraryLauncher.h"
#include "view/LumReadingView.h"
#include "view/TAA_Percent.h"
#include "view/TAA_Main.h"
#include "view/TLumPopupMenu.h"
#include "view/TLumScroll.h"
#include "view/TLumToolBar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <functional>

namespace {

// This bounds each ShowRunAndClose wait. Past it, qWaitFor gives up and the calling QVERIFY fails
// instead of the test hanging on an open window.
constexpr int kRunTimeoutMs = 20000;

// A book of a few hundred paragraphs, so that it is many screens long.
std::u16string LongText()
{
    std::u16string text;
    for (int i = 0; i < 400; ++i) {
        // The lines are ASCII, so appending their chars one by one to a UTF-16 string keeps them
        // unchanged. Each ends with CR LF, giving 400 paragraphs.
        const std::string line = "Paragraph " + std::to_string(i) +
                                 " of the test book, long enough to wrap once or twice on a narrow window.\r\n";
        text.append(line.begin(), line.end());
    }
    return text;
}

}  // namespace

class TAA_MainTest : public QObject {
    Q_OBJECT

private:
    // The folder is made afresh in init and dropped in cleanup, so every test starts with an empty
    // data folder and no configuration.
    std::unique_ptr<TempDir> home_;

    // Returns the configuration file inside the data folder that init points the program at.
    std::filesystem::path ConfigFile() const { return home_->Path() / "Global.cfg"; }

    // Shows the window, lets the start-up reach the reading loop, runs
    // `whileShown` inside it and closes the window the way the user would.
    static bool ShowRunAndClose(TAA_Main& main, const std::function<void()>& whileShown)
    {
        // ran is set before close, so the wait below can tell a finished run from a window that
        // never came up or was closed early.
        bool ran = false;
        // The 300 ms delay lets the start-up run, loading the configuration and any last book,
        // before whileShown looks at the window. The timer is tied to main, so it cannot fire
        // after main is gone.
        QTimer::singleShot(300, &main, [&] {
            if (whileShown)
                whileShown();
            ran = true;
            main.close();
        });
        main.show();
        // qWaitFor keeps the event loop running, which the timer, the start-up and the close all
        // need. It returns false on timeout.
        return QTest::qWaitFor([&] { return ran && !main.isVisible(); }, kRunTimeoutMs);
    }

    // Writes a book into the data folder's Books folder; returns its file name.
    std::u16string MakeBook() const
    {
        // WriteTextBook is given BooksFolder() plus the name, so the Books folder is created
        // first. An empty result tells the caller the write failed.
        std::filesystem::create_directories(home_->Path() / "Books");
        const std::u16string name = u"test.lum";
        if (WriteTextBook(LongText(), BooksFolder() + name) != LumWriteResult::Written)
            return {};
        return name;
    }

public slots:
    // Stands in for the desktop's opener.
    void CatchUrl(const QUrl& url) { caught_ << url; }

private:
    // Holds the URLs that the desktop opener would have received, filled by CatchUrl once it is
    // registered as the file handler.
    QList<QUrl> caught_;

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        // Before each test, the program's data folder is pointed at the fresh temporary folder, so
        // configurations and books never touch the real one.
        SetDataFolderOverride(home_->Wide() + u"/");
    }

    void cleanup()
    {
        // The override is cleared before the folder is deleted, so nothing is left pointing at a
        // removed path.
        SetDataFolderOverride(u"");
        home_.reset();
    }

    void configurationNotWrittenWhenNeverShown()
    {
        {
            // The inner scopes destroy the window before the checks, so anything written on
            // destruction is already on disk.
            TAA_Main main;
            main.close();
        }
        QVERIFY(!std::filesystem::exists(ConfigFile()));

        // An existing configuration is left exactly as it was.
        WriteAllBytes(ConfigFile(), {1, 2, 3, 4});
        {
            TAA_Main main;
            main.close();
        }
        // The four bytes come back unchanged: a window that was never shown does not write over
        // the file, whatever it holds.
        QCOMPARE(ReadAllBytes(ConfigFile()), (std::vector<uint8_t>{1, 2, 3, 4}));
    }

    void firstStartLeavesFullScreenForTheCentre_data()
    {
        QTest::addColumn<bool>("library");
        QTest::newRow("reading window first") << false;
        QTest::newRow("library first") << true;
    }

    void firstStartLeavesFullScreenForTheCentre()
    {
        QFETCH(bool, library);
        TAA_Main main;
        // Without a last book the start-up shows the library; it is closed
        // as soon as it is up.
        std::unique_ptr<LumLibraryLauncher> launcher;
        // Polls every 10 ms and closes any visible modal window, the library among them, so the
        // start-up is not held up waiting for a user.
        QTimer closer;
        if (library) {
            launcher = std::make_unique<LumLibraryLauncher>(main);
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
                    modal->close();
            });
            closer.start(10);
        }
        bool wasFullScreen = false;
        QRect available;
        QRect screen;
        QRect left;
        QRect full;
        QRect leftAgain;
        // Three clicks leave full screen, enter it again and leave again. The second leaving must
        // land on the same rectangle as the first.
        QVERIFY(ShowRunAndClose(main, [&] {
            wasFullScreen = main.FullScreenMode();
            available = main.screen()->availableGeometry();
            screen = main.screen()->geometry();
            main.FullScreenClick();
            left = main.geometry();
            main.FullScreenClick();
            full = main.geometry();
            main.FullScreenClick();
            leftAgain = main.geometry();
        }));
        // Without a configuration the first window shows full screen.
        QVERIFY(wasFullScreen);
        // With no stored placement to return to, leaving full screen gives the minimum window
        // size, centred in the available area of the screen.
        QCOMPARE(left.size(), QSize(kMinimumWindowWidth, kMinimumWindowHeight));
        QCOMPARE(left.center(), available.center());
        // Full screen covers the whole screen geometry, not only the available area.
        QCOMPARE(full, screen);
        QCOMPARE(leftAgain, left);
    }

    void closeSavesPlacementAndNextStartRestoresIt()
    {
        {
            TAA_Main main;
            QVERIFY(ShowRunAndClose(main, [&] {
                // Without a configuration the first window shows full screen.
                QVERIFY(main.FullScreenMode());
                main.FullScreenClick();
                QVERIFY(!main.FullScreenMode());
                // The close must store this rectangle. Its size is checked in the configuration
                // and again in the next window.
                main.setGeometry(20, 30, 700, 600);
            }));
        }
        QVERIFY(std::filesystem::exists(ConfigFile()));
        LumOptions options;
        LumConfiguration stored(options, LumInterfaceLanguage::Program());
        QCOMPARE(stored.Load(), ConfigurationLoad::Loaded);
        QCOMPARE(stored.placement.mode, int32_t(WindowMode::Normal));
        QCOMPARE(stored.placement.width.value_or(0), 700);
        QCOMPARE(stored.placement.height.value_or(0), 600);
        // No book was opened, so none is remembered.
        QVERIFY(stored.lastBook.empty());

        // A new window on the same data folder reads the stored configuration at its start.
        TAA_Main again;
        QSize shownSize;
        bool fullScreen = true;
        QVERIFY(ShowRunAndClose(again, [&] {
            shownSize = again.size();
            fullScreen = again.FullScreenMode();
        }));
        QCOMPARE(shownSize, QSize(700, 600));
        QVERIFY(!fullScreen);
    }

    void lastBookReopensAtItsPosition()
    {
        const std::u16string name = MakeBook();
        QVERIFY(!name.empty());
        int permilleAtClose = -1;
        {
            TAA_Main main;
            QVERIFY(ShowRunAndClose(main, [&] {
                QVERIFY(main.OpenBook(BooksFolder() + name));
                // Only a band from 400 to 600 is asked of the position reached at 50%. The exact
                // permille is what the reopened window must match.
                main.Reading().GoToPercent(50);
                permilleAtClose = main.Reading().PositionPermille();
            }));
        }
        QVERIFY(permilleAtClose > 400 && permilleAtClose < 600);

        LumOptions options;
        LumConfiguration stored(options, LumInterfaceLanguage::Program());
        QCOMPARE(stored.Load(), ConfigurationLoad::Loaded);
        // lastBook holds the file name alone, test.lum, not the full path.
        QVERIFY(stored.lastBook == name);

        TAA_Main again;
        bool libraryAsked = false;
        // A hook call would mean the start-up fell back to the library instead of reopening the
        // book.
        again.OnOpenLibrary = [&] { libraryAsked = true; };
        bool shown = false;
        int permilleReopened = -1;
        QVERIFY(ShowRunAndClose(again, [&] {
            shown = again.Reading().BookShown();
            permilleReopened = again.Reading().PositionPermille();
        }));
        QVERIFY(shown);
        QVERIFY(!libraryAsked);
        // The reopened position must equal the one at close, to the permille.
        QCOMPARE(permilleReopened, permilleAtClose);
    }

    void missingLastBookAsksForTheLibraryAndIsForgotten()
    {
        const std::u16string name = MakeBook();
        QVERIFY(!name.empty());
        {
            TAA_Main main;
            QVERIFY(ShowRunAndClose(main, [&] { QVERIFY(main.OpenBook(BooksFolder() + name)); }));
        }
        // The book named in the configuration is now gone.
        std::filesystem::remove(home_->Path() / "Books" / "test.lum");

        int libraryAsked = 0;
        {
            TAA_Main again;
            again.OnOpenLibrary = [&] { ++libraryAsked; };
            // An empty step is allowed, since ShowRunAndClose skips it.
            QVERIFY(ShowRunAndClose(again, {}));
            QVERIFY(!again.Reading().BookShown());
        }
        // When the last book cannot be opened, the start-up asks for the library exactly once and
        // stores the configuration without that book.
        QCOMPARE(libraryAsked, 1);
        LumOptions options;
        LumConfiguration stored(options, LumInterfaceLanguage::Program());
        QCOMPARE(stored.Load(), ConfigurationLoad::Loaded);
        QVERIFY(stored.lastBook.empty());
    }

    void openTheBookButtonFollowsTheLibraryHook()
    {
        TAA_Main main;
        int calls = 0;
        QVERIFY(ShowRunAndClose(main, [&] {
            // Nothing is bound: the button cannot be pressed.
            QVERIFY(!main.ToolButtonOpenBook->isEnabled());
        }));
        TAA_Main bound;
        bound.OnOpenLibrary = [&] { ++calls; };
        QVERIFY(ShowRunAndClose(bound, [&] {
            // Having no last book, the start-up itself may call the hook, so only the click's own
            // call is counted.
            const int atStart = calls;
            QVERIFY(bound.ToolButtonOpenBook->isEnabled());
            bound.ToolButtonOpenBook->click();
            QCOMPARE(calls, atStart + 1);
        }));
    }

    void gaugePercentFollowsThePosition()
    {
        const std::u16string name = MakeBook();
        QVERIFY(!name.empty());
        TAA_Main main;
        // -1 means no book is open. Opening one sets 0, which Percent shows as 0.0%.
        QCOMPARE(main.GaugeState().permille, -1);
        QVERIFY(ShowRunAndClose(main, [&] {
            QVERIFY(main.OpenBook(BooksFolder() + name));
            QCOMPARE(main.GaugeState().permille, 0);
            QVERIFY(LumGaugeTexts::Percent(main.GaugeState().permille) == u"0.0%");
            main.Reading().GoToPercent(25);
            const int permille = main.GaugeState().permille;
            // 25% should give about 250 permille, and the band of 240 to 260 allows for where the
            // position lands.
            QVERIFY2(permille >= 240 && permille <= 260, qPrintable(QString::number(permille)));
        }));
    }

    // The text digest is checked beside the layout of the first frame: a
    // book whose text fails is refused with the "corrupted" message,
    // nothing of it is shown and the window's formatting and font width
    // stay as they were; the same book undamaged opens with the words of
    // its first screen drawn.
    void damagedTextIsRefusedUnshown()
    {
        const std::u16string name = MakeBook();
        QVERIFY(!name.empty());
        const std::filesystem::path file = home_->Path() / "Books" / "test.lum";
        const std::vector<uint8_t> good = ReadAllBytes(file);
        std::vector<uint8_t> damaged = good;
        // The 32-bit value at byte 20 is taken as the end of the text. Bit 0x20 is flipped in the
        // byte halfway between offset 40 and that end; for an end of 1040 that is byte 540.
        const uint32_t textEnd = U32At(good, 20);
        damaged[40 + (textEnd - 40) / 2] ^= 0x20;
        WriteAllBytes(file, damaged);

        TAA_Main main;
        QStringList messages;
        // Messages are collected instead of shown, so the refusal can be counted.
        main.OnMessage = [&](const QString&, const QString& text) { messages << text; };
        QVERIFY(ShowRunAndClose(main, [&] {
            LumOptions& options = main.Reading().Options();
            // The opposite of what the book stores, so that applying its
            // options would show.
            options.BeginUpdate();
            options.SetProportional(false);
            options.SetTextFormatting(TextFormatting::Original);
            options.EndUpdate();
            QVERIFY(!main.OpenBook(BooksFolder() + name));
            QVERIFY(!main.Reading().BookShown());
            QVERIFY(!main.Reading().View().Book().IsOpen());
            QVERIFY(!options.Proportional());
            QVERIFY(options.Formatting() == TextFormatting::Original);
            // The refused open leaves the file as it was.
            QCOMPARE(ReadAllBytes(file), damaged);

            // The undamaged bytes go back, and the same window opens them.
            WriteAllBytes(file, good);
            QVERIFY(main.OpenBook(BooksFolder() + name));
            QVERIFY(main.Reading().BookShown());
            QVERIFY(!main.Reading().View().Book().TextPending());
            // Proportional now reads true, so opening the good book applied its options, which the
            // failed open did not.
            QVERIFY(options.Proportional());
            const auto& screen = main.Reading().View().Cache().ScreenLines();
            QVERIFY(!screen.empty());
            // Every word of the first screen must be rendered by the time OpenBook returns.
            for (const auto& node : screen)
                for (const auto& word : node.Line->Words)
                    QVERIFY(word.Rendered);
        }));
        // Only the damaged open produced a message, and it is the Err01 text of the program
        // language.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front(),
            QString::fromStdU16String(LumInterfaceLanguage::Program().LookupText("TAA_Main", "Err01")));
    }

    void alarmRingsOnceInItsMinute()
    {
        QTime now(7, 29);
        TAA_Main::Setup setup;
        // The window reads the time through this hook, so the test moves the clock by setting now.
        setup.wallClock = [&now] { return now; };
        TAA_Main main(setup);
        QStringList messages;
        main.OnMessage = [&](const QString&, const QString& text) { messages << text; };
        main.Alarm().SetTime(7, 30);
        main.Alarm().SetEnabled(true);

        // TimerTimeTimer is the 200 ms tick, called here by hand. At 7:29, the alarm set for 7:30
        // stays quiet.
        main.TimerTimeTimer();
        QVERIFY(messages.isEmpty());
        now = QTime(7, 30);
        // While the options panel is open the alarm waits.
        main.ToggleOptionsPanel();
        main.TimerTimeTimer();
        QVERIFY(messages.isEmpty());
        main.ToggleOptionsPanel();
        // Five ticks within 7:30 give one message, and the alarm is disabled once it has rung.
        for (int tick = 0; tick < 5; ++tick)
            main.TimerTimeTimer();
        QCOMPARE(messages, QStringList{QStringLiteral("Alarm - 07:30")});
        QVERIFY(!main.Alarm().Enabled());
    }

    void optionsPanelToggles()
    {
        TAA_Main main;
        // The window is not shown, so the geometry is checked on the hidden window at 800 × 700.
        main.resize(800, 700);
        QVERIFY(!main.OptionsPanelOpen());
        main.ToggleOptionsPanel();
        QVERIFY(main.ToolButtonOptions->isChecked());
        QVERIFY(main.OptionsPanelOpen());
        // The panel sits at the left end of the bottom edge over the
        // reading surface, which keeps its size.
        QCOMPARE(main.PanelOptions->geometry(),
            QRect(0, 700 - TAA_Main::kOptionsPanelDesignHeight, TAA_Main::kOptionsPanelWidth,
                TAA_Main::kOptionsPanelDesignHeight));
        QCOMPARE(main.PanelMain->height(), 700 - main.ToolBar->height());
        main.ToggleOptionsPanel();
        QVERIFY(!main.ToolButtonOptions->isChecked());
        QVERIFY(!main.OptionsPanelOpen());
        // Closing the panel hides it, and does not merely move it.
        QVERIFY(main.PanelOptions->isHidden());
    }

    void menuKeyTextsComeFromTheShortcutTable()
    {
        TAA_Main main;
        using E = TLumPopupMenu::Entry;
        struct Row {
            E entry;
            const char* text;
            const char* key;
        };
        // Lists the default menu texts and the key names the shortcut table gives on a fresh
        // configuration.
        const Row factory[] = {
            {E::ScrollChange, "Auto Scroll Start/Stop", "Ins"},
            {E::ConstantVariableSpeed, "Quality / Speed", "Num /"},
            {E::Faster, "Scroll Faster", "Num +"},
            {E::Slower, "Scroll Slower", "Num -"},
            {E::FullScreen, "Full Screen", "\\"},
            {E::Options, "Options", "Num *"},
            {E::CloseApplication, "Close Application", "Esc"},
            {E::Help, "Help", "F1"},
        };
        for (const Row& row : factory) {
            QCOMPARE(main.PopupMenu->Action(row.entry)->text(), QString::fromLatin1(row.text));
            QCOMPARE(main.PopupMenu->KeyText(row.entry), QString::fromLatin1(row.key));
        }

        // A changed table reaches the menu; a cleared key leaves no text.
        ShortcutKeys keys = main.Configuration().Shortcuts().Keys();
        keys[0][0] = 0x74;  // F5
        keys[4][0] = 0;
        main.Configuration().Shortcuts().SetKeys(keys);
        // ApplyMenuShortcuts is called after SetKeys to push the new table into the menu.
        main.Configuration().Shortcuts().ApplyMenuShortcuts();
        QCOMPARE(main.PopupMenu->KeyText(E::ScrollChange), QStringLiteral("F5"));
        QCOMPARE(main.PopupMenu->KeyText(E::FullScreen), QString());
        QCOMPARE(main.PopupMenu->KeyText(E::Help), QStringLiteral("F1"));

        // The widest entry sets the width: text, a space, the key, 15 more.
        const QFontMetrics metrics(main.PopupMenu->font());
        const QSize size = TLumPopupMenu::MeasureItem(metrics, QStringLiteral("Auto Scroll Start/Stop"), "F5");
        // For this entry, the width is that of "Auto Scroll Start/Stop F5" measured as one line,
        // plus 15.
        QCOMPARE(size.width(), metrics.size(Qt::TextSingleLine, QStringLiteral("Auto Scroll Start/Stop F5")).width() + 15);
    }

    void switchingTheLanguageReappliesTheTexts()
    {
        TAA_Main main;
        LumInterfaceLanguage& language = main.Language();
        // The English texts are kept so that switching back can be checked against them.
        const QString englishEntry = main.PopupMenu->Action(TLumPopupMenu::ScrollChange)->text();
        const QString englishHint = main.ToolButtonScroll->toolTip();
        QCOMPARE(englishHint, QStringLiteral("Scroll the Text Automatically"));
        // Entry 1 is a language other than English. The expected texts come from its own table,
        // not from literals.
        language.SelectEntry(1);
        main.SwitchLanguage();
        const QString germanEntry = QString::fromStdU16String(language.LookupText("TAA_Main", "Menu_00"));
        const QString germanHint = QString::fromStdU16String(language.LookupText("TAA_Main", "ToolButtonScroll.Hint"));
        QVERIFY(germanEntry != englishEntry);
        QCOMPARE(main.PopupMenu->Action(TLumPopupMenu::ScrollChange)->text(), germanEntry);
        QCOMPARE(main.ToolButtonScroll->toolTip(), germanHint);
        QCOMPARE(main.Percent->windowTitle(), QString::fromStdU16String(language.LookupText("TAA_Percent", "TextCaption")));
        language.SelectEntry(0);
        main.SwitchLanguage();
        QCOMPARE(main.PopupMenu->Action(TLumPopupMenu::ScrollChange)->text(), englishEntry);
        QCOMPARE(main.ToolButtonScroll->toolTip(), englishHint);
    }

    void displayChangeLeavesDirectXOnlyWhileItRuns()
    {
        TAA_Main main;
        bool running = false;
        ScrollMode afterChange = ScrollMode::DirectX;
        QVERIFY(ShowRunAndClose(main, [&] {
            LumOptions& options = main.Options();
            const auto choose = [&](bool quality, ScrollMode mode) {
                options.BeginUpdate();
                options.SetPriorityQuality(quality);
                options.SetScrollMode(mode);
                options.EndUpdate();
            };
            // "Hardware" stays as it is.
            choose(true, ScrollMode::Hardware);
            main.HandleDisplayChange();
            QCOMPARE(options.Stored().scrollMode, ScrollMode::Hardware);
            // "Direct X" chosen under "Speed" never runs: nothing changes.
            choose(false, ScrollMode::DirectX);
            QVERIFY(!main.Reading().DirectXRunning());
            const OptionValues before = options.Stored();
            main.HandleDisplayChange();
            QVERIFY(options.Stored() == before);
            // Under "Quality" it runs; a display change falls back to
            // "Hardware", which stops it.
            choose(true, ScrollMode::DirectX);
            running = main.Reading().DirectXRunning();
            main.HandleDisplayChange();
            afterChange = options.Stored().scrollMode;
            QVERIFY(!main.Reading().DirectXRunning());
        }));
        // The skip comes after the window has closed, because a QSKIP inside the step would only
        // leave the lambda.
        if (!running)
            QSKIP("the Direct X presentation did not start on this platform");
        QCOMPARE(afterChange, ScrollMode::Hardware);
    }

    void missingHelpFileShowsTheSystemError()
    {
        TAA_Main main;
        QStringList messages;
        main.OnMessage = [&](const QString& caption, const QString& text) { messages << caption << text; };
        main.OpenHelp();
        // With no guide file, the message is the system's text for a missing file, under the Error
        // caption.
        QCOMPARE(messages, (QStringList{QStringLiteral("Error"), QStringLiteral("No such file or directory")}));
    }

    void helpWithoutABrowserSaysWhereTheGuideIs()
    {
        // A desktop without a browser names the reader itself for HTML:
        // the guide would come back as a book to import.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("en")));
        QFile page(root.filePath(QStringLiteral("en/index.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        LumHelpGuide::SetRoots({root.path()});
        // The HTML handler the query reports is the reader's own desktop file, so opening the
        // guide would bring it back as a book to import. The window reports where the page is
        // instead.
        QGuiApplication::setDesktopFileName(QStringLiteral("lumiscriptorium"));
        LumHelpGuide::SetHtmlHandlerQuery([] { return QStringLiteral("lumiscriptorium.desktop"); });
        // File URLs now go to CatchUrl, so no real opener starts during the test.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "CatchUrl");
        caught_.clear();
        TAA_Main main;
        QStringList messages;
        main.OnMessage = [&](const QString& caption, const QString& text) { messages << caption << text; };
        main.OpenHelp();
        QCOMPARE(messages, (QStringList{QStringLiteral("Error"),
            QStringLiteral("No web browser is set up to show the user guide. It is here: ") + QFileInfo(page).absoluteFilePath()}));
        QVERIFY(caught_.isEmpty());
        // A browser for HTML: the page goes to the desktop's opener.
        LumHelpGuide::SetHtmlHandlerQuery([] { return QStringLiteral("firefox-esr.desktop"); });
        messages.clear();
        main.OpenHelp();
        QVERIFY(messages.isEmpty());
        QCOMPARE(caught_.size(), 1);
        // The handler, the query and the roots are undone so that later tests see the defaults.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        LumHelpGuide::SetHtmlHandlerQuery({});
        LumHelpGuide::SetRoots({});
    }

    void escapeDuringAnImportRequestsItsAbortOnly()
    {
        TAA_Main main;
        QVERIFY(ShowRunAndClose(main, [&] {
            // While an import is running, Esc only sets the abort request, and the window stays
            // open.
            main.SetImportRunning(true);
            QTest::keyClick(main.Surface, Qt::Key_Escape);
            QVERIFY(main.AbortRequest());
            QVERIFY(main.isVisible());
            main.SetImportRunning(false);
        }));
    }

    void autoScrollButtonFollowsThePopupEntry()
    {
        const std::u16string name = MakeBook();
        QVERIFY(!name.empty());
        TAA_Main main;
        QVERIFY(ShowRunAndClose(main, [&] {
            QVERIFY(main.OpenBook(BooksFolder() + name));
            main.ToolButtonScroll->click();
            QVERIFY(main.Reading().AutoScrollOn());
            QVERIFY(main.ToolButtonScroll->isChecked());
            // The popup entry and the toolbar button share one auto-scroll state: triggering the
            // entry stops scrolling and clears the button.
            main.PopupMenu->Action(TLumPopupMenu::ScrollChange)->trigger();
            QVERIFY(!main.Reading().AutoScrollOn());
            QVERIFY(!main.ToolButtonScroll->isChecked());
        }));
    }
};

QTEST_MAIN(TAA_MainTest)
#include "TAA_Main_qtest.moc"
