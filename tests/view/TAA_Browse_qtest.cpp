// The library window with the main window, as the program runs them: the
// whole way of a book from import to a restart, deleting the open book,
// the number of preview lines, full screen inside the modal loop, RTF and
// password-protected archives through the window's own dialogs, and the
// book properties dialog on a screen smaller than the library.
#include "view/TAA_Browse.h"

#include "books/BookText.h"
#include "books/LumBookFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCodepage.h"
#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"
#include "view/LumLibraryLauncher.h"
#include "view/LumReadingView.h"
#include "view/TAA_BookProp.h"
#include "view/TAA_Encode.h"
#include "view/TAA_Main.h"
#include "view/TAA_Files.h"
#include "view/TAA_Password.h"
#include "view/TLumScroll.h"
#include "view/TLumTreeView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace {

// The program's data folder for one test.
struct Home {
    TempDir dir;
    Home() { qputenv("LUMISCRIPTORIUM_HOME", QByteArray::fromStdString(dir.Path().string())); }
    ~Home() { qunsetenv("LUMISCRIPTORIUM_HOME"); }
};

// The main window as the start-up leaves it, without its reading loop:
// saving allowed, and a reading surface of a size.
struct Program {
    TAA_Main main;
    LumLibraryLauncher launcher{main};

    Program()
    {
        main.Configuration().SetSavingAllowed(true);
        main.Surface->resize(600, 120);
        main.Reading().SurfaceResized();
    }
    TAA_Browse& Browse() { return launcher.Browse(); }
};

// Every preview of the run: the code page is chosen in the list, as a
// user would, and the lines shown are kept.
void ImportWith(TAA_Browse& browse, int codePage, QStringList& shown)
{
    browse.Encode().OnAsk = [&shown, codePage](TAA_Encode& dialog) {
        // The dialog as large as the window it comes up over.
        dialog.resize(640, 460);
        dialog.layout()->activate();
        const int index = dialog.ComboBoxCodepage->findData(codePage);
        dialog.ComboBoxCodepage->setCurrentIndex(index);
        shown = dialog.VisibleLines();
        return LumImportAnswer::Import;
    };
}

LumBrowseFileObject* EntryOfSource(TAA_Browse& browse, const std::u16string& source)
{
    for (const auto& entry : browse.Library().Entries())
        if (entry->sourceName == source)
            return entry.get();
    return nullptr;
}

std::filesystem::path Fixture(const char* relative)
{
    const std::filesystem::path dir = FixturesDir();
    return dir.empty() ? dir : dir / relative;
}

// Answers every modal window that comes up while `run` goes on, through
// `handler`; a window the handler leaves open is closed.
void AnswerModals(const std::function<void(QWidget*)>& handler, const std::function<void()>& run)
{
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        handler(modal);
        if (modal == QApplication::activeModalWidget() && modal->isVisible())
            modal->close();
    });
    timer.start();
    run();
}

// The first paragraph of a book and whether it is marked as a heading.
std::pair<QString, bool> FirstParagraph(const std::u16string& path)
{
    LumBookFile book;
    if (book.Open(path, nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
        return {};
    std::pair<QString, bool> first;
    bool seen = false;
    (void)WriteBookText(book, [&](std::u16string_view line, bool heading) {
        if (!seen)
            first = {QString::fromUtf16(line.data(), qsizetype(line.size())), heading};
        seen = true;
    });
    return first;
}

// Gives a book an author through the book properties dialog, typed in.
void GiveAuthor(TAA_Browse& browse, LumBrowseFileObject& entry, const QString& author)
{
    browse.BookProp().OnAsk = [author](TAA_BookProp& dialog) {
        dialog.TntComboBoxAuthor->setEditText(author);
        return true;
    };
    browse.EditAuthorTitle(entry);
}

void FlipFirstByte(const std::filesystem::path& path)
{
    const auto time = std::filesystem::last_write_time(path);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    char c = 0;
    file.read(&c, 1);
    file.seekp(0);
    c = char(~c);
    file.write(&c, 1);
    file.close();
    std::filesystem::last_write_time(path, time);
}

} // namespace

class TAA_BrowseTest : public QObject {
    Q_OBJECT
private slots:
    void ImportReadCloseRestart();
    void DeletingTheOpenBookClosesItFirst();
    void VisibleLinesStayWithinLimits();
    void EditedAuthorReachesTheOpenBooksTitle();
    void FullScreenTwiceKeepsTheLibraryInItsModalLoop();
    void RtfFromTheLibraryReadsAsText();
    void PreviewLinesKeepTheOpenGroupsAndTheSelection();
    void WrongPasswordIsSaidAndEscapeCancels();
    void BookPropertiesFitTheScreenAndCentreOnTheLibrary();
};

void TAA_BrowseTest::ImportReadCloseRestart()
{
    const std::filesystem::path koi8 = Fixture("docs/text/ru.koi8r.txt");
    const std::filesystem::path cp1251 = Fixture("docs/text/ru.cp1251.txt");
    if (koi8.empty() || !std::filesystem::exists(koi8) || !std::filesystem::exists(cp1251))
        QSKIP("the shared fixtures (docs/text/ru.koi8r.txt, ru.cp1251.txt) are not available");
    Home home;
    const QString heading = QStringLiteral("ИЗРЕЧЕНИЯ О КНИГАХ");
    std::u16string bookPath;
    uint32_t readTo = 0;
    {
        Program program;
        TAA_Browse& browse = program.Browse();
        browse.PrepareShowing();
        QCOMPARE(browse.Library().Count(), size_t(0));
        // An earlier book of the same text, whose author the user gave by
        // clicking its first preview line in the properties dialog.
        QStringList shown;
        ImportWith(browse, 20866, shown);
        QCOMPARE(browse.ImportFiles({koi8.u16string()}), ImportOutcome::Imported);
        LumBrowseFileObject* earlier = EntryOfSource(browse, u"ru.koi8r.txt");
        QVERIFY(earlier != nullptr);
        QCOMPARE(browse.NodeOf(earlier)->parent->caption, QStringLiteral("Author: Unknown"));
        browse.BookProp().OnAsk = [](TAA_BookProp& dialog) {
            dialog.ClickLine(dialog.LineHeight() / 2);
            return true;
        };
        browse.EditAuthorTitle(*earlier);
        QCOMPARE(QString::fromStdU16String(earlier->Author()), heading);

        // The cp1251 text through the preview with 1251 chosen: the detection
        // knows the author at once.
        ImportWith(browse, 1251, shown);
        QCOMPARE(browse.ImportFiles({cp1251.u16string()}), ImportOutcome::Imported);
        QVERIFY2(!shown.isEmpty() && shown[0] == heading, qPrintable(shown.join(u'\n')));
        QVERIFY(shown.join(u'\n').contains(QStringLiteral("Съешь же ещё этих мягких французских булок")));
        LumBrowseFileObject* entry = EntryOfSource(browse, u"ru.cp1251.txt");
        QVERIFY(entry != nullptr);
        QCOMPARE(QString::fromStdU16String(entry->Author()), heading);
        TLumTreeViewNode* node = browse.NodeOf(entry);
        QVERIFY(node != nullptr);
        QCOMPARE(browse.TreeView->Selected(), node);
        QCOMPARE(node->parent->caption, QStringLiteral("Author: ") + heading);
        QCOMPARE(node->parent, browse.NodeOf(earlier)->parent);

        // "Read the Book", then the main window opens it and reads on.
        browse.ReadClick();
        QCOMPARE(browse.result(), int(QDialog::Accepted));
        bookPath = browse.ChosenPath();
        QCOMPARE(bookPath, entry->bookPath);
        QVERIFY(std::filesystem::exists(std::filesystem::path(bookPath)));
        QVERIFY(program.main.OpenBook(bookPath));
        const uint32_t start = program.main.Reading().CurrentOffset();
        program.main.Reading().PageDown();
        readTo = program.main.Reading().CurrentOffset();
        QVERIFY(readTo > start);
        program.main.close();
    }
    QVERIFY(std::filesystem::exists(std::filesystem::path(ConfigurationPath())));
    // A scan would now refuse the book; only the catalogue can bring its
    // entry back.
    FlipFirstByte(std::filesystem::path(bookPath));
    {
        Program program;
        QCOMPARE(program.main.Configuration().lastBook, WideExtractFileName(bookPath));
        TAA_Browse& browse = program.Browse();
        browse.PrepareShowing();
        LumBrowseFileObject* entry = EntryOfSource(browse, u"ru.cp1251.txt");
        QVERIFY2(entry != nullptr, "the entry did not come from the catalogue");
        QCOMPARE(entry->bookPath, bookPath);
        QCOMPARE(QString::fromStdU16String(entry->Author()), heading);
        QCOMPARE(browse.NodeOf(entry)->parent->caption, QStringLiteral("Author: ") + heading);
        FlipFirstByte(std::filesystem::path(bookPath));
        QVERIFY(program.main.OpenBook(BooksFolder() + program.main.Configuration().lastBook));
        QCOMPARE(program.main.Reading().CurrentOffset(), readTo);
    }
}

void TAA_BrowseTest::DeletingTheOpenBookClosesItFirst()
{
    const std::filesystem::path ru = Fixture("docs/text/ru.cp1251.txt");
    const std::filesystem::path en = Fixture("docs/text/en.cp1252.txt");
    if (ru.empty() || !std::filesystem::exists(ru) || !std::filesystem::exists(en))
        QSKIP("the shared fixtures (docs/text/ru.cp1251.txt, en.cp1252.txt) are not available");
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    browse.PrepareShowing();
    QStringList shown;
    ImportWith(browse, 1251, shown);
    QCOMPARE(browse.ImportFiles({ru.u16string(), en.u16string()}), ImportOutcome::Imported);
    QCOMPARE(browse.Library().Count(), size_t(2));
    LumBrowseFileObject* russian = EntryOfSource(browse, u"ru.cp1251.txt");
    LumBrowseFileObject* english = EntryOfSource(browse, u"en.cp1252.txt");
    QVERIFY(russian != nullptr && english != nullptr);
    // Neither text names an author the detection could take.
    QCOMPARE(browse.NodeOf(russian)->parent, browse.NodeOf(english)->parent);
    const std::u16string path = russian->bookPath;
    QVERIFY(program.main.OpenBook(path));

    QStringList asked;
    browse.OnConfirm = [&](const QString& text) {
        asked.push_back(text);
        return asked.size() > 1;
    };
    browse.TreeView->SetSelectedNode(browse.NodeOf(russian));
    // "No" keeps everything.
    browse.DeleteClick();
    QVERIFY(program.main.Reading().BookShown());
    QCOMPARE(browse.Library().Count(), size_t(2));
    browse.DeleteClick();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1], QStringLiteral("Are you sure you want to delete this book?"));
    QVERIFY(!program.main.Reading().BookShown());
    QVERIFY(!std::filesystem::exists(std::filesystem::path(path)));
    QCOMPARE(browse.Library().Count(), size_t(1));
    // The selection moved to the remaining book of the group.
    QCOMPARE(browse.TreeView->Selected(), browse.NodeOf(english));
    QCOMPARE(int(browse.TreeView->AllNodes().size()), 2);
}

void TAA_BrowseTest::VisibleLinesStayWithinLimits()
{
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    browse.PrepareShowing();
    const int line = browse.LineHeight();
    QCOMPARE(browse.VisibleLines(), 10);
    QCOMPARE(browse.PreviewHeight(), 10 * line + 2);
    for (int i = 0; i < 30; ++i)
        browse.FewerLinesClick();
    QCOMPARE(browse.VisibleLines(), 1);
    QCOMPARE(browse.PreviewHeight(), line + 2);
    for (int i = 0; i < 30; ++i)
        browse.MoreLinesClick();
    QCOMPARE(browse.VisibleLines(), 24);
    QCOMPARE(program.main.Configuration().previewLines, 24);
}

void TAA_BrowseTest::EditedAuthorReachesTheOpenBooksTitle()
{
    const std::filesystem::path ru = Fixture("docs/text/ru.cp1251.txt");
    if (ru.empty() || !std::filesystem::exists(ru))
        QSKIP("the shared fixture docs/text/ru.cp1251.txt is not available");
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    browse.PrepareShowing();
    QStringList shown;
    ImportWith(browse, 1251, shown);
    QCOMPARE(browse.ImportFiles({ru.u16string()}), ImportOutcome::Imported);
    LumBrowseFileObject* entry = EntryOfSource(browse, u"ru.cp1251.txt");
    QVERIFY(entry != nullptr);
    QVERIFY(program.main.OpenBook(entry->bookPath));
    QVERIFY(program.main.TitleState().values[LumTitleScroller::Author].empty());
    browse.BookProp().OnAsk = [](TAA_BookProp& dialog) {
        dialog.ClickLine(dialog.LineHeight() / 2);
        return true;
    };
    browse.EditAuthorTitle(*entry);
    // What the library window changed in the open book shows in the main
    // window's title once the library is closed.
    program.main.RefreshBookFacts();
    QCOMPARE(QString::fromStdU16String(program.main.TitleState().values[LumTitleScroller::Author]),
        QStringLiteral("ИЗРЕЧЕНИЯ О КНИГАХ"));
}

void TAA_BrowseTest::FullScreenTwiceKeepsTheLibraryInItsModalLoop()
{
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    bool returned = false;
    bool shownAfterTwoClicks = false;
    bool fullAfterFirstClick = false;
    QTimer::singleShot(0, &browse, [&] {
        QTest::mouseClick(browse.ToolButtonFullScreen, Qt::LeftButton);
        fullAfterFirstClick = browse.FullScreen() && browse.isVisible();
        QTest::mouseClick(browse.ToolButtonFullScreen, Qt::LeftButton);
        // The checks run later, from the event loop the library is shown
        // in: a modal loop that ended with the clicks has returned by then.
        QTimer::singleShot(50, &browse, [&] {
            shownAfterTwoClicks = !returned && browse.isVisible() && !browse.FullScreen()
                && QApplication::activeModalWidget() == &browse;
            browse.reject();
        });
    });
    browse.ShowLibrary();
    returned = true;
    QVERIFY(fullAfterFirstClick);
    QVERIFY(shownAfterTwoClicks);
    // Closed, the library blocks nothing: the main window takes input again.
    QVERIFY(!browse.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TAA_BrowseTest::RtfFromTheLibraryReadsAsText()
{
    const std::filesystem::path cp1251 = Fixture("docs/text/ru.cp1251.txt");
    const std::filesystem::path rtf = Fixture("docs/rtf/en.rtf");
    if (cp1251.empty() || !std::filesystem::exists(cp1251) || !std::filesystem::exists(rtf))
        QSKIP("the shared fixtures (docs/text/ru.cp1251.txt, docs/rtf/en.rtf) are not available");
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    browse.PrepareShowing();
    // An earlier import leaves 1251 as the code page to preselect.
    QStringList shown;
    ImportWith(browse, 1251, shown);
    QCOMPARE(browse.ImportFiles({cp1251.u16string()}), ImportOutcome::Imported);

    // The converted RTF is UTF-16 with a byte order mark: the preview
    // takes it as such without the user picking a code page.
    int preselected = 0;
    browse.Encode().OnAsk = [&](TAA_Encode& dialog) {
        dialog.resize(640, 460);
        dialog.layout()->activate();
        preselected = dialog.SelectedCodePage();
        shown = dialog.VisibleLines();
        return LumImportAnswer::Import;
    };
    QCOMPARE(browse.ImportFiles({rtf.u16string()}), ImportOutcome::Imported);
    QCOMPARE(preselected, LumCodepage::kUnicode);
    QVERIFY2(!shown.isEmpty() && shown[0] == QStringLiteral("THE FIRST BOOK OF MOSES"), qPrintable(shown.join(u'\n')));
    LumBrowseFileObject* entry = EntryOfSource(browse, u"en.rtf");
    QVERIFY(entry != nullptr);
    const auto [first, heading] = FirstParagraph(entry->bookPath);
    QCOMPARE(first, QStringLiteral("THE FIRST BOOK OF MOSES"));
    QVERIFY(heading);
    // The mark chose for this file only; the next file starts from 1251.
    QCOMPARE(program.main.CodePages().PreviousId(), 1251);
}

void TAA_BrowseTest::PreviewLinesKeepTheOpenGroupsAndTheSelection()
{
    const std::filesystem::path ru = Fixture("docs/text/ru.cp1251.txt");
    const std::filesystem::path en = Fixture("docs/text/en.cp1252.txt");
    if (ru.empty() || !std::filesystem::exists(ru) || !std::filesystem::exists(en))
        QSKIP("the shared fixtures (docs/text/ru.cp1251.txt, en.cp1252.txt) are not available");
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    browse.PrepareShowing();
    QStringList shown;
    ImportWith(browse, 1251, shown);
    QCOMPARE(browse.ImportFiles({ru.u16string(), en.u16string()}), ImportOutcome::Imported);
    LumBrowseFileObject* russian = EntryOfSource(browse, u"ru.cp1251.txt");
    LumBrowseFileObject* english = EntryOfSource(browse, u"en.cp1252.txt");
    QVERIFY(russian != nullptr && english != nullptr);
    GiveAuthor(browse, *russian, QStringLiteral("Author One"));
    GiveAuthor(browse, *english, QStringLiteral("Author Two"));
    QCOMPARE(int(browse.TreeView->Roots().size()), 2);

    const auto openGroups = [&] {
        QStringList open;
        for (const TLumTreeViewNode* root : browse.TreeView->Roots())
            if (root->expanded)
                open << root->caption;
        return open;
    };
    for (TLumTreeViewNode* root : browse.TreeView->Roots())
        browse.TreeView->SetExpanded(root, true);
    const QStringList bothOpen = openGroups();
    QCOMPARE(bothOpen.size(), 2);

    struct Step {
        const char* what;
        void (TAA_Browse::*command)();
    };
    const Step steps[] = {{"more lines", &TAA_Browse::MoreLinesClick}, {"fewer lines", &TAA_Browse::FewerLinesClick}};
    // A selected book, then a selected group, stay selected.
    for (const Step& step : steps) {
        browse.TreeView->SetSelectedNode(browse.NodeOf(russian));
        (browse.*step.command)();
        QVERIFY2(openGroups() == bothOpen, step.what);
        QVERIFY2(browse.TreeView->Selected() == browse.NodeOf(russian), step.what);

        TLumTreeViewNode* group = browse.NodeOf(english)->parent;
        const QString caption = group->caption;
        browse.TreeView->SetSelectedNode(group);
        (browse.*step.command)();
        QVERIFY2(openGroups() == bothOpen, step.what);
        QVERIFY2(browse.TreeView->Selected() != nullptr && browse.TreeView->Selected()->caption == caption, step.what);
    }
    // A new showing starts closed again, with the open book's group open.
    browse.PrepareShowing();
    QVERIFY(openGroups().isEmpty());
}

void TAA_BrowseTest::WrongPasswordIsSaidAndEscapeCancels()
{
    const std::filesystem::path zip = Fixture("archives/zip/password-traditional.zip");
    if (zip.empty() || !std::filesystem::exists(zip))
        QSKIP("the shared fixture archives/zip/password-traditional.zip is not available");
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    browse.PrepareShowing();
    browse.Encode().OnAsk = [](TAA_Encode&) { return LumImportAnswer::Import; };
    QStringList seen;
    bool escapeClosed = false;
    AnswerModals(
        [&](QWidget* modal) {
            if (auto* files = qobject_cast<TAA_Files*>(modal)) {
                QTest::mouseClick(files->OkButton(), Qt::LeftButton);
            } else if (auto* password = qobject_cast<TAA_Password*>(modal)) {
                const bool warned = password->WrongPasswordLabel()->isVisible();
                seen << (warned ? password->WrongPasswordLabel()->text() : QStringLiteral("asked"));
                if (!warned) {
                    QTest::keyClicks(password->Edit(), QStringLiteral("not-the-password"));
                    QTest::mouseClick(password->OkButton(), Qt::LeftButton);
                } else {
                    QTest::keyClick(password->Edit(), Qt::Key_Escape);
                    escapeClosed = !password->isVisible();
                }
            } else {
                seen << QStringLiteral("unexpected: ") + modal->windowTitle();
            }
        },
        [&] { QCOMPARE(browse.ImportFiles({zip.u16string()}), ImportOutcome::Imported); });
    QCOMPARE(seen, (QStringList{QStringLiteral("asked"), QStringLiteral("Wrong password. Enter it again.")}));
    QVERIFY(escapeClosed);
    // The member without a password is in the library, the other is not.
    QVERIFY(EntryOfSource(browse, u"ruth.txt") != nullptr);
    QVERIFY(EntryOfSource(browse, u"anekdoty-2001-06.txt") == nullptr);
}

void TAA_BrowseTest::BookPropertiesFitTheScreenAndCentreOnTheLibrary()
{
    const std::filesystem::path ru = Fixture("docs/text/ru.cp1251.txt");
    if (ru.empty() || !std::filesystem::exists(ru))
        QSKIP("the shared fixture docs/text/ru.cp1251.txt is not available");
    Home home;
    Program program;
    TAA_Browse& browse = program.Browse();
    browse.PrepareShowing();
    QStringList shown;
    ImportWith(browse, 1251, shown);
    QCOMPARE(browse.ImportFiles({ru.u16string()}), ImportOutcome::Imported);
    LumBrowseFileObject* entry = EntryOfSource(browse, u"ru.cp1251.txt");
    QVERIFY(entry != nullptr);
    const QRect available = browse.screen()->availableGeometry();

    struct Case {
        const char* what;
        QRect library;
    };
    const Case cases[] = {
        {"library larger than the screen", QRect(available.topLeft(), available.size() + QSize(300, 200))},
        {"library smaller than the screen", QRect(available.left() + 40, available.top() + 30, 660, 480)},
    };
    for (const Case& c : cases) {
        browse.setGeometry(c.library);
        QRect placed;
        QSize minimum;
        browse.BookProp().OnAsk = [&](TAA_BookProp& dialog) {
            placed = dialog.geometry();
            minimum = dialog.minimumSize();
            return false;
        };
        browse.EditAuthorTitle(*entry);
        QVERIFY2(available.contains(placed), c.what);
        QVERIFY2(placed.width() >= minimum.width() && placed.height() >= minimum.height(), c.what);
        if (c.library.width() <= available.width() && c.library.height() <= available.height()) {
            // Room enough: the library's size, centred on it.
            QCOMPARE(placed.size(), c.library.size());
            QCOMPARE(placed.center(), c.library.center());
        }
    }
}

QTEST_MAIN(TAA_BrowseTest)
#include "TAA_Browse_qtest.moc"
