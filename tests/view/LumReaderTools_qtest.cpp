// The reader's tools in the whole main window on the offscreen platform:
// bookmarks added from the tool bar survive a restart of the program, F7
// and F8 walk them and the bookmarks window jumps to the second; Ctrl+F
// brings the line of a match to the top and F3 the next one, while a
// phrase that is not in the book leaves the place alone; the contents key
// and the popup entry open the headings and jump to one.
#include "books/BookTestSupport.h"
#include "layout/LumBookmarkExcerpt.h"
#include "platform/DataFolder.h"
#include "support/TestSupport.h"
#include "view/LumReaderTools.h"
#include "view/LumReadingView.h"
#include "view/TAA_Bookmarks.h"
#include "view/TAA_BookmarksModel.h"
#include "view/TAA_Contents.h"
#include "view/TAA_ContentsModel.h"
#include "view/TAA_Find.h"
#include "view/TAA_Main.h"
#include "view/TLumPopupMenu.h"
#include "view/TLumScroll.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int kRunTimeoutMs = 20000;

// Chapters with a heading each and paragraphs that each start with their
// own number, so that the line at the top tells where the view is.
std::u16string ChapterText(int chapters, int paragraphs)
{
    std::string text;
    int n = 0;
    for (int c = 1; c <= chapters; ++c) {
        text += "CHAPTER " + std::to_string(c) + "\r\n\r\n";
        for (int p = 0; p < paragraphs; ++p, ++n)
            text += "    Paragraph " + std::to_string(n)
                + " of the test book, long enough to wrap once "
                  "or twice on a narrow window.\r\n";
        text += "\r\n";
    }
    return std::u16string(text.begin(), text.end());
}

// The first words at the top of the reading surface.
QString TopWords(LumReadingView& reading, size_t length = 16)
{
    const uint32_t at = reading.CurrentOffset();
    return QString::fromStdU16String(LumBookmarkExcerpt::Read(*reading.View().Text(), at, reading.TextEnd(), length));
}

}  // namespace

class LumReaderToolsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> home_;

    static bool ShowRunAndClose(TAA_Main& main, const std::function<void()>& whileShown)
    {
        bool ran = false;
        QTimer::singleShot(300, &main, [&] {
            if (whileShown)
                whileShown();
            ran = true;
            main.close();
        });
        main.show();
        return QTest::qWaitFor([&] { return ran && !main.isVisible(); }, kRunTimeoutMs);
    }

    std::u16string MakeBook(int chapters, int paragraphs) const
    {
        std::filesystem::create_directories(home_->Path() / "Books");
        const std::u16string name = u"chapters.book";
        // Every source line a paragraph of its own, so that a line at the
        // top starts with its paragraph's number.
        if (WriteTextBook(ChapterText(chapters, paragraphs), BooksFolder() + name, true) != LumWriteResult::Written)
            return {};
        return name;
    }

    // Runs `steps` while the dialog that `open` shows modally is up.
    static void WhileModal(QWidget& dialog, const std::function<void()>& open, const std::function<void()>& steps)
    {
        QTimer::singleShot(0, &dialog, [&] {
            if (QTest::qWaitForWindowActive(&dialog))
                steps();
            if (dialog.isVisible())
                dialog.close();
        });
        open();
    }

    static void Search(TAA_Main& main, const QString& phrase)
    {
        TAA_Find& find = main.Tools().Find();
        WhileModal(
            find, [&] { QTest::keyClick(main.Surface, Qt::Key_F, Qt::ControlModifier); },
            [&] {
                find.ComboBox()->lineEdit()->setText(phrase);
                QTest::keyClick(find.ComboBox()->lineEdit(), Qt::Key_Return);
            });
    }

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        SetDataFolderOverride(home_->Wide() + u"/");
    }

    void cleanup()
    {
        SetDataFolderOverride(u"");
        home_.reset();
    }

    void bookmarksSurviveARestartAndAreWalked()
    {
        const std::u16string name = MakeBook(1, 300);
        QVERIFY(!name.empty());
        std::vector<uint32_t> marks;
        {
            TAA_Main main;
            QVERIFY(ShowRunAndClose(main, [&] {
                QVERIFY(main.OpenBook(BooksFolder() + name));
                QVERIFY(main.ToolButtonBookmarks->isEnabled());
                for (double percent : {20.0, 50.0, 80.0}) {
                    main.Reading().GoToPercent(percent);
                    marks.push_back(main.Reading().CurrentOffset());
                    main.ToolButtonAddBookmark->click();
                }
            }));
        }
        QCOMPARE(marks.size(), size_t(3));

        TAA_Main again;
        std::vector<uint32_t> walked;
        QStringList percents;
        uint32_t chosen = 0;
        QVERIFY(ShowRunAndClose(again, [&] {
            LumReadingView& reading = again.Reading();
            QVERIFY(reading.BookShown());
            reading.GoToPercent(0);
            for (Qt::Key key : {Qt::Key_F7, Qt::Key_F7, Qt::Key_F7, Qt::Key_F7, Qt::Key_F8, Qt::Key_F8, Qt::Key_F8}) {
                QTest::keyClick(again.Surface, key);
                walked.push_back(reading.CurrentOffset());
            }
            TAA_Bookmarks& window = again.Tools().Bookmarks();
            WhileModal(
                window, [&] { again.ToolButtonBookmarks->click(); },
                [&] {
                    for (int row = 0; row < window.RowCount(); ++row)
                        percents << window.Model().PositionText(row);
                    window.SelectRow(1);
                    QTest::keyClick(window.List(), Qt::Key_Space);
                });
            chosen = reading.CurrentOffset();
        }));
        // Past the last bookmark F7 stays; before the first F8 stays.
        QCOMPARE(walked, (std::vector<uint32_t>{marks[0], marks[1], marks[2], marks[2], marks[1], marks[0], marks[0]}));
        // The bookmarks lie at the top lines of 20, 50 and 80 percent.
        QCOMPARE(percents.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(percents[i].endsWith(u'%'), qPrintable(percents.join(' ')));
            const double value = QStringView(percents[i]).chopped(1).toDouble();
            QVERIFY2(value > 19.0 + 30 * i && value <= 20.0 + 30 * i, qPrintable(percents.join(' ')));
        }
        QCOMPARE(chosen, marks[1]);
    }

    void findBringsTheMatchToTheTop()
    {
        const std::u16string name = MakeBook(1, 400);
        QVERIFY(!name.empty());
        TAA_Main main;
        QStringList tops;
        uint32_t before = 0;
        uint32_t after = 0;
        QVERIFY(ShowRunAndClose(main, [&] {
            QVERIFY(main.OpenBook(BooksFolder() + name));
            LumReadingView& reading = main.Reading();
            Search(main, QStringLiteral("PARAGRAPH 250,"));
            tops << TopWords(reading);
            Search(main, QStringLiteral("test book"));
            tops << TopWords(reading);
            QTest::keyClick(main.Surface, Qt::Key_F3);
            tops << TopWords(reading);
            before = reading.CurrentOffset();
            Search(main, QStringLiteral("zebra"));
            after = reading.CurrentOffset();
        }));
        // A match on the top line counts, so the second search stays on 250.
        QCOMPARE(tops, (QStringList{"Paragraph 250 of", "Paragraph 250 of", "Paragraph 251 of"}));
        QCOMPARE(after, before);
        QCOMPARE(main.Tools().Find().History(), (QStringList{"PARAGRAPH 250,", "test book", "zebra"}));
    }

    void contentsListsTheChaptersAndJumps()
    {
        const std::u16string name = MakeBook(4, 60);
        QVERIFY(!name.empty());
        TAA_Main main;
        QStringList headings;
        int selected = -1;
        QString top;
        int rowsFromMenu = 0;
        QVERIFY(ShowRunAndClose(main, [&] {
            QVERIFY(main.OpenBook(BooksFolder() + name));
            main.Reading().GoToPercent(30);
            TAA_Contents& window = main.Tools().Contents();
            WhileModal(
                window, [&] { QTest::keyClick(main.Surface, Qt::Key_F9); },
                [&] {
                    for (int row = 0; row < window.RowCount(); ++row)
                        headings << window.Model().data(window.Model().index(row, 1), Qt::DisplayRole).toString();
                    selected = window.SelectedRow();
                    QTest::keyClick(window.List(), Qt::Key_Down);
                    QTest::keyClick(window.List(), Qt::Key_Return);
                });
            top = TopWords(main.Reading(), 8);
            WhileModal(
                window, [&] { main.PopupMenu->Action(TLumPopupMenu::Contents)->trigger(); },
                [&] { rowsFromMenu = window.RowCount(); });
        }));
        QCOMPARE(headings, (QStringList{"CHAPTER 1", "CHAPTER 2", "CHAPTER 3", "CHAPTER 4"}));
        // 30% of four equal chapters lies in the second.
        QCOMPARE(selected, 1);
        QCOMPARE(top, QStringLiteral("CHAPTER 3"));
        QCOMPARE(rowsFromMenu, 4);
        QCOMPARE(main.PopupMenu->KeyText(TLumPopupMenu::Contents), QStringLiteral("F9"));
        QCOMPARE(main.PopupMenu->Action(TLumPopupMenu::Contents)->text(), QStringLiteral("Contents"));
    }
};

QTEST_MAIN(LumReaderToolsTest)
#include "LumReaderTools_qtest.moc"
