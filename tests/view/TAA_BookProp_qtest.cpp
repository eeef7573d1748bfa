// The book properties dialog: preview lines taken into the active field
// with a click, the focus moving on, the offered authors, and Cancel.
#include "view/TAA_BookProp.h"

#include "books/LumBrowseFileObject.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/TLumBookView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

struct Fixture {
    LumInterfaceLanguage language;
    TAA_BookProp dialog{language};
    LumBrowseFileObject entry;

    Fixture()
    {
        entry.sourceName = u"tolstoy.txt";
        entry.sourceSize = 1234;
        entry.SetPreview({u"Лев Толстой", u"", u"Война и мир", u"Том первый"});
        entry.SetAuthor(u"Old Author");
        entry.SetModified(false);
        dialog.resize(700, 500);
    }

    // The middle of preview line k.
    int LineY(int k) const { return k * dialog.LineHeight() + dialog.LineHeight() / 2; }
};

} // namespace

class TAA_BookPropTest : public QObject {
    Q_OBJECT
private slots:
    void TwoClicksFillAuthorThenTitle();
    void ClickWithTitleActiveFillsTitle();
    void CancelKeepsTheTexts();
};

void TAA_BookPropTest::TwoClicksFillAuthorThenTitle()
{
    Fixture f;
    QStringList offered;
    // OnAsk runs while Ask has the dialog open. The checks sit in an inner void lambda because
    // QCOMPARE and QVERIFY return from their enclosing function on failure, and OnAsk must return
    // a bool.
    f.dialog.OnAsk = [&](TAA_BookProp& d) {
        // The author combo's items are recorded so the test can compare them with the list handed
        // to Ask.
        for (int i = 0; i < d.TntComboBoxAuthor->count(); ++i)
            offered.push_back(d.TntComboBoxAuthor->itemText(i));
        [&] {
            QCOMPARE(d.ActiveField(), TAA_BookProp::Field::Author);
            QCOMPARE(d.TntComboBoxAuthor->currentText(), QStringLiteral("Old Author"));
            QVERIFY(d.LabelFileName->text().contains(QStringLiteral("tolstoy.txt")));
            QVERIFY(d.LabelFileName->text().contains(QStringLiteral("1234")));
            d.ClickLine(f.LineY(0));
            QCOMPARE(d.ActiveField(), TAA_BookProp::Field::Title);
            d.ClickLine(f.LineY(2));
            QCOMPARE(d.ActiveField(), TAA_BookProp::Field::Author);
        }();
        return true;
    };
    f.dialog.show();
    f.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
    std::u16string author = f.entry.Author();
    std::u16string title = f.entry.Title();
    // Ask takes the offered authors and the author and title strings by reference. When OnAsk
    // returns true, it writes the chosen texts back into those strings.
    QVERIFY(f.dialog.Ask(f.entry, {u"A", u"B"}, author, title));
    QCOMPARE(offered, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(QString::fromStdU16String(author), QStringLiteral("Лев Толстой"));
    QCOMPARE(QString::fromStdU16String(title), QStringLiteral("Война и мир"));
}

void TAA_BookPropTest::ClickWithTitleActiveFillsTitle()
{
    Fixture f;
    f.dialog.OnAsk = [&](TAA_BookProp& d) {
        QTest::mouseClick(d.TntEditTitle, Qt::LeftButton);
        [&] { QCOMPARE(d.ActiveField(), TAA_BookProp::Field::Title); }();
        QTest::mouseClick(d.BookView, Qt::LeftButton, Qt::NoModifier, QPoint(20, f.LineY(3)));
        [&] { QCOMPARE(d.ActiveField(), TAA_BookProp::Field::Author); }();
        return true;
    };
    f.dialog.show();
    f.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
    std::u16string author = f.entry.Author();
    std::u16string title;
    QVERIFY(f.dialog.Ask(f.entry, {}, author, title));
    QCOMPARE(QString::fromStdU16String(title), QStringLiteral("Том первый"));
    QCOMPARE(QString::fromStdU16String(author), QStringLiteral("Old Author"));
}

void TAA_BookPropTest::CancelKeepsTheTexts()
{
    Fixture f;
    f.dialog.OnAsk = [&](TAA_BookProp& d) {
        d.ClickLine(f.LineY(0));
        return false;
    };
    std::u16string author = u"Old Author";
    std::u16string title = u"T";
    QVERIFY(!f.dialog.Ask(f.entry, {}, author, title));
    QCOMPARE(author, std::u16string(u"Old Author"));
    QCOMPARE(title, std::u16string(u"T"));
}

QTEST_MAIN(TAA_BookPropTest)
#include "TAA_BookProp_qtest.moc"
