// The password dialog: "Show Password" (box and label) switching the edit
// box between masked and plain text, "OK" handing over the typed text and
// emptying the box, "Cancel" leaving the caller's password alone, and the
// line above the box after a wrong password, in the interface language.
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Password.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs `steps` while the dialog asks; a failed step leaves the dialog
// open, and it is then closed so that the test ends.
static void WhileAsking(TAA_Password& dialog, const std::function<void()>& steps)
{
    // The zero-delay timer runs `steps` only once the event loop turns, which is inside the modal
    // loop that Ask starts afterwards; `steps` is copied because the caller's std::function is a
    // temporary that is gone before the timer fires.
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        steps();
        // A failing QCOMPARE or QVERIFY returns early from the lambda, so any click that would
        // close the dialog never happens and Ask would block; steps that already closed the dialog
        // leave it hidden and skip this.
        if (dialog.isVisible())
            dialog.reject();
    });
}

// Each private slot is one test case run by QTEST_MAIN; a slot ending in _data fills the rows for
// the slot of the same name.
class TAA_PasswordTest : public QObject {
    Q_OBJECT

private slots:
    void showPasswordTogglesTheEcho()
    {
        TAA_Password dialog(LumInterfaceLanguage::Program());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Archive Password"));
        QCOMPARE(dialog.ShowPasswordLabel()->text(), QStringLiteral("Show Password"));
        QCOMPARE(dialog.Edit()->echoMode(), QLineEdit::Password);
        // The dialog is shown so that the simulated mouse clicks reach visible widgets.
        dialog.show();
        QTest::mouseClick(dialog.ShowPasswordBox(), Qt::LeftButton);
        QVERIFY(dialog.ShowPasswordBox()->isChecked());
        QCOMPARE(dialog.Edit()->echoMode(), QLineEdit::Normal);
        // Clicking the label flips the box as well, so the label alone can take the echo mode from
        // Normal back to Password and then to Normal again.
        QTest::mouseClick(dialog.ShowPasswordLabel(), Qt::LeftButton);
        QVERIFY(!dialog.ShowPasswordBox()->isChecked());
        QCOMPARE(dialog.Edit()->echoMode(), QLineEdit::Password);
        QTest::mouseClick(dialog.ShowPasswordLabel(), Qt::LeftButton);
        QCOMPARE(dialog.Edit()->echoMode(), QLineEdit::Normal);
    }

    void okReturnsTheTextAndEmptiesTheBox()
    {
        // One dialog serves both asks, so the second answer proves the box was emptied; with the
        // old text left in it, the second password would read "pa ss-42second".
        TAA_Password dialog(LumInterfaceLanguage::Program());
        QString password;
        WhileAsking(dialog, [&] {
            QCOMPARE(dialog.ArchiveLabel()->text(), QStringLiteral("books.zip"));
            QCOMPARE(dialog.FileNameLabel()->text(), QStringLiteral("docs/secret.txt"));
            QCOMPARE(dialog.focusWidget(), dialog.Edit());
            // The inner space and hyphen check that the text comes back exactly as typed.
            QTest::keyClicks(dialog.Edit(), QStringLiteral("pa ss-42"));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        // Ask blocks until the dialog closes, returns true for OK and writes the text through the
        // reference; false means no wrong-password line.
        QVERIFY(dialog.Ask(QStringLiteral("books.zip"), QStringLiteral("docs/secret.txt"), false, password));
        QCOMPARE(password, QStringLiteral("pa ss-42"));
        QCOMPARE(dialog.Edit()->text(), QString());

        // Enter in the edit box is "OK" too.
        WhileAsking(dialog, [&] {
            QTest::keyClicks(dialog.Edit(), QStringLiteral("second"));
            QTest::keyClick(dialog.Edit(), Qt::Key_Return);
        });
        QVERIFY(dialog.Ask(QStringLiteral("books.zip"), QStringLiteral("b.txt"), false, password));
        QCOMPARE(password, QStringLiteral("second"));
        QCOMPARE(dialog.Edit()->text(), QString());
    }

    // Each row names one way to reject; both must count as Cancel.
    void cancelReturnsFalse_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelReturnsFalse()
    {
        QFETCH(bool, escape);
        TAA_Password dialog(LumInterfaceLanguage::Program());
        // The password is filled in beforehand so that any write on Cancel shows up.
        QString password = QStringLiteral("unchanged");
        WhileAsking(dialog, [&] {
            QTest::keyClicks(dialog.Edit(), QStringLiteral("typed"));
            if (escape)
                QTest::keyClick(dialog.Edit(), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        });
        QVERIFY(!dialog.Ask(QStringLiteral("a.rar"), QStringLiteral("m.txt"), false, password));
        QCOMPARE(password, QStringLiteral("unchanged"));
        QVERIFY(!dialog.isVisible());
    }

    void wrongPasswordIsSaidAboveTheBox_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("warning");
        QTest::newRow("English") << 0 << "Wrong password. Enter it again.";
        QTest::newRow("German") << 1 << "Das Kennwort ist falsch. Bitte erneut eingeben.";
    }

    void wrongPasswordIsSaidAboveTheBox()
    {
        QFETCH(int, entry);
        QFETCH(QString, warning);
        // A separate language object is used instead of Program(), and the entry is selected and
        // switched to before the dialog is built from it.
        LumInterfaceLanguage language;
        language.SelectEntry(entry);
        language.Switch();
        TAA_Password dialog(language);
        QString password;
        // The wrong ask comes first, so the second ask checks that the line is hidden again rather
        // than left over from before.
        for (const bool wrong : {true, false}) {
            WhileAsking(dialog, [&] {
                QLabel* line = dialog.WrongPasswordLabel();
                QCOMPARE(line->isVisible(), wrong);
                if (wrong) {
                    QCOMPARE(line->text(), warning);
                    QVERIFY(line->geometry().bottom() < dialog.Edit()->geometry().top());
                }
                // Every control stays inside the dialog, with or without the line.
                for (const QWidget* child : dialog.findChildren<QWidget*>())
                    QVERIFY2(dialog.rect().contains(child->geometry()), qPrintable(child->objectName()));
                // The steps close the dialog themselves, which makes Ask return false.
                dialog.reject();
            });
            QVERIFY(!dialog.Ask(QStringLiteral("books.zip"), QStringLiteral("b.txt"), wrong, password));
        }
    }

    void protectedBookIsAskedForWithoutAnArchive()
    {
        // The control is looked up by its object name "LabelArchiveCaption" because it has no
        // accessor.
        TAA_Password dialog(LumInterfaceLanguage::Program());
        QString password;
        WhileAsking(dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter the Book's Password"));
            QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("LabelArchiveCaption"))->isVisible());
            dialog.reject();
        });
        // A null archive name turns the dialog into the book variant.
        QVERIFY(!dialog.Ask(QString(), QStringLiteral("protected.pdf"), false, password));
        // An archive's member afterwards gets the archive's caption again.
        WhileAsking(dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Archive Password"));
            QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("LabelArchiveCaption"))->isVisible());
            dialog.reject();
        });
        QVERIFY(!dialog.Ask(QStringLiteral("books.zip"), QStringLiteral("b.txt"), false, password));
    }

    void longArchivePathKeepsItsFileName()
    {
        TAA_Password dialog(LumInterfaceLanguage::Program());
        // The path is 13 + 200 + 10 = 223 characters, so the label must show fewer than 223 while
        // still ending in "books.zip", and the tooltip keeps all 223.
        const QString path = QStringLiteral("/home/reader/") + QString(200, u'x') + QStringLiteral("/books.zip");
        QString password;
        WhileAsking(dialog, [&] {
            QVERIFY(dialog.ArchiveLabel()->text().endsWith(QStringLiteral("books.zip")));
            QVERIFY(dialog.ArchiveLabel()->text().size() < path.size());
            QCOMPARE(dialog.ArchiveLabel()->toolTip(), path);
            dialog.reject();
        });
        QVERIFY(!dialog.Ask(path, QStringLiteral("m.txt"), false, password));
    }
};

QTEST_MAIN(TAA_PasswordTest)
#include "TAA_Password_qtest.moc"
