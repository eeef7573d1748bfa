// Saving the reading state while a book is read, on the reading loop's
// hand-driven clock: after a minute when something changed (through the
// loop's own passes), when automatic scrolling stops, before a modal
// dialog, never when nothing changed, and a failed save neither raises nor
// is forgotten.
#include "ReadingViewFixture.h"

#include "books/BookTestSupport.h"
#include "books/LumBookFile.h"
#include "books/LumRecordJournal.h"
#include "support/TestSupport.h"
#include "view/LumReadingLoop.h"
#include "view/LumStateSaver.h"

#include <QtTest>

#include <filesystem>

namespace {

std::u16string LongText()
{
    std::u16string text;
    for (int i = 0; i < 300; ++i)
        text += u"Paragraph of the book with enough words to wrap on the screen once or twice at least.\n\n";
    return text;
}

// The position stored in the book file, read as another program would.
int32_t StoredPosition(const std::u16string& path, size_t* bookmarks = nullptr)
{
    LumBookFile book;
    if (book.Open(path, nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
        return -1;
    if (bookmarks != nullptr)
        *bookmarks = book.Bookmarks().Count();
    return book.StoredPosition();
}

struct SaverFixture : ReadingViewFixture {
    TempDir dir;
    std::u16string path = dir.File("saved.book");

    bool Open()
    {
        if (WriteTextBook(LongText(), path) != LumWriteResult::Written)
            return false;
        const auto apply = [this](LumOpt*) { View().ApplyMetrics(); };
        return reading->OpenBook(path, apply) == LumBookOpenResult::Opened;
    }

    LumStateSaver& Saver() { return reading->StateSaver(); }
    int32_t OnScreen() { return View().StoredReadingPosition().first; }
};

}  // namespace

class LumStateSaverTest : public QObject {
    Q_OBJECT
private slots:
    void loopSavesAMinuteAfterAChange();
    void autoScrollStopSavesAtOnce();
    void modalDialogSavesOnlyWhatChanged();
    void bookmarksAreStateToo();
    void failedSaveIsRetriedWithoutRaising();
};

void LumStateSaverTest::loopSavesAMinuteAfterAChange()
{
    SaverFixture fx;
    QVERIFY(fx.Open());
    const int32_t opened = StoredPosition(fx.path);
    fx.reading->Loop().Begin();
    fx.reading->GoToPercent(50);
    QVERIFY(fx.OnScreen() != opened);

    fx.clock.AdvanceSeconds(LumStateSaver::kIntervalSeconds - 1);
    fx.reading->Loop().Pass();
    QCOMPARE(fx.Saver().SavesMade(), 0);
    QCOMPARE(StoredPosition(fx.path), opened);

    fx.clock.AdvanceSeconds(1);
    fx.reading->Loop().Pass();
    QCOMPARE(fx.Saver().SavesMade(), 1);
    QCOMPARE(StoredPosition(fx.path), fx.OnScreen());

    // Another minute without a move writes nothing.
    fx.clock.AdvanceSeconds(LumStateSaver::kIntervalSeconds + 5);
    fx.reading->Loop().Pass();
    QCOMPARE(fx.Saver().SavesMade(), 1);

    // A move is saved at the next minute's check, not before.
    fx.reading->PageDown();
    fx.clock.AdvanceSeconds(30);
    fx.reading->Loop().Pass();
    QCOMPARE(fx.Saver().SavesMade(), 1);
    fx.clock.AdvanceSeconds(LumStateSaver::kIntervalSeconds);
    fx.reading->Loop().Pass();
    QCOMPARE(fx.Saver().SavesMade(), 2);
    QCOMPARE(StoredPosition(fx.path), fx.OnScreen());
}

void LumStateSaverTest::autoScrollStopSavesAtOnce()
{
    SaverFixture fx;
    QVERIFY(fx.Open());
    fx.options.SetAutomatical(AutoMotion::Scroll);
    fx.options.SetLps(100);
    fx.reading->Loop().Begin();
    fx.reading->ToggleAutoScroll();
    fx.reading->OptionsChanged();
    for (int i = 0; i < 200; ++i)
        fx.reading->Loop().Pass();
    QVERIFY(fx.reading->AutoScrollOn());
    QCOMPARE(fx.Saver().SavesMade(), 0);
    fx.reading->ToggleAutoScroll();
    fx.reading->Loop().Pass();
    QCOMPARE(fx.Saver().SavesMade(), 1);
    QCOMPARE(StoredPosition(fx.path), fx.OnScreen());
}

void LumStateSaverTest::modalDialogSavesOnlyWhatChanged()
{
    SaverFixture fx;
    QVERIFY(fx.Open());
    fx.Saver().BeforeModal();
    QCOMPARE(fx.Saver().SavesMade(), 0);
    fx.reading->PageDown();
    fx.Saver().BeforeModal();
    QCOMPARE(fx.Saver().SavesMade(), 1);
    QCOMPARE(StoredPosition(fx.path), fx.OnScreen());
    fx.Saver().BeforeModal();
    QCOMPARE(fx.Saver().SavesMade(), 1);
    // The text formatting is part of what is saved.
    fx.options.SetTextFormatting(TextFormatting::Original);
    fx.Saver().BeforeModal();
    QCOMPARE(fx.Saver().SavesMade(), 2);
}

void LumStateSaverTest::bookmarksAreStateToo()
{
    SaverFixture fx;
    QVERIFY(fx.Open());
    fx.reading->Loop().Begin();
    fx.reading->AddBookmarkHere();
    fx.clock.AdvanceSeconds(LumStateSaver::kIntervalSeconds);
    fx.reading->Loop().Pass();
    QCOMPARE(fx.Saver().SavesMade(), 1);
    size_t bookmarks = 0;
    StoredPosition(fx.path, &bookmarks);
    QCOMPARE(bookmarks, size_t(1));
}

void LumStateSaverTest::failedSaveIsRetriedWithoutRaising()
{
    SaverFixture fx;
    QVERIFY(fx.Open());
    const int32_t opened = StoredPosition(fx.path);
    // A folder where the journal must go: the save cannot be made.
    const std::filesystem::path blocker = fx.dir.Path() / "saved.book.records";
    std::filesystem::create_directory(blocker);
    std::filesystem::create_directory(blocker / "inside");
    fx.reading->PageDown();
    QVERIFY(!fx.Saver().SaveIfChanged());
    fx.Saver().BeforeModal();
    QCOMPARE(fx.Saver().SavesMade(), 0);
    QCOMPARE(StoredPosition(fx.path), opened);
    std::filesystem::remove_all(blocker);
    fx.Saver().BeforeModal();
    QCOMPARE(fx.Saver().SavesMade(), 1);
    QCOMPARE(StoredPosition(fx.path), fx.OnScreen());
}

QTEST_MAIN(LumStateSaverTest)
#include "LumStateSaver_qtest.moc"
