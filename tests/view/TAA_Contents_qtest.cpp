// The contents window on the offscreen platform: the heading the reader is
// in is selected on opening, Enter and a double click choose a heading,
// Esc closes without one, and a book without headings shows one line.
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Contents.h"
#include "view/TAA_ContentsModel.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <optional>

namespace {

constexpr uint32_t kTextStart = 40;
// The text spans offsets 40 to 1040, so a heading's percent is (offset − 40) / 1000. Headings at
// 40, 290 and 540 give 0%, 25% and 50%.
constexpr uint32_t kTextEnd = 1040;

std::vector<LumContentsRow> Rows()
{
    // Offsets ascend through the rows.
    return {{0, 40, u"CHAPTER 1"}, {5, 290, u"CHAPTER 2"}, {9, 540, u"CHAPTER 3"}};
}

std::optional<uint32_t> Run(TAA_Contents& window, std::vector<LumContentsRow> rows, uint32_t position,
    const std::function<void()>& steps)
{
    // A zero-time single shot fires from inside the modal loop that ShowContents starts. The steps
    // run only if the window becomes active. Rejecting a window left open ends the loop, so a test
    // cannot hang.
    QTimer::singleShot(0, &window, [&] {
        if (QTest::qWaitForWindowActive(&window))
            steps();
        if (window.isVisible())
            window.reject();
    });
    // The lambda's references to window and steps stay valid, because it runs before ShowContents
    // returns.
    return window.ShowContents(std::move(rows), kTextStart, kTextEnd, position);
}

}  // namespace

class TAA_ContentsTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheHeadingTheReaderIsIn_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("row");
        QTest::newRow("on the first heading") << 40 << 0;
        QTest::newRow("inside the second chapter") << 400 << 1;
        QTest::newRow("on the third heading") << 540 << 2;
        // Offset 1039 is the last one before kTextEnd and still lies under the third heading. In
        // the same way, 400 falls between 290 and 540 and gives row 1.
        QTest::newRow("at the end of the text") << 1039 << 2;
    }

    void opensOnTheHeadingTheReaderIsIn()
    {
        QFETCH(int, position);
        QFETCH(int, row);
        TAA_Contents window(LumInterfaceLanguage::Program());
        // The value -2 matches no row, so a run whose steps never happened fails the comparison.
        int selected = -2;
        const std::optional<uint32_t> chosen = Run(window, Rows(), uint32_t(position), [&] {
            selected = window.SelectedRow();
            QTest::keyClick(window.List(), Qt::Key_Return);
        });
        QCOMPARE(selected, row);
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, Rows()[size_t(row)].offset);
    }

    void rowsShowPercentAndHeading()
    {
        TAA_Contents window(LumInterfaceLanguage::Program());
        window.Fill(Rows(), kTextStart, kTextEnd, kTextStart);
        const TAA_ContentsModel& model = window.Model();
        QStringList shown;
        for (int r = 0; r < window.RowCount(); ++r)
            shown << model.data(model.index(r, 0), Qt::DisplayRole).toString() + u' '
                    + model.data(model.index(r, 1), Qt::DisplayRole).toString();
        QCOMPARE(shown, (QStringList{"0% CHAPTER 1", "25% CHAPTER 2", "50% CHAPTER 3"}));
        QCOMPARE(window.windowTitle(), QStringLiteral("Contents"));
    }

    void choosingAndClosing()
    {
        struct Case {
            const char* what;
            std::function<void(TAA_Contents&)> steps;
            std::optional<uint32_t> chosen;
        };
        const Case cases[] = {
            {"a double click chooses its row",
                [](TAA_Contents& w) {
                    // Row 2, column 1 is the third heading, at offset 540.
                    const QRect cell = w.List()->visualRect(w.List()->model()->index(2, 1));
                    // An item view takes a double click after the press of a click.
                    QTest::mouseClick(w.List()->viewport(), Qt::LeftButton, {}, cell.center());
                    QTest::mouseDClick(w.List()->viewport(), Qt::LeftButton, {}, cell.center());
                },
                540},
            {"the arrow keys move, Enter chooses",
                [](TAA_Contents& w) {
                    // Opening at kTextStart selects row 0, so one Down reaches row 1, at offset
                    // 290.
                    QTest::keyClick(w.List(), Qt::Key_Down);
                    QTest::keyClick(w.List(), Qt::Key_Enter);
                },
                290},
            {"Esc closes without a heading", [](TAA_Contents& w) { QTest::keyClick(w.List(), Qt::Key_Escape); },
                std::nullopt},
        };
        for (const Case& c : cases) {
            TAA_Contents window(LumInterfaceLanguage::Program());
            const std::optional<uint32_t> chosen = Run(window, Rows(), kTextStart, [&] { c.steps(window); });
            QVERIFY2(chosen == c.chosen, c.what);
        }
    }

    void beforeTheFirstHeadingTheFirstIsSelected()
    {
        TAA_Contents window(LumInterfaceLanguage::Program());
        std::vector<LumContentsRow> rows = Rows();
        // With the first row gone, position 40 lies before the remaining headings at 290 and 540.
        rows.erase(rows.begin());
        window.Fill(rows, kTextStart, kTextEnd, kTextStart);
        QCOMPARE(window.SelectedRow(), 0);
    }

    void aBookWithoutHeadingsSaysSo()
    {
        TAA_Contents window(LumInterfaceLanguage::Program());
        // Both flags start opposite to what is expected, so steps that never run fail the checks.
        bool listShown = true;
        bool labelShown = false;
        QString line;
        const std::optional<uint32_t> chosen = Run(window, {}, kTextStart, [&] {
            listShown = window.List()->isVisible();
            labelShown = window.EmptyLabel()->isVisible();
            line = window.EmptyLabel()->text();
            // Return goes to the window itself, since the list is hidden. Still no heading comes
            // back.
            QTest::keyClick(&window, Qt::Key_Return);
        });
        QVERIFY(!chosen.has_value());
        QVERIFY(!listShown);
        QVERIFY(labelShown);
        QCOMPARE(line, QStringLiteral("This book has no headings."));
    }
};

QTEST_MAIN(TAA_ContentsTest)
#include "TAA_Contents_qtest.moc"
