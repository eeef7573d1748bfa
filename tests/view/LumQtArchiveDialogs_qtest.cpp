// The archive front-end's questions in windows: the member dialog's
// caption, the message boxes for the next volume and the readers' errors,
// and whole import runs through LumArchiveFrontEnd with these dialogs
// answered by clicks, as a user of the library window would: a ZIP with a
// password, a multi-volume RAR, an ARJ, an LZH, an HA and a DOC, each book
// read back and compared with its source, and Tmp left empty.
//
// With LUM_SCREENSHOT_DIR set, the member and password dialogs are saved
// there as PNG images while they are shown.
#include "books/BookText.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumBookFile.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumImportSession.h"
#include "formats/LumArchiveFrontEnd.h"
#include "formats/LumDocConverter.h"
#include "formats/LumImportDispatcher.h"
#include "platform/DataFolder.h"
#include "platform/Utf.h"
#include "settings/LumInterfaceLanguage.h"
#include "support/TestSupport.h"
#include "view/LumQtArchiveDialogs.h"
#include "view/TAA_Files.h"
#include "view/TAA_Password.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Answers every modal window that comes up while `run` goes on, through
// `handler`, which must close it.
void AnswerModals(const std::function<void(QWidget*)>& handler, const std::function<void()>& run)
{
    // The timer ticks every 10 ms inside whatever event loop is running, so it keeps firing inside
    // the modal's own nested loop while `run` is blocked in it; being on the stack, it stops when
    // this function returns.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A null or hidden modal means no window is up yet, or one has just closed, so the tick
        // waits for the next one rather than handing the handler a window it cannot answer.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Clicks made here end the modal's exec, and control goes back into `run`, which may raise
        // the next window for a later tick.
        handler(modal);
        // A handler whose checks failed may have left its window open.
        if (modal == QApplication::activeModalWidget() && modal->isVisible())
            modal->close();
    });
    // A `run` that shows no modal returns without the handler ever being called, which is how the
    // DOC row ends up with nothing seen.
    timer.start();
    run();
}

// The text must match exactly, mnemonic ampersands included; a null result is checked by the
// callers with QVERIFY.
QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Splitting on any run of whitespace and dropping empty pieces makes comparisons blind to
// wrapping, CRLF and padding, for example "  a\r\n b " gives ["a", "b"]; the expression is
// compiled once because it is static.
QStringList Words(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// The whole file is read as raw bytes and decoded as UTF-8 by fromStdString, so an expected file
// is compared as text, not bytes.
QString ReadUtf8(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return QString::fromStdString(bytes.str());
}

// The book's paragraphs joined with blanks, or a null string when it does
// not open or its text is damaged.
QString BookText(const std::u16string& path)
{
    LumBookFile book;
    // The book is opened read-only with no second argument, and any result but Opened counts as
    // unreadable.
    if (book.Open(path, nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
        return {};
    QString text;
    // The bool passed to the callback is ignored; each line is followed by a blank, so the text
    // ends in a space, which Words later drops.
    const bool whole = WriteBookText(book, [&text](std::u16string_view line, bool) {
        text += QString::fromUtf16(line.data(), qsizetype(line.size()));
        text += u' ';
    });
    // A null QString, not an empty one, is returned on damage, so the caller's isNull check can
    // tell an unreadable book from an empty one.
    return whole ? text : QString();
}

void SaveScreenshot(QWidget* window, const char* name)
{
    const QByteArray folder = qgetenv("LUM_SCREENSHOT_DIR");
    // With the variable unset or empty nothing is written, so normal runs leave no files behind.
    if (folder.isEmpty())
        return;
    // For example, LUM_SCREENSHOT_DIR=/tmp/shots and name "TAA_Files" give
    // /tmp/shots/TAA_Files.png; a second grab under the same name overwrites the first.
    const QString path = QString::fromLocal8Bit(folder) + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
    // A failed save only warns and does not fail the test.
    if (!window->grab().save(path))
        qWarning("could not save %s", qPrintable(path));
}

// Each reported error is kept as "key: detail", and the path argument is dropped; the import test
// requires the list to stay empty.
class RecordingReporter : public LumImportReporter {
public:
    void ReportError(std::string_view key, const std::u16string&, const std::string& detail) override
    {
        problems << QString::fromStdString(std::string(key) + ": " + detail);
    }
    QStringList problems;
};

// A data folder of its own, named by LUMISCRIPTORIUM_HOME as a user would
// set it, with the library, the dispatcher and the front-end of the
// library window over it.
class ImportRig {
public:
    ImportRig()
    {
        // The variable is set before any folder is asked for, so the books and Tmp folders used
        // below come from this rig's own home.
        qputenv("LUMISCRIPTORIUM_HOME", QByteArray::fromStdString(home_.Path().string()));
        fs::create_directories(ToUtf8(BooksFolder()));
        library_ = std::make_unique<LumBrowseFile>(BooksFolder());
        // The dispatcher holds references to the session, dialog, library and reporter; it is
        // declared last, so it is destroyed first, before anything it refers to.
        dispatcher_ = std::make_unique<LumImportDispatcher>(session_, dialog_, *library_, reporter_, TmpFolder());
        dispatcher_->SetArchiveImporter(&frontEnd_);
        dispatcher_->SetDocumentConverter(&documents_);
    }
    // The variable is unset so the next data row does not inherit this home; home_ is destroyed
    // after this body runs, being the first member.
    ~ImportRig() { qunsetenv("LUMISCRIPTORIUM_HOME"); }

    // The one file becomes the only item in the import list, converted through UTF-8.
    ImportOutcome Run(const fs::path& file) { return dispatcher_->RunImport({FromUtf8(file.string())}); }
    bool TmpIsEmpty() const
    {
        const fs::path tmp = ToUtf8(TmpFolder());
        // A Tmp folder that was never created counts as empty.
        return !fs::exists(tmp) || fs::is_empty(tmp);
    }
    LumBrowseFile& Library() { return *library_; }
    LumQtArchiveDialogs& Dialogs() { return dialogs_; }
    const RecordingReporter& Reporter() const { return reporter_; }

private:
    TempDir home_;
    LumImportSession session_{65001};
    LumAutoImportDialog dialog_{65001, false};
    RecordingReporter reporter_;
    LumQtArchiveDialogs dialogs_{LumInterfaceLanguage::Program()};
    // frontEnd_ must stay declared after dialogs_, because it is built with a reference to it.
    LumArchiveFrontEnd frontEnd_{dialogs_};
    LumDocConverter documents_;
    std::unique_ptr<LumBrowseFile> library_;
    std::unique_ptr<LumImportDispatcher> dispatcher_;
};

// What a user sees and does in the run: the member dialog is answered
// with "OK", the password dialog with the password typed in.
struct UserAnswers {
    // The same password is typed into every password dialog of a run; seen records each window in
    // order, for comparison with the row's list.
    QString password;
    QStringList seen;

    void operator()(QWidget* modal)
    {
        // Every branch records the window before answering it; the member dialog is answered with
        // OK, and its caption is the text recorded.
        if (auto* files = qobject_cast<TAA_Files*>(modal)) {
            seen << QStringLiteral("files: ") + files->windowTitle();
            SaveScreenshot(files, "TAA_Files");
            QTest::mouseClick(files->OkButton(), Qt::LeftButton);
        } else if (auto* dialog = qobject_cast<TAA_Password*>(modal)) {
            // The suffix appears only while the wrong-password label is visible; the
            // wrong-password row uses it to see that the second question says the first answer was
            // wrong.
            seen << QStringLiteral("password: ") + dialog->FileNameLabel()->text()
                    + (dialog->WrongPasswordLabel()->isVisible() ? QStringLiteral(" (said wrong)") : QString());
            QTest::keyClicks(dialog->Edit(), password);
            // The screenshot is taken after typing, so the image shows the edit filled in.
            SaveScreenshot(dialog, "TAA_Password");
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << QStringLiteral("message: ") + box->text();
            // Any message box is closed with its first button, whatever that button says; since no
            // row lists a message, any box makes the seen comparison fail.
            box->buttons().constFirst()->click();
        } else {
            // An unknown window is recorded and closed, which also fails the seen comparison.
            seen << QStringLiteral("unexpected window");
            modal->close();
        }
    }
};

}  // namespace

class LumQtArchiveDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void memberDialogIsCaptionedWithTheArchiveName()
    {
        LumQtArchiveDialogs dialogs(LumInterfaceLanguage::Program());
        LumArchive members;
        members.Add(u"a.txt", 10);
        QString caption;
        // answer starts as Extract, so the final compare proves that the ImportAll click produced
        // the value.
        LumMemberAnswer answer = LumMemberAnswer::Extract;
        AnswerModals(
            [&](QWidget* modal) {
                caption = modal->windowTitle();
                QTest::mouseClick(dialogs.Files().ImportAllButton(), Qt::LeftButton);
            },
            [&] { answer = dialogs.ChooseMembers(u"books.zip", members); });
        QCOMPARE(caption, QStringLiteral("Choose the files to unpack from the archive - books.zip"));
        QCOMPARE(answer, LumMemberAnswer::ImportAll);
    }

    void nextVolumeQuestion_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("result");
        QTest::newRow("OK") << "OK" << true;
        QTest::newRow("Cancel") << "Cancel" << false;
    }

    void nextVolumeQuestion()
    {
        QFETCH(QString, button);
        QFETCH(bool, result);
        LumQtArchiveDialogs dialogs(LumInterfaceLanguage::Program());
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // answered starts as the opposite of the expected result, so the compare can only pass if
        // ConfirmNextVolume itself returned it.
        bool answered = !result;
        AnswerModals(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                // A failed QVERIFY returns only from this lambda; the test is already marked
                // failed, and AnswerModals closes the box so that `run` can return.
                QVERIFY(box);
                text = box->text();
                icon = box->icon();
                QAbstractButton* chosen = ButtonWithText(box, button);
                QVERIFY(chosen);
                QTest::mouseClick(chosen, Qt::LeftButton);
            },
            [&] { answered = dialogs.ConfirmNextVolume(u"/books/set.part2.rar"); });
        QCOMPARE(answered, result);
        QCOMPARE(text, QStringLiteral("The next volume is required: /books/set.part2.rar"));
        QCOMPARE(icon, QMessageBox::Warning);
    }

    void errorsAreShownWithTheMemberName_data()
    {
        QTest::addColumn<bool>("crc");
        QTest::addColumn<QString>("expected");
        // An archive error shows the reader's message, then the member name on a new line; a CRC
        // error shows a fixed prefix with the name on the same line.
        QTest::newRow("RAR reader error") << false << "Volume open error\nbook.txt";
        QTest::newRow("ZIP CRC failure") << true << "File CRC error: book.txt";
    }

    void errorsAreShownWithTheMemberName()
    {
        QFETCH(bool, crc);
        QFETCH(QString, expected);
        LumQtArchiveDialogs dialogs(LumInterfaceLanguage::Program());
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        AnswerModals(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                text = box->text();
                title = box->windowTitle();
                icon = box->icon();
                QAbstractButton* ok = ButtonWithText(box, QStringLiteral("OK"));
                QVERIFY(ok);
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            [&] {
                if (crc)
                    dialogs.ShowCrcError(u"book.txt");
                else
                    dialogs.ShowArchiveError(u"Volume open error", u"book.txt");
            });
        QCOMPARE(text, expected);
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void passwordQuestionReturnsTheTypedText()
    {
        LumQtArchiveDialogs dialogs(LumInterfaceLanguage::Program());
        // Starting as "old" shows that a confirmed answer overwrites the string.
        std::u16string password = u"old";
        QString archiveShown;
        AnswerModals(
            [&](QWidget*) {
                // The handler ignores the window it is given and reaches the dialog through
                // Password(), so both calls below see the same dialog object.
                archiveShown = dialogs.Password().ArchiveLabel()->text();
                QTest::keyClicks(dialogs.Password().Edit(), QStringLiteral("geheim"));
                QTest::mouseClick(dialogs.Password().OkButton(), Qt::LeftButton);
            },
            [&] { QVERIFY(dialogs.AskPassword(u"set.rar", u"m.txt", false, password)); });
        QCOMPARE(archiveShown, QStringLiteral("set.rar"));
        QCOMPARE(QString::fromStdU16String(password), QStringLiteral("geheim"));
        // Cancel makes AskPassword return false, and the string keeps "geheim" from the first
        // answer.
        AnswerModals([&](QWidget*) { QTest::mouseClick(dialogs.Password().CancelButton(), Qt::LeftButton); },
            [&] { QVERIFY(!dialogs.AskPassword(u"set.rar", u"m.txt", false, password)); });
        QCOMPARE(QString::fromStdU16String(password), QStringLiteral("geheim"));
    }

    void importRunThroughTheDialogs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("seen");
        // Source name of each book -> the file its words must equal, or
        // "phrase:" and a sentence the book must contain.
        QTest::addColumn<QStringList>("books");
        // Each row holds a fixture path under FixturesDir, the password to type, the windows
        // expected in order, and the books in "source=expected" form.
        QTest::newRow("ZIP with a password")
            << "archives/zip/password-traditional.zip" << "fixture-pass"
            << QStringList{"files: Choose the files to unpack from the archive - password-traditional.zip",
                   "password: anekdoty-2001-06.txt"}
            << QStringList{"ruth.txt=archives/originals/ruth.txt",
                   "anekdoty-2001-06.txt=archives/originals/anekdoty-2001-06.txt"};
        // The same wrong password typed twice: the second question says the
        // first was wrong, the member is given up, the other one is still
        // imported.
        QTest::newRow("ZIP with a wrong password")
            << "archives/zip/password-traditional.zip" << "wrong"
            << QStringList{"files: Choose the files to unpack from the archive - password-traditional.zip",
                   "password: anekdoty-2001-06.txt", "password: anekdoty-2001-06.txt (said wrong)"}
            << QStringList{"ruth.txt=archives/originals/ruth.txt"};
        // With no password, and only the member dialog listed, no password or next-volume window
        // may come up during the run.
        QTest::newRow("multi-volume RAR")
            << "archives/rar/rar3-multivolume.part1.rar" << ""
            << QStringList{"files: Choose the files to unpack from the archive - rar3-multivolume.part1.rar"}
            << QStringList{"LibarchiveAddingTest.html=phrase:Libarchive is now a fairly complex piece of software "
                           "that runs on a number of different platforms."};
        QTest::newRow("ARJ") << "archives/arj/m1-default.arj" << ""
                             << QStringList{"files: Choose the files to unpack from the archive - m1-default.arj"}
                             << QStringList{"genesis-1-10.txt=archives/originals/genesis-1-10.txt",
                                    "exodus-1-30.txt=archives/originals/exodus-1-30.txt"};
        QTest::newRow("LZH") << "archives/lzh/lh5-level0-two-members.lzh" << ""
                             << QStringList{"files: Choose the files to unpack from the archive - lh5-level0-two-members.lzh"}
                             << QStringList{"genesis-1-10.txt=archives/originals/genesis-1-10.txt",
                                    "anekdoty-2001-06.txt=archives/originals/anekdoty-2001-06.txt"};
        QTest::newRow("HA") << "archives/ha/asc-method1.ha" << ""
                            << QStringList{"files: Choose the files to unpack from the archive - asc-method1.ha"}
                            << QStringList{"ruth.txt=archives/originals/ruth.txt",
                                   "anekdoty-2001-06.txt=archives/originals/anekdoty-2001-06.txt"};
        // A DOC goes to the document converter and raises no window, so the seen list is empty.
        QTest::newRow("DOC") << "docs/doc/en.doc" << "" << QStringList{}
                             << QStringList{"en.doc=docs/doc/en.antiword.txt"};
    }

    void importRunThroughTheDialogs()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(QStringList, seen);
        QFETCH(QStringList, books);
        const fs::path fixtures = FixturesDir();
        // Rows are skipped, not failed, when the fixtures cannot be found; DOC rows also need
        // antiword on the PATH.
        if (fixtures.empty())
            QSKIP("shared fixture folder not found (set LUM_FIXTURES)");
        if (file.endsWith(QStringLiteral(".doc")) && QStandardPaths::findExecutable(QStringLiteral("antiword")).isEmpty())
            QSKIP("antiword is not installed (scripts/install-deps)");

        ImportRig rig;
        UserAnswers user{password, {}};
        ImportOutcome outcome = ImportOutcome::NotImported;
        // std::ref makes the std::function call this very object, so user.seen is filled; passing
        // user by value would fill a copy and leave user.seen empty.
        AnswerModals(std::ref(user), [&] { outcome = rig.Run(fixtures / file.toStdString()); });
        // Imported is expected even in the wrong-password row, because the other member still goes
        // in.
        QCOMPARE(outcome, ImportOutcome::Imported);
        QCOMPARE(user.seen, seen);
        QCOMPARE(rig.Reporter().problems, QStringList());
        QVERIFY2(rig.TmpIsEmpty(), "Tmp is not empty after the import");

        std::map<QString, QString> expected;
        for (const QString& book : books)
            expected[book.section(u'=', 0, 0)] = book.section(u'=', 1);
        // Comparing the count with the map size requires each expected book to appear once and
        // nothing extra, as long as the sources in a row are distinct.
        QCOMPARE(rig.Library().Count(), expected.size());
        for (const auto& entry : rig.Library().Entries()) {
            const QString source = QString::fromStdU16String(entry->sourceName);
            // A book whose source is not in the row fails, with its name as the message.
            QVERIFY2(expected.count(source), qPrintable(source));
            const QString text = BookText(entry->bookPath);
            QVERIFY2(!text.isNull(), qPrintable(source + QStringLiteral(": the book does not read")));
            const QString& want = expected[source];
            // mid(7) drops the "phrase:" prefix; both sides are joined with single blanks, so the
            // book's line breaks cannot split the sentence.
            if (want.startsWith(QStringLiteral("phrase:")))
                QVERIFY2(Words(text).join(u' ').contains(Words(want.mid(7)).join(u' ')), qPrintable(source));
            else
                QCOMPARE(Words(text), Words(ReadUtf8(fixtures / want.toStdString())));
        }
    }
};

QTEST_MAIN(LumQtArchiveDialogsTest)
#include "LumQtArchiveDialogs_qtest.moc"
