// The search dialog on the offscreen platform: Enter in the text box
// closes it with OK, and every close (OK, Cancel, Esc) adds the trimmed
// text to the history when there is one, again even when it is there
// already; the text box keeps the text for the next search.
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Find.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Shows the dialog modally, types `text` into its box and runs `close`.
int TypeAndClose(TAA_Find& dialog, const QString& text, const std::function<void()>& close)
{
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* edit = dialog.ComboBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
        close();
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

}  // namespace

class TAA_FindTest : public QObject {
    Q_OBJECT

private slots:
    void closingAddsToTheHistory()
    {
        TAA_Find dialog(LumInterfaceLanguage::Program());
        QCOMPARE(dialog.size(), QSize(TAA_Find::kClientWidth, TAA_Find::kClientHeight));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Search the Text"));
        const auto enter = [&] { QTest::keyClick(dialog.ComboBox()->lineEdit(), Qt::Key_Return); };
        const auto escape = [&] { QTest::keyClick(dialog.ComboBox()->lineEdit(), Qt::Key_Escape); };
        const auto cancel = [&] { dialog.CancelButton()->click(); };
        struct Step {
            const char* what;
            QString typed;
            std::function<void()> close;
            int result;
            QStringList history;
        };
        const Step steps[] = {
            {"Enter presses OK; blanks at the ends are trimmed", "  the apple ", enter, QDialog::Accepted,
                {"the apple"}},
            {"Cancel adds too", "pear", cancel, QDialog::Rejected, {"the apple", "pear"}},
            {"one character is a text", "x", escape, QDialog::Rejected, {"the apple", "pear", "x"}},
            {"blanks only add nothing", "   ", enter, QDialog::Accepted, {"the apple", "pear", "x"}},
            {"a text already there is added again", "pear", enter, QDialog::Accepted,
                {"the apple", "pear", "x", "pear"}},
        };
        for (const Step& step : steps) {
            QCOMPARE(TypeAndClose(dialog, step.typed, step.close), step.result);
            QVERIFY2(dialog.History() == step.history, step.what);
            // The box keeps what was typed, blanks and all.
            QVERIFY2(dialog.Text() == step.typed, step.what);
        }
    }

    void theBoxKeepsItsTextAndOffersTheHistory()
    {
        TAA_Find dialog(LumInterfaceLanguage::Program());
        TypeAndClose(dialog, "first", [&] { dialog.OkButton()->click(); });
        TypeAndClose(dialog, "second", [&] { dialog.OkButton()->click(); });
        QString shownText;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            shownText = dialog.ComboBox()->currentText();
            // Choosing an earlier phrase from the drop-down puts it in the box.
            dialog.ComboBox()->setCurrentIndex(0);
            QTest::keyClick(dialog.ComboBox()->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(shownText, QStringLiteral("second"));
        QCOMPARE(dialog.Text(), QStringLiteral("first"));
        QCOMPARE(dialog.History(), (QStringList{"first", "second", "first"}));
    }
};

QTEST_MAIN(TAA_FindTest)
#include "TAA_Find_qtest.moc"
