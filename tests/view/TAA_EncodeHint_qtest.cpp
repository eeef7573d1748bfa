// The code page hint of the import preview: one line under the list when
// the text looks like another code page than the one preselected, with a
// button that selects it; nothing for a pure ASCII text or for an e-book,
// whose encoding is its own; the texts follow the interface language.
#include "view/TAA_Encode.h"

#include "books/LumCodepage.h"
#include "books/LumImportSession.h"
#include "settings/LumInterfaceLanguage.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

struct Fixture {
    LumInterfaceLanguage language;
    LumCodepage codePages;
    TempDir dir;

    Fixture() { codePages.Build(); }

    std::u16string Sample(const std::string& name)
    {
        WriteAllBytes(dir.Path() / name, ReadAllBytes(TestDataDir() / "books" / "hint" / name));
        return dir.File(name);
    }
};

// What the dialog showed when it was asked, and the code page it ended on.
struct Shown {
    bool hintVisible = false;
    QString hint;
    QString button;
    bool buttonVisible = false;
    int selected = 0;
    QString firstLine;
};

Shown ImportShowing(Fixture& f, TAA_Encode& dialog, const std::u16string& source, SourceKind kind, int previous,
    bool clickHint)
{
    Shown shown;
    LumImportSession session(previous);
    dialog.OnAsk = [&](TAA_Encode& d) {
        shown.hintVisible = d.LabelHint->isVisibleTo(&d);
        shown.buttonVisible = d.ButtonHint->isVisibleTo(&d);
        shown.hint = d.LabelHint->text();
        shown.button = d.ButtonHint->text();
        if (clickHint)
            QTest::mouseClick(d.ButtonHint, Qt::LeftButton);
        shown.selected = d.SelectedCodePage();
        // The preview reads the source only while the import asks.
        shown.firstLine = d.VisibleLines().value(0);
        return LumImportAnswer::DoNotImport;
    };
    LumImportRequest request;
    request.sourcePath = source;
    request.sourceName = source;
    request.kind = kind;
    request.bookPath = f.dir.File("b.book");
    session.ImportText(dialog, request, nullptr);
    return shown;
}

}  // namespace

class TAA_EncodeHintTest : public QObject {
    Q_OBJECT
private slots:
    void HintNamesTheCodePageAndSelectsIt();
    void NoHintWhereThereIsNothingToSuggest();
    void HintFollowsTheInterfaceLanguage();
};

void TAA_EncodeHintTest::HintNamesTheCodePageAndSelectsIt()
{
    Fixture f;
    if (f.codePages.IndexOf(1251) < 0 || f.codePages.IndexOf(1252) < 0)
        QSKIP("the code page list lacks 1251 or 1252");
    TAA_Encode dialog(f.codePages, f.language);
    const Shown shown = ImportShowing(f, dialog, f.Sample("ru.cp1251.txt"), SourceKind::PlainText, 1252, true);
    QVERIFY(shown.hintVisible);
    QVERIFY(shown.buttonVisible);
    QCOMPARE(shown.hint, QStringLiteral("Looks like: 1251 (ANSI - Cyrillic)"));
    QCOMPARE(shown.button, QStringLiteral("Use it"));
    // The button selected it, in the list too, and the line went away.
    QCOMPARE(shown.selected, 1251);
    QCOMPARE(dialog.ComboBoxCodepage->currentIndex(), f.codePages.IndexOf(1251));
    QVERIFY(!dialog.LabelHint->isVisibleTo(&dialog));
    QVERIFY2(shown.firstLine.startsWith(QStringLiteral("Старый дом")), qPrintable(shown.firstLine));
}

void TAA_EncodeHintTest::NoHintWhereThereIsNothingToSuggest()
{
    Fixture f;
    if (f.codePages.IndexOf(1251) < 0 || f.codePages.IndexOf(65001) < 0)
        QSKIP("the code page list lacks 1251 or 65001");
    struct Case {
        const char* file;
        SourceKind kind;
        int previous;
    };
    const std::vector<Case> cases = {
        {"en.ascii.txt", SourceKind::PlainText, 1251},
        // Already the code page it looks like.
        {"ru.utf8.txt", SourceKind::PlainText, 65001},
        // The e-book kinds have no code page to choose.
        {"ru.koi8r.txt", SourceKind::PageText, 1251},
    };
    for (const Case& c : cases) {
        TAA_Encode dialog(f.codePages, f.language);
        const Shown shown = ImportShowing(f, dialog, f.Sample(c.file), c.kind, c.previous, false);
        QVERIFY2(!shown.hintVisible, c.file);
        QVERIFY2(!shown.buttonVisible, c.file);
    }
}

void TAA_EncodeHintTest::HintFollowsTheInterfaceLanguage()
{
    Fixture f;
    if (f.codePages.IndexOf(866) < 0 || f.codePages.IndexOf(1252) < 0)
        QSKIP("the code page list lacks 866 or 1252");
    // The first entry of the language list after English is German.
    TAA_Encode dialog(f.codePages, f.language);
    f.language.SelectEntry(1);
    f.language.Switch();
    dialog.ApplyTexts();
    const Shown shown = ImportShowing(f, dialog, f.Sample("ru.cp866.txt"), SourceKind::PlainText, 1252, false);
    QVERIFY(shown.hintVisible);
    QVERIFY2(shown.hint.startsWith(QString::fromStdU16String(f.language.LookupText("TAA_Encode", "LabelHint"))),
        qPrintable(shown.hint));
    QVERIFY2(shown.hint.endsWith(QStringLiteral("866 (OEM - Russian)")), qPrintable(shown.hint));
    QCOMPARE(shown.button, QString::fromStdU16String(f.language.LookupText("TAA_Encode", "ButtonHint")));
    QCOMPARE(shown.button, QStringLiteral("Übernehmen"));
}

QTEST_MAIN(TAA_EncodeHintTest)
#include "TAA_EncodeHint_qtest.moc"
