// The bookmarks window on the offscreen platform: the rows' percentages
// and excerpts under a point and a comma locale, the keys and the double
// click, deleting one and deleting all (with No and with Yes), the custom
// position at 0 and 100 percent, the tool bar's places, and the text column
// taking the selection colours only while the list has the focus.
#include "books/LumBookmark.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Bookmarks.h"
#include "view/TAA_BookmarksModel.h"
#include "view/TAA_Percent.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// The bookmarks' rows show their offsets as a percentage of this range: 40 shows as 0%, 41 as 0.1%
// and 540 as 50%.
constexpr uint32_t kTextStart = 40;
constexpr uint32_t kTextEnd = 1040;

struct BookmarksFixture {
    LumBookmark bookmarks;
    // This percent dialog is shared with the window, which opens it for the CustomPosition
    // command.
    TAA_Percent percent{LumInterfaceLanguage::Program()};
    TAA_Bookmarks window{LumInterfaceLanguage::Program(), percent};
    // Where "Set Bookmark" puts the next bookmark, as the reading view
    // would at its reading position.
    int32_t here = 300;
    // added counts calls of addHere, questions records each confirmation text the window asks, and
    // answer is the reply those questions get.
    int added = 0;
    QStringList questions;
    bool answer = false;

    BookmarksFixture()
    {
        // The bookmarks are added out of order, but the rows list them sorted by offset (40, 41,
        // 540), as the Column checks show.
        bookmarks.AddBookmark(540, u"middle of the book");
        bookmarks.AddBookmark(41, u"second offset");
        bookmarks.AddBookmark(40, u"\u00ABНачало\u00BB");
        // OnConfirm stands in for the yes/no box, so the test answers without a modal message box
        // and can count the questions.
        window.OnConfirm = [this](const QString& text) {
            questions << text;
            return answer;
        };
    }

    TAA_Bookmarks::Book Book()
    {
        TAA_Bookmarks::Book book;
        book.bookmarks = &bookmarks;
        book.textStart = kTextStart;
        book.textEnd = kTextEnd;
        // addHere always counts a call, even where a bookmark already exists. The Enter case at
        // 540 shows added = 1 while the row count stays 3.
        book.addHere = [this] {
            ++added;
            bookmarks.AddBookmark(here, u"added here");
        };
        return book;
    }

    // Shows the window modally, runs `steps` inside it, and returns what it
    // handed back. A step that leaves it open is followed by a close.
    std::optional<int32_t> Run(const std::function<void()>& steps)
    {
        // The zero-delay timer queues the steps to run once ShowBookmarks' modal loop is running.
        // The references it captures stay valid because Run does not return until ShowBookmarks
        // does.
        QTimer::singleShot(0, &window, [&] {
            if (QTest::qWaitForWindowActive(&window))
                steps();
            // Rejecting ends the modal loop when the steps left the window open, so ShowBookmarks
            // returns no place.
            if (window.isVisible())
                window.reject();
        });
        return window.ShowBookmarks(Book());
    }

    QStringList Column(int column)
    {
        // The texts of one model column are collected row by row, as the list would display them.
        QStringList texts;
        for (int row = 0; row < window.RowCount(); ++row)
            texts << window.Model().data(window.Model().index(row, column), Qt::DisplayRole).toString();
        return texts;
    }
};

}  // namespace

class TAA_BookmarksTest : public QObject {
    Q_OBJECT

private slots:
    // After each test function the default locale goes back to C, so a data row's locale does not
    // reach the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rowsShowPercentAndExcerpt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("positions");
        // The two locales differ only in the decimal separator of 0.1%.
        QTest::newRow("point") << "C" << QStringList{"0%", "0.1%", "50%"};
        QTest::newRow("comma") << "de_DE" << QStringList{"0%", "0,1%", "50%"};
    }

    void rowsShowPercentAndExcerpt()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, positions);
        // The default locale is set before the fixture is built, so the model formats its
        // percentages with it.
        QLocale::setDefault(QLocale(locale));
        BookmarksFixture fx;
        fx.window.Attach(fx.Book());
        QCOMPARE(fx.Column(TAA_BookmarksModel::ColumnPosition), positions);
        QCOMPARE(fx.Column(TAA_BookmarksModel::ColumnText),
            (QStringList{QString::fromUtf8("«Начало»"), "second offset", "middle of the book"}));
        QCOMPARE(fx.window.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Position"));
        QCOMPARE(fx.window.Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Text"));
        QCOMPARE(fx.window.List()->columnWidth(0), TAA_Bookmarks::kPositionWidth);
        QCOMPARE(fx.window.List()->columnWidth(1), TAA_Bookmarks::kTextWidth);
    }

    void keysAndDoubleClick()
    {
        struct Case {
            const char* what;
            std::function<void(BookmarksFixture&)> steps;
            std::optional<int32_t> result;
            int rows;
            int added;
        };
        // Each case runs its steps inside the open window. It then checks what ShowBookmarks
        // returned, the bookmark and row counts, and how often addHere ran.
        const Case cases[] = {
            {"Space goes to the selected bookmark",
                [](BookmarksFixture& fx) {
                    // Row 1 is offset 41 once the rows are sorted.
                    fx.window.SelectRow(1);
                    QTest::keyClick(fx.window.List(), Qt::Key_Space);
                },
                41, 3, 0},
            {"Esc closes without a place",
                [](BookmarksFixture& fx) { QTest::keyClick(fx.window.List(), Qt::Key_Escape); }, std::nullopt, 3, 0},
            {"Enter sets a bookmark and selects it; the window stays",
                [](BookmarksFixture& fx) {
                    // Return adds a bookmark at here = 300, which sorts between 41 and 540 into
                    // row 2. The window stays open, so the fixture's reject gives no place and
                    // four rows remain.
                    QTest::keyClick(fx.window.List(), Qt::Key_Return);
                    QVERIFY(fx.window.isVisible());
                    QCOMPARE(fx.window.SelectedRow(), 2);
                    QCOMPARE(fx.window.Model().OffsetAt(2), 300);
                },
                std::nullopt, 4, 1},
            {"Enter at a bookmarked place adds nothing",
                [](BookmarksFixture& fx) {
                    // Offset 540 already has a bookmark, so Enter calls addHere but the count
                    // stays at 3.
                    fx.here = 540;
                    QTest::keyClick(fx.window.List(), Qt::Key_Enter);
                },
                std::nullopt, 3, 1},
            {"Delete removes the selected bookmark and keeps a row selected",
                [](BookmarksFixture& fx) {
                    // Deleting the last row (offset 540) moves the selection to the new last row,
                    // 1.
                    fx.window.SelectRow(2);
                    QTest::keyClick(fx.window.List(), Qt::Key_Delete);
                    QCOMPARE(fx.window.SelectedRow(), 1);
                },
                std::nullopt, 2, 0},
            {"a double click goes to its row",
                [](BookmarksFixture& fx) {
                    QTreeView* list = fx.window.List();
                    const QRect cell = list->visualRect(list->model()->index(2, 0));
                    // An item view takes a double click after the press of a click.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                },
                540, 3, 0},
            {"the Go to button needs a selected row",
                [](BookmarksFixture& fx) {
                    // With no row selected, Go to does nothing and the window stays visible.
                    // Selecting row 0 then returns offset 40.
                    fx.window.List()->clearSelection();
                    fx.window.Button(TAA_Bookmarks::GotoBookmark)->click();
                    QVERIFY(fx.window.isVisible());
                    fx.window.SelectRow(0);
                    fx.window.Button(TAA_Bookmarks::GotoBookmark)->click();
                },
                40, 3, 0},
        };
        for (const Case& c : cases) {
            // A fresh fixture per case keeps one case's deletions and additions out of the next.
            BookmarksFixture fx;
            const std::optional<int32_t> result = fx.Run([&] { c.steps(fx); });
            // QVERIFY2 carries the case's description, so a failure inside the loop names its
            // case.
            QVERIFY2(result == c.result, c.what);
            QVERIFY2(int(fx.bookmarks.Count()) == c.rows, c.what);
            QVERIFY2(fx.window.RowCount() == c.rows, c.what);
            QVERIFY2(fx.added == c.added, c.what);
        }
    }

    // Delete All asks every time. With No, all three rows stay. With Yes, both the list and the
    // bookmarks are emptied, and the window stays open.
    void deleteAllAsksFirst()
    {
        BookmarksFixture fx;
        fx.Run([&] {
            fx.answer = false;
            fx.window.Button(TAA_Bookmarks::DeleteAll)->click();
            QCOMPARE(fx.window.RowCount(), 3);
            fx.answer = true;
            fx.window.Button(TAA_Bookmarks::DeleteAll)->click();
            QCOMPARE(fx.window.RowCount(), 0);
            QVERIFY(fx.window.isVisible());
        });
        QVERIFY(fx.bookmarks.Empty());
        // The expected question is the language table's text for this window and key. It is
        // checked non-empty so that two empty questions cannot pass the comparison.
        const QString question = QString::fromStdU16String(
            LumInterfaceLanguage::Program().LookupText("TAA_Bookmarks", "Text00"));
        QVERIFY(!question.isEmpty());
        QCOMPARE(fx.questions, QStringList(2, question));
    }

    void customPositionGoesToThePercent_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("offset");
        QTest::newRow("0 is the start") << "0" << int(kTextStart);
        QTest::newRow("100 is the last offset") << "100" << int(kTextEnd - 1);
        // 50 percent maps to 40 + floor(0.5 × 999) = 539, since 100 percent is the last offset,
        // 1039.
        QTest::newRow("50 is floor(0.5 x 999)") << "50" << int(kTextStart + 499);
    }

    void customPositionGoesToThePercent()
    {
        QFETCH(QString, input);
        QFETCH(int, offset);
        BookmarksFixture fx;
        const std::optional<int32_t> result = fx.Run([&] {
            // This timer waits for the percent dialog, which opens inside the button's click in a
            // modal loop nested in the window's. It types the input and presses Return.
            QTimer::singleShot(0, &fx.percent, [&] {
                QVERIFY(QTest::qWaitForWindowActive(&fx.percent));
                fx.percent.Edit()->setText(input);
                QTest::keyClick(fx.percent.Edit(), Qt::Key_Return);
            });
            // The click returns once the percent dialog closes. Accepting it closes the bookmarks
            // window with the computed offset.
            fx.window.Button(TAA_Bookmarks::CustomPosition)->click();
        });
        QVERIFY(result.has_value());
        QCOMPARE(*result, offset);
    }

    void cancelledCustomPositionKeepsTheWindowOpen()
    {
        BookmarksFixture fx;
        bool stillOpen = false;
        const std::optional<int32_t> result = fx.Run([&] {
            // Rejecting the percent dialog leaves the bookmarks window open, so only the fixture's
            // reject closes it, and no place is returned.
            QTimer::singleShot(0, &fx.percent, [&] { fx.percent.reject(); });
            fx.window.Button(TAA_Bookmarks::CustomPosition)->click();
            stillOpen = fx.window.isVisible();
        });
        QVERIFY(stillOpen);
        QVERIFY(!result.has_value());
    }

    void toolBarPlacesAndSizeLimits()
    {
        BookmarksFixture fx;
        fx.window.resize(700, 500);
        fx.window.Attach(fx.Book());
        fx.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.window));
        const int width = fx.window.width();
        // The buttons' expected x positions are listed in command order, 31 pixels apart with a
        // wider gap before the fourth. The last button is kept 31 pixels from the right edge.
        const int expected[TAA_Bookmarks::CommandCount] = {1, 32, 63, 125, 156, width - 31};
        for (int c = 0; c < TAA_Bookmarks::CommandCount; ++c) {
            const QRect r = fx.window.Button(TAA_Bookmarks::Command(c))->geometry();
            QCOMPARE(r.x(), expected[c]);
            QCOMPARE(r.size(), QSize(TAA_Bookmarks::kButtonWidth, TAA_Bookmarks::kButtonHeight));
        }
        QCOMPARE(fx.window.minimumSize(), QSize(TAA_Bookmarks::kMinWidth, TAA_Bookmarks::kMinHeight));
        QCOMPARE(fx.window.Button(TAA_Bookmarks::DeleteAll)->toolTip(), QStringLiteral("Delete All Bookmarks"));
        QCOMPARE(fx.window.MenuAction(TAA_Bookmarks::Close)->text(), QStringLiteral("Close Bookmarks"));
        fx.window.hide();
        // A size larger than the screen, as a restored one can be, is cut
        // to the free area and the window is centred there.
        fx.window.resize(5000, 4000);
        // The window was resized to 5000 × 4000 just before being shown again.
        fx.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.window));
        // (The offscreen platform puts a 2-pixel frame around the client
        // area that no window manager draws.)
        const QRect area = fx.window.screen()->availableGeometry();
        const QRect client = fx.window.geometry();
        QVERIFY2(client.width() <= area.width() && client.height() <= area.height(),
            qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(client.width()).arg(client.height())
                .arg(area.width()).arg(area.height())));
        // The centre may differ from the free area's centre by the 2-pixel frame.
        QVERIFY(qAbs(client.center().x() - area.center().x()) <= 2);
        QVERIFY(qAbs(client.center().y() - area.center().y()) <= 2);
        fx.window.hide();
    }

    void textColumnHighlightsOnlyWithFocus()
    {
        BookmarksFixture fx;
        fx.window.Attach(fx.Book());
        fx.window.show();
        fx.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fx.window));
        QTreeView* list = fx.window.List();
        fx.window.SelectRow(1);
        // A point of the text cell right of its text, and one of an
        // unselected row's text cell.
        const QRect textCell = list->visualRect(list->model()->index(1, 1));
        // The point is 400 units right of the text cell's left edge, past the short excerpt. It
        // samples the cell's fill colour rather than a glyph.
        const QPoint selected(textCell.left() + 400, textCell.center().y());
        const QPoint other(selected.x(), list->visualRect(list->model()->index(0, 1)).center().y());
        // The viewport is grabbed afresh for each sample, so the colour reflects the focus at that
        // moment.
        const auto colourAt = [&](QPoint p) { return list->viewport()->grab().toImage().pixelColor(p); };
        // The style may shade a selection a little; a step of a few units
        // per channel is the same colour to the eye.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
                && std::abs(a.blue() - b.blue()) <= 6;
        };
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);

        // While the list has the focus, the selected row's text cell is close to the palette's
        // active highlight. An unselected row keeps the list colour.
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QVERIFY2(near(colourAt(selected), highlight), qPrintable(colourAt(selected).name()));
        QCOMPARE(colourAt(other), TAA_Bookmarks::ListColour());

        // The Close button is given a strong focus policy so that setFocus can move the focus off
        // the list.
        fx.window.Button(TAA_Bookmarks::Close)->setFocusPolicy(Qt::StrongFocus);
        fx.window.Button(TAA_Bookmarks::Close)->setFocus();
        QTRY_VERIFY(!list->hasFocus());
        // Once the list has lost the focus, the selected row's text cell shows the plain list
        // colour.
        QCOMPARE(colourAt(selected), TAA_Bookmarks::ListColour());
        fx.window.hide();
    }
};

QTEST_MAIN(TAA_BookmarksTest)
#include "TAA_Bookmarks_qtest.moc"
