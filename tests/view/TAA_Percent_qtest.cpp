// The go-to-percent dialog: which inputs enable "OK" under a point and a
// comma locale, the range label, and Enter closing the dialog only with a
// valid number.
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Percent.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The decimal separator comes from QLocale's default, which these tests change.
class TAA_PercentTest : public QObject {
    Q_OBJECT

private slots:
    // Resetting to C keeps a de_DE set by one test from changing the next one, whose expectations
    // use a point.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Columns: the default locale, the typed text, whether OK is enabled and what Percent()
    // returns. "100.5" and "-1" still parse, so Percent() returns them while OK stays off. Text
    // that does not parse gives -1.0.
    void okFollowsTheInput_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("percent");
        QTest::newRow("zero") << "C" << "0" << true << 0.0;
        QTest::newRow("hundred") << "C" << "100" << true << 100.0;
        QTest::newRow("point decimal") << "C" << "37.5" << true << 37.5;
        QTest::newRow("spaces around") << "C" << " 12 " << true << 12.0;
        QTest::newRow("above range") << "C" << "100.5" << false << 100.5;
        QTest::newRow("negative") << "C" << "-1" << false << -1.0;
        QTest::newRow("not a number") << "C" << "abc" << false << -1.0;
        QTest::newRow("empty") << "C" << "" << false << -1.0;
        // Under C, "37,5" does not parse, but under de_DE it gives 37.5, and there "37.5" is
        // rejected.
        QTest::newRow("comma under point locale") << "C" << "37,5" << false << -1.0;
        QTest::newRow("comma under comma locale") << "de_DE" << "37,5" << true << 37.5;
        QTest::newRow("point under comma locale") << "de_DE" << "37.5" << false << -1.0;
    }

    void okFollowsTheInput()
    {
        QFETCH(QString, locale);
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(double, percent);
        // The locale is set before the dialog is built.
        QLocale::setDefault(QLocale(locale));
        TAA_Percent dialog(LumInterfaceLanguage::Program());
        QCOMPARE(dialog.EditText(), QStringLiteral("0"));
        // setText alone is enough to update OK; no key events are needed.
        dialog.Edit()->setText(input);
        QCOMPARE(dialog.OkEnabled(), ok);
        QCOMPARE(dialog.Percent(), percent);
    }

    void rangeLabelUsesTheDecimalSeparator()
    {
        // Under C both bounds show one decimal with a point; under de_DE they show a comma.
        QCOMPARE(TAA_Percent::RangeText(), QStringLiteral("(0.0% - 100.0%)"));
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(TAA_Percent::RangeText(), QStringLiteral("(0,0% - 100,0%)"));
    }

    void enterClosesOnlyWithAValidNumber()
    {
        TAA_Percent dialog(LumInterfaceLanguage::Program());
        // 150 is above the 100 limit, so the first Enter must not close the dialog.
        dialog.SetEditText(QStringLiteral("150"));
        int result = -1;
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClick(dialog.Edit(), Qt::Key_Return);
            // Still open: the number is out of range.
            QVERIFY(dialog.isVisible());
            dialog.Edit()->setText(QStringLiteral("42"));
            QTest::keyClick(dialog.Edit(), Qt::Key_Return);
        });
        // exec blocks until the timer's second Enter accepts the dialog.
        result = dialog.exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.Percent(), 42.0);
        // The box keeps its text for the next showing.
        QCOMPARE(dialog.EditText(), QStringLiteral("42"));
    }
};

QTEST_MAIN(TAA_PercentTest)
#include "TAA_Percent_qtest.moc"
