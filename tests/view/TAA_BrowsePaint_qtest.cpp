// Measurements of the library window, reported rather than judged:
//   - the paint times of the tree with 5,000 books while it is scrolled
//     from top to bottom (each paint is timed on its own; the maximum and
//     the mean are printed), with a check that each paint drew only the
//     books in view;
//   - with LUM_SCREENSHOT_DIR set, pictures of the library window, the
//     import preview and the book properties dialog over the library of
//     the data folder (LUMISCRIPTORIUM_HOME), for people to look at.
#include "view/TAA_Browse.h"

#include "books/LumBookFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCodepage.h"
#include "platform/DataFolder.h"
#include "settings/LumInterfaceLanguage.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"
#include "view/TAA_BookProp.h"
#include "view/TAA_Encode.h"
#include "view/TLumTreeView.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

constexpr int kBooks = 5000;
// The 400 authors are every pairing of the 20 surnames with the 20 names. MakeEntry takes the
// surname from author % 20 and the name from author / 20, so 0..399 covers each pair once.
constexpr int kAuthorPool = 400;

const char16_t* const kWords[] = {u"the", u"of", u"and", u"to", u"in", u"a", u"that", u"he", u"was", u"his", u"it",
    u"with", u"for", u"as", u"had", u"you", u"not", u"be", u"her", u"on", u"at", u"by", u"which", u"have"};
const char16_t* const kSurnames[] = {u"Ivanov", u"Petrov", u"Sidorov", u"Smirnov", u"Kuznetsov", u"Popov",
    u"Vasiliev", u"Sokolov", u"Mikhailov", u"Novikov", u"Fedorov", u"Morozov", u"Volkov", u"Alekseev", u"Lebedev",
    u"Semenov", u"Egorov", u"Pavlov", u"Kozlov", u"Stepanov"};
const char16_t* const kNames[] = {u"Petr", u"Ivan", u"Anna", u"Maria", u"Oleg", u"Elena", u"Pavel", u"Olga",
    u"Sergei", u"Nina", u"Boris", u"Vera", u"Igor", u"Lidia", u"Gleb", u"Irina", u"Yuri", u"Zoya", u"Lev", u"Inna"};

// A library entry as a scan would make it: 60 preview lines of prose, an
// author for most books (400 authors), none for a tenth.
std::unique_ptr<LumBrowseFileObject> MakeEntry(int book, std::mt19937& random)
{
    auto entry = std::make_unique<LumBrowseFileObject>();
    std::vector<std::u16string> lines;
    // Words, each with a trailing space, are appended until a line has at least 60 code units. A
    // line can therefore run past 60 by up to the length of its last word plus one.
    for (int i = 0; i < 60; ++i) {
        std::u16string line;
        while (line.size() < 60)
            line += std::u16string(kWords[random() % std::size(kWords)]) + u" ";
        lines.push_back(line);
    }
    entry->SetPreview(lines);
    const std::string number = std::to_string(book);
    // The path and source name carry the book number, so all 5,000 entries differ. This code
    // creates no file at the path.
    entry->bookPath = u"/nowhere/book" + std::u16string(number.begin(), number.end()) + u".book";
    entry->sourceName = u"source" + std::u16string(number.begin(), number.end()) + u".txt";
    entry->sourceSize = 10000 + book;
    // Book numbers that are multiples of 10 (0, 10, 20, …) get neither author nor title: 500 of
    // the 5,000. Book 0, the first entry, is one of them.
    if (book % 10 != 0) {
        // For example, author 47 gives kSurnames[47 % 20 = 7], "Sokolov", and kNames[47 / 20 = 2],
        // "Anna".
        const int author = int(random() % kAuthorPool);
        entry->SetAuthor(std::u16string(kSurnames[author % 20]) + u" " + kNames[author / 20]);
        entry->SetTitle(u"Book " + std::u16string(number.begin(), number.end()));
    }
    // Whatever the setters did to the flag, the entry leaves here unmodified.
    entry->SetModified(false);
    return entry;
}

// language and codePages are declared before browse. They are built before the window that gets
// pointers to them and destroyed after it, since members are destroyed in reverse order.
struct Window {
    LumInterfaceLanguage language;
    LumCodepage codePages;
    TempDir dir;
    std::unique_ptr<TAA_Browse> browse;

    explicit Window(const std::u16string& books = {})
    {
        codePages.Build();
        TAA_Browse::Setup setup;
        setup.language = &language;
        setup.codePages = &codePages;
        // With no folder given, the books live under the temporary directory, which dir removes
        // with the window.
        setup.booksFolder = books.empty() ? dir.Wide() + u"/Books/" : books;
        setup.tmpFolder = dir.Wide() + u"/Tmp/";
        browse = std::make_unique<TAA_Browse>(std::move(setup));
    }
};

QString ShotPath(const char* name)
{
    // The result only means something when LUM_SCREENSHOT_DIR is set, and Screenshots checks that
    // first.
    return QString::fromLocal8Bit(qgetenv("LUM_SCREENSHOT_DIR")) + u'/' + QString::fromLatin1(name);
}

} // namespace

class TAA_BrowsePaintTest : public QObject {
    Q_OBJECT
private slots:
    void PaintTimesWith5000Books();
    void Screenshots();
};

void TAA_BrowsePaintTest::PaintTimesWith5000Books()
{
    Window w;
    TAA_Browse& browse = *w.browse;
    // The fixed seed makes every run build the same 5,000 entries.
    std::mt19937 random(5000);
    for (int i = 0; i < kBooks; ++i)
        browse.Library().Add(MakeEntry(i, random));
    browse.resize(1024, 768);
    browse.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browse));

    QElapsedTimer build;
    build.start();
    // BuildTree is timed apart from the paints, so the printed paint times leave out building the
    // nodes.
    browse.BuildTree(&browse.Library().At(0));
    const qint64 buildNs = build.nsecsElapsed();

    QScrollBar* bar = browse.ScrollBox->verticalScrollBar();
    const int viewport = browse.ScrollBox->viewport()->height();
    // A step of a third of a preview means successive scroll positions overlap. The loop starts at
    // 0, so it runs at least once and times is never empty.
    const int step = browse.PreviewHeight() / 3;
    std::vector<qint64> times;
    for (int value = 0; value <= bar->maximum(); value += step) {
        bar->setValue(value);
        QElapsedTimer paint;
        paint.start();
        // repaint() paints at once rather than scheduling as update() would, so the timer spans
        // the paint itself.
        browse.TreeView->repaint();
        times.push_back(paint.nsecsElapsed());
        QVERIFY(browse.TreeView->LastPaintedCount() > 0);
        // The bound allows one painted item per 10 pixels of viewport plus two. For example, a
        // 700-pixel viewport allows at most 72.
        QVERIFY(browse.TreeView->LastPaintedCount() <= viewport / 10 + 2);
    }
    // Selection moves by key through the tree as a reader would.
    QElapsedTimer keys;
    keys.start();
    // The 200 Down steps are timed as one block, each step including its own repaint.
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(browse.TreeView, Qt::Key_Down);
        browse.TreeView->repaint();
    }
    const qint64 keysNs = keys.nsecsElapsed();

    const qint64 maximum = *std::max_element(times.begin(), times.end());
    qint64 sum = 0;
    for (qint64 t : times)
        sum += t;
    // Nanoseconds become milliseconds by dividing by 1e6. The mean is the sum over the number of
    // paints.
    qInfo("tree of %d books in %d nodes, %d pixels high: BuildTree %.1f ms; %zu paints while scrolling: "
          "max %.3f ms, mean %.3f ms; 200 key steps with repaint: %.1f ms",
        kBooks, int(browse.TreeView->AllNodes().size()), browse.TreeView->height(), double(buildNs) / 1e6,
        times.size(), double(maximum) / 1e6, double(sum) / double(times.size()) / 1e6, double(keysNs) / 1e6);
}

void TAA_BrowsePaintTest::Screenshots()
{
    // An empty variable counts as unset here, so the test is skipped.
    if (qEnvironmentVariableIsEmpty("LUM_SCREENSHOT_DIR"))
        QSKIP("LUM_SCREENSHOT_DIR is not set: no pictures are made");
    // The window opens on the books folder of the data folder instead of a temporary one.
    Window w(BooksFolder());
    TAA_Browse& browse = *w.browse;
    browse.resize(1000, 700);
    browse.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browse));
    browse.PrepareShowing();
    // The library filled by PrepareShowing must hold a book, since At(0) is used below.
    QVERIFY(browse.Library().Count() > 0);
    // The second book of the first author group, so that a group and a
    // selected book both show.
    const auto& roots = browse.TreeView->Roots();
    // A first group with fewer than two books still gets its picture, only without a selected
    // book.
    if (!roots.empty() && roots[0]->children.size() > 1)
        browse.TreeView->SetSelectedNode(roots[0]->children[1]);
    // The short wait lets pending paint events run before the window is grabbed.
    QTest::qWait(50);
    QVERIFY(browse.grab().save(ShotPath("library.png")));

    LumBrowseFileObject& entry = browse.Library().At(0);
    // The handler runs in place of the dialog's own loop. Clicking at half a line height hits the
    // first preview line, and the dialog is hidden again before returning false. Unlike the other
    // pictures, the result of saving is not verified.
    browse.BookProp().OnAsk = [&](TAA_BookProp& dialog) {
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        dialog.ClickLine(dialog.LineHeight() / 2);
        QTest::qWait(50);
        dialog.grab().save(ShotPath("bookprop.png"));
        dialog.hide();
        return false;
    };
    browse.EditAuthorTitle(entry);

    // The import preview picture is made only when LUM_SCREENSHOT_SOURCE names a file.
    const QString source = QString::fromLocal8Bit(qgetenv("LUM_SCREENSHOT_SOURCE"));
    if (source.isEmpty())
        return;
    TAA_Encode& encode = browse.Encode();
    LumFile file;
    file.Attach(WideOpenFile(source.toStdU16String(), false), 16, 2);
    encode.resize(900, 600);
    encode.show();
    QVERIFY(QTest::qWaitForWindowExposed(&encode));
    encode.Prepare(file, WideExtractFileName(source.toStdU16String()), file.Size(), SourceKind::PlainText);
    // findData returns -1 when no item holds 1251, and setCurrentIndex(-1) then leaves no code
    // page selected.
    encode.ComboBoxCodepage->setCurrentIndex(encode.ComboBoxCodepage->findData(1251));
    QTest::qWait(50);
    QVERIFY(encode.grab().save(ShotPath("encode.png")));
    encode.hide();
}

QTEST_MAIN(TAA_BrowsePaintTest)
#include "TAA_BrowsePaint_qtest.moc"
