// The import preview window: choosing a code page shows the text decoded in
// it, the answers of its buttons, a UTF-16 byte order mark, End indexing the
// whole text, and the label that toggles "Every line is a new paragraph".
#include "view/TAA_Encode.h"

#include "books/LumCodepage.h"
#include "books/LumImportSession.h"
#include "settings/LumInterfaceLanguage.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"
#include "view/TLumEncode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace {

// Windows-1251 for the Russian letters, ASCII for the rest.
std::vector<uint8_t> Cp1251(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        // Capital А through small я are 64 code points in a row, capitals first, so each letter
        // maps by its offset from А: А gives 0xC0 and я gives 0xC0 + 63 = 0xFF. ё and Ё lie
        // outside that run and get bytes of their own, while CR, LF, spaces and dots keep their
        // ASCII value.
        if (c >= u'А' && c <= u'я')
            bytes.push_back(uint8_t(0xC0 + (c - u'А')));
        else if (c == u'ё')
            bytes.push_back(0xB8);
        else if (c == u'Ё')
            bytes.push_back(0xA8);
        else
            bytes.push_back(uint8_t(c));
    }
    return bytes;
}

// These are two lines, each ended by CR LF, which the preview should show as two lines without the
// line ends. Every character here becomes one byte in Cp1251, so kRussian.size() is also the
// file's byte count.
const std::u16string kRussian = u"Съешь же ещё этих мягких французских булок\r\nда выпей чаю.\r\n";

// Build fills the code page list in the constructor, so IndexOf and the dialogs made from it see
// the full list. The temporary folder holds the sources and books of one test.
struct Fixture {
    LumInterfaceLanguage language;
    LumCodepage codePages;
    TempDir dir;

    Fixture() { codePages.Build(); }

    // Returns the written file as the UTF-16 path that import requests and OpenSource take.
    std::u16string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        WriteAllBytes(dir.Path() / name, bytes);
        return dir.File(name);
    }
};

// Opens a file for the dialog as ImportText does.
struct OpenSource {
    LumFile file;
    // Tests that call Prepare and Ask without a session open the file through this. It is kept
    // alive for as long as the dialog reads from it.
    explicit OpenSource(const std::u16string& path) { file.Attach(WideOpenFile(path, false), 16, 2); }
};

} // namespace

class TAA_EncodeTest : public QObject {
    Q_OBJECT
private slots:
    void ChoosingCp1251ShowsTheRussianText();
    void ButtonsGiveTheirAnswers();
    void ByteOrderMarkIsNotShown();
    void EndIndexesTheWholeText();
    void LabelTogglesEveryLineParagraph();
};

// The session remembers 1252, so the preview first decodes the 1251 bytes as 1252. Switching the
// list inside OnAsk has to decode the same bytes again. Answering Import makes the session write
// the book and remember the code page the dialog ended on.
void TAA_EncodeTest::ChoosingCp1251ShowsTheRussianText()
{
    Fixture f;
    // Unless both code pages are in the built list, the test is skipped rather than failed.
    if (f.codePages.IndexOf(1251) < 0 || f.codePages.IndexOf(1252) < 0)
        QSKIP("the code page list lacks 1251 or 1252");
    const std::u16string source = f.Write("ru.txt", Cp1251(kRussian));
    TAA_Encode dialog(f.codePages, f.language);
    // VisibleLines returns what fits in the preview, so the window gets a size and is waited on
    // until it is exposed.
    dialog.resize(700, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The previous import used 1252; the user switches to 1251 in the list.
    LumImportSession session(1252);
    QStringList before;
    QStringList after;
    dialog.OnAsk = [&](TAA_Encode& d) {
        before = d.VisibleLines();
        // before is read just ahead of this change and after right behind it, with no event loop
        // in between, so the preview has to decode again as soon as the index changes.
        d.ComboBoxCodepage->setCurrentIndex(f.codePages.IndexOf(1251));
        after = d.VisibleLines();
        return LumImportAnswer::Import;
    };
    LumImportRequest request;
    request.sourcePath = source;
    request.sourceName = source;
    request.sourceSize = int64_t(kRussian.size());
    request.bookPath = f.dir.File("ru.book");
    QCOMPARE(session.ImportText(dialog, request, nullptr), ImportOutcome::Imported);
    QCOMPARE(after.size(), 2);
    QCOMPARE(after[0], QStringLiteral("Съешь же ещё этих мягких французских булок"));
    QCOMPARE(after[1], QStringLiteral("да выпей чаю."));
    // The 1252 reading turns every Cyrillic byte into a Latin letter or sign, so the first line
    // cannot contain Съешь.
    QVERIFY(!before.isEmpty());
    QVERIFY(before[0] != after[0]);
    QVERIFY(!before[0].contains(QStringLiteral("Съешь")));
    QCOMPARE(dialog.SelectedCodePage(), 1251);
    QCOMPARE(session.RememberedCodePage(), 1251);
    QVERIFY(dialog.LabelFileName->text().contains(QStringLiteral("ru.txt")));
    QVERIFY(std::filesystem::exists(f.dir.Path() / "ru.book"));
}

// Ask runs a modal loop, so each click is queued with a zero timer and fires once that loop is
// running. Prepare is called before every Ask, so each case starts from a freshly prepared dialog
// over the same open file.
void TAA_EncodeTest::ButtonsGiveTheirAnswers()
{
    Fixture f;
    // The file holds two bytes, 'a' and LF, matching the size 2 given to Prepare.
    const std::u16string source = f.Write("a.txt", {'a', '\n'});
    TAA_Encode dialog(f.codePages, f.language);
    OpenSource open(source);
    const struct {
        QPushButton* button;
        LumImportAnswer answer;
    } cases[] = {
        {dialog.ButtonImport, LumImportAnswer::Import},
        {dialog.ButtonDoNotImport, LumImportAnswer::DoNotImport},
        {dialog.ButtonAbort, LumImportAnswer::Abort},
        {dialog.ButtonImportAll, LumImportAnswer::ImportAll},
        // The window closed without an answer.
        {nullptr, LumImportAnswer::Closed},
    };
    for (const auto& c : cases) {
        dialog.Prepare(open.file, u"a.txt", 2, SourceKind::PlainText);
        QTimer::singleShot(0, &dialog, [&] {
            // A null button stands for closing the window, done through reject, which gives
            // Closed.
            if (c.button != nullptr)
                c.button->click();
            else
                dialog.reject();
        });
        QCOMPARE(dialog.Ask(), c.answer);
    }
}

void TAA_EncodeTest::ByteOrderMarkIsNotShown()
{
    Fixture f;
    // FF FE marks UTF-16 little endian, and each character is then written low byte first. The six
    // characters of Книга and LF give 12 bytes after the mark, 14 in all.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char16_t c : std::u16string(u"Книга\n")) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    const std::u16string source = f.Write("u.txt", bytes);
    TAA_Encode dialog(f.codePages, f.language);
    dialog.resize(700, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OpenSource open(source);
    dialog.Prepare(open.file, u"u.txt", int64_t(bytes.size()), SourceKind::PlainText);
    // The first visible line must be exactly Книга, so the mark is consumed and not shown as a
    // character.
    QVERIFY(dialog.SelectCodePage(LumCodepage::kUnicode));
    const QStringList lines = dialog.VisibleLines();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines[0], QStringLiteral("Книга"));
    // A code page the list lacks is not selected and changes nothing.
    QVERIFY(!dialog.SelectCodePage(12345));
    QCOMPARE(dialog.SelectedCodePage(), LumCodepage::kUnicode);
}

void TAA_EncodeTest::EndIndexesTheWholeText()
{
    Fixture f;
    std::vector<uint8_t> bytes;
    // 3000 lines of growing length: the first lines mislead the estimate.
    for (int i = 0; i < 3000; ++i) {
        const std::string line = std::string(size_t(1 + i % 70), 'x') + "\n";
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    const std::u16string source = f.Write("long.txt", bytes);
    TAA_Encode dialog(f.codePages, f.language);
    dialog.resize(700, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OpenSource open(source);
    dialog.Prepare(open.file, u"long.txt", int64_t(bytes.size()), SourceKind::PlainText);
    // Either code page decodes the x's. 1252 is tried first, and Unicode only when the list lacks
    // 1252.
    QVERIFY(dialog.SelectCodePage(1252) || dialog.SelectCodePage(LumCodepage::kUnicode));
    // After Prepare only part of the text is indexed, so the scroll range is still an estimate
    // here.
    QVERIFY(!dialog.Preview().FullyIndexed());
    // To find the last line, End has to index every line.
    QTest::keyClick(dialog.PreviewBox, Qt::Key_End);
    QVERIFY(dialog.Preview().FullyIndexed());
    const int lineHeight = dialog.Preview().LineHeight();
    // Each line fits in one row at this width, so the range is 3000 × LineHeight, for example
    // 48000 for a line height of 16.
    QCOMPARE(dialog.Preview().ScrollRange(), int64_t(3000) * lineHeight);
    // The bar stops one box height short of the range, so at its maximum the last line sits at the
    // bottom of the box.
    QCOMPARE(dialog.ScrollBarPreview->maximum(), 3000 * lineHeight - dialog.PreviewBox->height());
    QCOMPARE(dialog.ScrollBarPreview->value(), dialog.ScrollBarPreview->maximum());
    QTest::keyClick(dialog.PreviewBox, Qt::Key_Home);
    QCOMPARE(dialog.ScrollBarPreview->value(), 0);
    QTest::keyClick(dialog.PreviewBox, Qt::Key_Down);
    // From the top, Down moves the bar by exactly one line height.
    QCOMPARE(dialog.ScrollBarPreview->value(), lineHeight);
    dialog.hide();
}

void TAA_EncodeTest::LabelTogglesEveryLineParagraph()
{
    Fixture f;
    TAA_Encode dialog(f.codePages, f.language);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The box starts unchecked.
    QVERIFY(!dialog.EveryLineParagraph());
    // A click on the label ticks the box, and EveryLineParagraph follows the box.
    QTest::mouseClick(dialog.LabelPreformated, Qt::LeftButton);
    QVERIFY(dialog.CheckBoxPreformated->isChecked());
    QVERIFY(dialog.EveryLineParagraph());
    QTest::mouseClick(dialog.LabelPreformated, Qt::LeftButton);
    QVERIFY(!dialog.EveryLineParagraph());
    QCOMPARE(dialog.LabelPreformated->text(), QStringLiteral("Every line is a new paragraph"));
    dialog.hide();
}

QTEST_MAIN(TAA_EncodeTest)
#include "TAA_Encode_qtest.moc"
