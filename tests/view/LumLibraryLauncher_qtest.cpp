// The main window and the library as the program runs them, driven from
// outside: by the keyboard alone from the start to a book, by files the
// program is started with or handed later, and by files dropped on either
// window.
#include "books/LumBrowseFileObject.h"
#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "support/TestSupport.h"
#include "view/LumLibraryLauncher.h"
#include "view/LumReadingLoop.h"
#include "view/LumReadingView.h"
#include "view/TAA_Browse.h"
#include "view/TAA_Encode.h"
#include "view/TAA_Main.h"
#include "view/TLumScroll.h"
#include "view/TLumTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr int kWaitMs = 30000;

// The program's data folder for one test.
struct Home {
    TempDir dir;
    Home() { SetDataFolderOverride(dir.Wide() + u"/"); }
    ~Home() { SetDataFolderOverride(u""); }
};

// A plain text of a few paragraphs, long enough to be several screens.
std::filesystem::path WriteText(const TempDir& dir, const std::string& name, const std::string& word)
{
    const std::filesystem::path path = dir.Path() / "sources" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 120; ++i)
        out << "Paragraph " << i << " of the " << word << " book, long enough to wrap on a narrow window.\r\n";
    return path;
}

// Every preview of a run answers Import and counts itself.
void AnswerImport(TAA_Browse& browse, int& asked)
{
    browse.Encode().OnAsk = [&asked](TAA_Encode&) {
        ++asked;
        return LumImportAnswer::Import;
    };
}

// The main window with its library, as the program binds them.
struct Program {
    TAA_Main main;
    LumLibraryLauncher launcher{main};
    int previews = 0;

    Program()
    {
        main.Configuration().SetSavingAllowed(true);
        main.resize(800, 600);
        AnswerImport(launcher.Browse(), previews);
    }
    TAA_Browse& Browse() { return launcher.Browse(); }
    std::u16string OpenBookPath() { return main.Reading().BookShown() ? main.Reading().View().Book().Path() : u""; }
};

// Imports sources into the data folder's library and ends the run the
// way the program does, so that the next start finds them.
void FillLibrary(const std::vector<std::filesystem::path>& sources)
{
    Program program;
    program.Browse().PrepareShowing();
    std::vector<std::u16string> paths;
    for (const auto& source : sources)
        paths.push_back(source.u16string());
    program.Browse().ImportFiles(paths);
    program.main.SaveConfiguration();
}

// Steps that run one after the other, each once its condition holds,
// checked from the event loop: the start-up runs the library and the
// reading loop as loops of their own, so a test can act inside them only
// through events. The last step closes the main window, which ends those
// loops; a script that stalls closes every window so the test ends.
class Script {
public:
    explicit Script(TAA_Main& main) : main_(main)
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Advance(); });
    }
    Script& When(std::function<bool()> ready, std::function<void()> step)
    {
        steps_.push_back({std::move(ready), std::move(step)});
        return *this;
    }
    // Starts the steps and returns once the last has run and the main
    // window has closed.
    bool Run(const std::function<void()>& start)
    {
        clock_.start();
        poll_.start();
        start();
        const bool finished = QTest::qWaitFor(
            [this] { return next_ == steps_.size() && done_ == steps_.size() && !main_.isVisible(); }, kWaitMs);
        poll_.stop();
        return finished && !stalled_;
    }

private:
    void Advance()
    {
        if (clock_.elapsed() > kWaitMs) {
            stalled_ = true;
            qWarning("the script stalled before its step %zu of %zu", next_ + 1, steps_.size());
            poll_.stop();
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            main_.close();
            return;
        }
        if (next_ >= steps_.size() || !steps_[next_].first())
            return;
        // A step may open a modal window, and the later steps must run
        // inside it: Qt does not fire a timer again while its handler is on
        // the stack, so the step runs from a timer of its own.
        const size_t current = next_++;
        QTimer::singleShot(0, [this, current] {
            steps_[current].second();
            ++done_;
        });
    }

    TAA_Main& main_;
    QTimer poll_;
    QElapsedTimer clock_;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps_;
    size_t next_ = 0;
    size_t done_ = 0;
    bool stalled_ = false;
};

// A key as the user gives it: to whichever widget has the focus.
void Press(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, "no widget has the keyboard focus");
    QTest::keyClick(focus, key);
}

std::unique_ptr<QMimeData> FileDrag(const std::vector<std::filesystem::path>& files)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const auto& file : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
    urls << QUrl(QStringLiteral("https://example.org/remote.txt"));
    data->setUrls(urls);
    return data;
}

// Drags the files over `target` and drops them, as a file manager does.
bool Drop(QWidget* target, const QMimeData* data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

const LumBrowseFileObject* EntryOf(TAA_Browse& browse, const std::u16string& source)
{
    for (const auto& entry : browse.Library().Entries())
        if (entry->sourceName == source)
            return entry.get();
    return nullptr;
}

}  // namespace

class LumLibraryLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void KeyboardAloneFromTheStartToABook()
    {
        Home home;
        FillLibrary({WriteText(home.dir, "alpha.txt", "first"), WriteText(home.dir, "beta.txt", "second")});
        Program program;
        TAA_Browse& browse = program.Browse();
        TAA_Main& main = program.main;
        const auto libraryUp = [&] { return QApplication::activeModalWidget() == &browse && browse.isActiveWindow(); };
        uint32_t before = 0;
        Script script(main);
        // No last book: the start shows the library, and its tree has the
        // keys.
        script.When(libraryUp, [&] {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(browse.TreeView));
            QVERIFY(browse.TreeView->Selected() == nullptr);
            Press(Qt::Key_Down);
            TLumTreeViewNode* group = browse.TreeView->Selected();
            QVERIFY(group != nullptr && group->kind == TLumTreeNodeKind::Group);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(browse.TreeView));
            Press(Qt::Key_Left);
            QVERIFY(!group->expanded);
            Press(Qt::Key_Right);
            QVERIFY(group->expanded);
            Press(Qt::Key_End);
            QCOMPARE(browse.TreeView->Selected(), browse.TreeView->VisibleNodes().back());
            Press(Qt::Key_Home);
            QCOMPARE(browse.TreeView->Selected(), group);
            Press(Qt::Key_Down);
            QCOMPARE(browse.TreeView->Selected(), group->children.front());
            Press(Qt::Key_Return);
        });
        // The book is open in the reading window, whose surface has the keys
        // once the window is active again (the window manager's part).
        script.When([&] { return main.Reading().Loop().Running(); }, [&] { main.activateWindow(); });
        script.When([&] { return main.isActiveWindow(); },
            [&] {
                QVERIFY(!browse.ChosenPath().empty());
                QCOMPARE(program.OpenBookPath(), browse.ChosenPath());
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(main.Surface));
                before = main.Reading().CurrentOffset();
                Press(Qt::Key_PageDown);
                QVERIFY(main.Reading().CurrentOffset() > before);
                Press(Qt::Key_Escape);
            });
        QVERIFY(script.Run([&] { main.show(); }));
    }

    void TabReachesTheButtonsAndEnterPressesThem()
    {
        Home home;
        Program program;
        TAA_Browse& browse = program.Browse();
        int chooserShown = 0;
        browse.OnChooseFiles = [&] {
            ++chooserShown;
            return QStringList();
        };
        bool read = true;
        Script script(program.main);
        script.When([&] { return QApplication::activeModalWidget() == &browse && browse.isActiveWindow(); },
            [&] {
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(browse.TreeView));
                Press(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(browse.ToolButtonImport));
                Press(Qt::Key_Return);
            });
        script.When([&] { return chooserShown == 1; },
            [&] {
                // Back in the tree, Insert is the same command.
                Press(Qt::Key_Backtab);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(browse.TreeView));
                Press(Qt::Key_Insert);
                QCOMPARE(chooserShown, 2);
                Press(Qt::Key_Escape);
            });
        QVERIFY(script.Run([&] { read = browse.ShowLibrary(); }));
        QVERIFY(!read);
        QCOMPARE(chooserShown, 2);
    }

    void AnEmptyLibrarySaysHowToFillIt()
    {
        Home home;
        Program program;
        TAA_Browse& browse = program.Browse();
        browse.PrepareShowing();
        QVERIFY(!browse.LabelEmpty->isHidden());
        QCOMPARE(browse.LabelEmpty->text(),
            QStringLiteral("The library is empty. Import books with the first button of "
                           "the tool bar (or the Insert key), or drop files on this window."));
        QVERIFY(browse.ImportFiles({WriteText(home.dir, "a.txt", "only").u16string()}) == ImportOutcome::Imported);
        QVERIFY(browse.LabelEmpty->isHidden());
        browse.OnConfirm = [](const QString&) { return true; };
        browse.DeleteAllClick();
        QVERIFY(!browse.LabelEmpty->isHidden());
    }

    void StartFilesAreImportedAndTheFirstOpened()
    {
        Home home;
        const auto known = WriteText(home.dir, "known.txt", "known");
        FillLibrary({known});
        const auto fresh = WriteText(home.dir, "fresh.txt", "fresh");
        const auto another = WriteText(home.dir, "another.txt", "another");
        {
            // The known file first: it is opened, and only the others are
            // imported.
            Program program;
            program.launcher.OpenFiles({known.u16string(), fresh.u16string(), another.u16string()});
            Script script(program.main);
            script.When([&] { return program.main.Reading().Loop().Running(); },
                [&] {
                    QCOMPARE(program.previews, 2);
                    QCOMPARE(program.OpenBookPath(), EntryOf(program.Browse(), u"known.txt")->bookPath);
                    QVERIFY(!program.launcher.FilesWaiting());
                    program.main.close();
                });
            QVERIFY(script.Run([&] { program.main.show(); }));
        }
        {
            // Both known now: nothing is imported again, the first is opened.
            Program program;
            program.launcher.OpenFiles({another.u16string(), known.u16string()});
            Script script(program.main);
            script.When([&] { return program.main.Reading().Loop().Running(); },
                [&] {
                    QCOMPARE(program.previews, 0);
                    QCOMPARE(program.Browse().Library().Count(), size_t(3));
                    QCOMPARE(program.OpenBookPath(), EntryOf(program.Browse(), u"another.txt")->bookPath);
                    program.main.close();
                });
            QVERIFY(script.Run([&] { program.main.show(); }));
        }
        {
            // One of the library's own book files, as a file manager hands
            // it over: it is opened, not offered as a text to import.
            std::u16string bookPath;
            {
                Program program;
                program.Browse().LoadLibrary();
                bookPath = EntryOf(program.Browse(), u"fresh.txt")->bookPath;
            }
            Program program;
            program.launcher.OpenFiles({bookPath});
            Script script(program.main);
            script.When([&] { return program.main.Reading().Loop().Running(); },
                [&] {
                    QCOMPARE(program.previews, 0);
                    QCOMPARE(program.Browse().Library().Count(), size_t(3));
                    QCOMPARE(program.OpenBookPath(), bookPath);
                    program.main.close();
                });
            QVERIFY(script.Run([&] { program.main.show(); }));
        }
    }

    void FilesHandedOverWhileTheLibraryIsOpenAreReadThere()
    {
        Home home;
        FillLibrary({WriteText(home.dir, "old.txt", "old")});
        const auto handed = WriteText(home.dir, "handed.txt", "handed");
        Program program;
        TAA_Browse& browse = program.Browse();
        Script script(program.main);
        script.When([&] { return QApplication::activeModalWidget() == &browse; },
            [&] { program.launcher.OpenFiles({handed.u16string()}); });
        script.When([&] { return program.main.Reading().Loop().Running(); },
            [&] {
                QCOMPARE(program.previews, 1);
                QCOMPARE(program.OpenBookPath(), EntryOf(browse, u"handed.txt")->bookPath);
                program.main.close();
            });
        QVERIFY(script.Run([&] { program.main.show(); }));
    }

    void FilesDroppedOnTheSurfaceOpenTheirBook()
    {
        Home home;
        const auto dropped = WriteText(home.dir, "dropped.txt", "dropped");
        Program program;
        TAA_Browse& browse = program.Browse();
        TAA_Main& main = program.main;
        const auto data = FileDrag({dropped, home.dir.Path()});
        Script script(main);
        // The empty library of a first start is closed; the reading window
        // shows no book.
        script.When([&] { return QApplication::activeModalWidget() == &browse; }, [&] { browse.reject(); });
        script.When([&] { return main.Reading().Loop().Running(); },
            [&] {
                QVERIFY(!main.Reading().BookShown());
                // A drag without files is not taken.
                QMimeData text;
                text.setText(QStringLiteral("words"));
                QVERIFY(!Drop(main.Surface, &text));
                QVERIFY(Drop(main.Surface, data.get()));
                // The run starts from the event loop, after the drop returned.
                QCOMPARE(program.previews, 0);
            });
        script.When([&] { return main.Reading().BookShown(); },
            [&] {
                QCOMPARE(program.previews, 1);
                QCOMPARE(program.OpenBookPath(), EntryOf(browse, u"dropped.txt")->bookPath);
                main.close();
            });
        QVERIFY(script.Run([&] { main.show(); }));
    }

    void FilesDroppedOnTheLibraryJoinIt()
    {
        Home home;
        const auto one = WriteText(home.dir, "one.txt", "one");
        const auto two = WriteText(home.dir, "two.txt", "two");
        Program program;
        TAA_Browse& browse = program.Browse();
        browse.PrepareShowing();
        const auto data = FileDrag({one, two});
        QVERIFY(Drop(&browse, data.get()));
        QVERIFY(QTest::qWaitFor([&] { return browse.Library().Count() == 2; }, kWaitMs));
        QCOMPARE(program.previews, 2);
        // As with the import button: the books are in the tree, the last
        // one selected, and nothing is opened.
        QCOMPARE(browse.SelectedEntry(), EntryOf(browse, u"two.txt"));
        QVERIFY(!program.main.Reading().BookShown());
    }

    void TheSurfaceKeepsItsKeysAfterTheLibraryCloses()
    {
        Home home;
        FillLibrary({WriteText(home.dir, "kept.txt", "kept")});
        Program program;
        TAA_Browse& browse = program.Browse();
        TAA_Main& main = program.main;
        const auto libraryUp = [&] { return QApplication::activeModalWidget() == &browse && browse.isActiveWindow(); };
        bool reopened = false;
        Script script(main);
        // Read the book from the library the start shows: its author's
        // group, opened, then the book.
        script.When(libraryUp, [&] {
            Press(Qt::Key_Down);
            Press(Qt::Key_Right);
            Press(Qt::Key_Down);
            Press(Qt::Key_Return);
        });
        // Open the library again with the tool button; leave it with Esc.
        script.When([&] { return main.Reading().Loop().Running(); },
            [&] {
                reopened = true;
                main.ToolButtonOpenBook->click();
            });
        script.When([&] { return reopened && libraryUp(); }, [&] { Press(Qt::Key_Escape); });
        // The window manager activates the reading window again.
        script.When([&] { return !browse.isVisible(); }, [&] { main.activateWindow(); });
        script.When([&] { return main.isActiveWindow(); },
            [&] {
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(main.Surface));
                const uint32_t before = main.Reading().CurrentOffset();
                Press(Qt::Key_PageDown);
                QVERIFY(main.Reading().CurrentOffset() > before);
                main.close();
            });
        QVERIFY(script.Run([&] { main.show(); }));
    }

    void FullScreenLeftInTheLibraryGivesTheMainWindowItsPlaceBack()
    {
        Home home;
        FillLibrary({WriteText(home.dir, "placed.txt", "placed")});
        Program program;
        TAA_Browse& browse = program.Browse();
        TAA_Main& main = program.main;
        const auto libraryUp = [&] { return QApplication::activeModalWidget() == &browse && browse.isActiveWindow(); };
        const auto libraryGone = [&] { return !browse.isVisible() && QApplication::activeModalWidget() == nullptr; };
        // Not where the library last stood, so that the two cannot be
        // told apart by chance.
        const QRect placed(40, 30, 700, 500);
        bool reopened = false;
        Script script(main);
        script.When(libraryUp, [&] { Press(Qt::Key_Escape); });
        // The reading window, placed elsewhere, goes full screen and opens
        // the library, which comes up full screen as well.
        script.When(libraryGone, [&] {
            main.setGeometry(placed);
            main.FullScreenClick();
            QVERIFY(main.FullScreenMode());
            reopened = true;
            main.ToolButtonOpenBook->click();
        });
        // Full screen is left in the library, which is then closed.
        script.When([&] { return reopened && libraryUp(); },
            [&] {
                QVERIFY(browse.FullScreen());
                browse.FullScreenClick();
                QCOMPARE(browse.geometry(), placed);
                Press(Qt::Key_Escape);
            });
        script.When([&] { return reopened && libraryGone(); },
            [&] {
                QVERIFY(!main.FullScreenMode());
                QCOMPARE(main.geometry(), placed);
                main.close();
            });
        QVERIFY(script.Run([&] { main.show(); }));
    }
};

QTEST_MAIN(LumLibraryLauncherTest)
#include "LumLibraryLauncher_qtest.moc"
