// The member dialog: the "Select All" box following the rows as the user
// ticks them (all, none, grayed), its clicks and its label; the four
// answers with the members' flags written back; and an archive of ten
// thousand members opening and selecting quickly.
#include "formats/LumArchive.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Files.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

Q_DECLARE_METATYPE(LumMemberAnswer)

namespace {

LumArchive MakeMembers(int count)
{
    LumArchive members;
    for (int i = 0; i < count; ++i)
        members.Add(u"folder/member-" + QString::number(i).toStdU16String() + u".txt", uint32_t(1000 + i));
    return members;
}

// Ticks or clears a row the way a user does from the keyboard: the row
// becomes current and Space toggles its box.
void ToggleRow(TAA_Files& dialog, int row)
{
    QTreeView* list = dialog.List();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Space);
}

// Runs `steps` while the dialog is shown modally, then returns its answer.
// A step that fails leaves the dialog open; it is then closed so that the
// test ends instead of waiting for a click.
LumMemberAnswer RunShown(TAA_Files& dialog, LumArchive& members, const std::function<void()>& steps)
{
    QTimer::singleShot(0, &dialog, [&] {
        steps();
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.Choose(members);
}

}  // namespace

class TAA_FilesTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheMembersWithTheirTexts()
    {
        TAA_Files dialog(LumInterfaceLanguage::Program());
        LumArchive members = MakeMembers(3);
        dialog.SetCaptionText(QStringLiteral("Choose files in archive for unpacking - a.zip"));
        RunShown(dialog, members, [&] {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose files in archive for unpacking - a.zip"));
            const QAbstractItemModel* model = dialog.List()->model();
            QCOMPARE(model->rowCount(), 3);
            QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Extract"));
            QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
            QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Filename"));
            QCOMPARE(dialog.List()->header()->sectionSize(0), 80);
            QCOMPARE(dialog.List()->header()->sectionSize(1), 100);
            QCOMPARE(dialog.List()->header()->sectionSize(2), 430);
            QCOMPARE(model->index(2, 0).data(Qt::DisplayRole).toString(), QString());
            QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("1002"));
            QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("folder/member-2.txt"));
            QCOMPARE(dialog.SelectAllLabel()->text(), QStringLiteral("Select All"));
            QCOMPARE(dialog.OkButton()->text(), QStringLiteral("OK"));
            QCOMPARE(dialog.DoNotImportButton()->text(), QStringLiteral("Do Not Import"));
            QCOMPARE(dialog.ImportAllButton()->text(), QStringLiteral("Import All"));
            QCOMPARE(dialog.AbortButton()->text(), QStringLiteral("Abort"));
            QCOMPARE(dialog.focusWidget(), dialog.OkButton());
            dialog.OkButton()->click();
        });
    }

    void selectAllFollowsTheRows()
    {
        TAA_Files dialog(LumInterfaceLanguage::Program());
        LumArchive members = MakeMembers(3);
        members.At(2).extract = false;
        const LumMemberAnswer answer = RunShown(dialog, members, [&] {
            QCheckBox* box = dialog.SelectAllBox();
            // The rows differ when the dialog opens: grayed.
            QCOMPARE(dialog.SelectAllState(), LumCheckState::Grayed);
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
            QCOMPARE(dialog.List()->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

            ToggleRow(dialog, 2);
            QVERIFY(members.At(2).extract);
            QCOMPARE(box->checkState(), Qt::Checked);

            ToggleRow(dialog, 0);
            ToggleRow(dialog, 1);
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
            ToggleRow(dialog, 2);
            QCOMPARE(dialog.SelectAllState(), LumCheckState::Unchecked);
            QCOMPARE(box->checkState(), Qt::Unchecked);
            QVERIFY(!members.At(0).extract && !members.At(1).extract && !members.At(2).extract);

            // A click on a clear box ticks every row, a second one clears them.
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->checkState(), Qt::Checked);
            QCOMPARE(members.ChosenCount(), size_t(3));
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->checkState(), Qt::Unchecked);
            QCOMPARE(members.ChosenCount(), size_t(0));

            // From grayed, one click ticks the box and every row (a plain
            // tristate box would step to its next state instead).
            ToggleRow(dialog, 1);
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->checkState(), Qt::Checked);
            QCOMPARE(members.ChosenCount(), size_t(3));
            for (int row = 0; row < 3; ++row)
                QCOMPARE(dialog.List()->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

            // The label toggles the box as a click on it does.
            QTest::mouseClick(dialog.SelectAllLabel(), Qt::LeftButton);
            QCOMPARE(box->checkState(), Qt::Unchecked);
            QCOMPARE(members.ChosenCount(), size_t(0));

            // A mouse click on a row's check box ticks it.
            QTreeView* list = dialog.List();
            const QRect cell = list->visualRect(list->model()->index(1, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
            QVERIFY(members.At(1).extract);
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
            dialog.OkButton()->click();
        });
        QCOMPARE(answer, LumMemberAnswer::Extract);
        QVERIFY(!members.At(0).extract);
        QVERIFY(members.At(1).extract);
        QVERIFY(!members.At(2).extract);
    }

    void answersAreMappedAndFlagsKept_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<LumMemberAnswer>("answer");
        QTest::newRow("OK") << "ButtonOK" << LumMemberAnswer::Extract;
        QTest::newRow("Do Not Import") << "ButtonDoNotImport" << LumMemberAnswer::DoNotImport;
        QTest::newRow("Import All") << "ButtonImportAll" << LumMemberAnswer::ImportAll;
        QTest::newRow("Abort") << "ButtonAbort" << LumMemberAnswer::Abort;
        QTest::newRow("window closed") << "" << LumMemberAnswer::DoNotImport;
    }

    void answersAreMappedAndFlagsKept()
    {
        QFETCH(QString, button);
        QFETCH(LumMemberAnswer, answer);
        TAA_Files dialog(LumInterfaceLanguage::Program());
        LumArchive members = MakeMembers(4);
        // The dialog is used for more than one archive: an answer of an
        // earlier showing must not leak into this one.
        RunShown(dialog, members, [&] { dialog.AbortButton()->click(); });
        const LumMemberAnswer given = RunShown(dialog, members, [&] {
            ToggleRow(dialog, 1);
            if (button.isEmpty())
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton*>(button)->click();
        });
        QCOMPARE(given, answer);
        QVERIFY(!dialog.isVisible());
        QVERIFY(members.At(0).extract);
        QVERIFY(!members.At(1).extract);
        QVERIFY(members.At(2).extract);
        // Closing empties the list.
        QCOMPARE(dialog.RowCount(), 0);
    }

    void tenThousandMembersStayResponsive()
    {
        constexpr int kMembers = 10000;
        TAA_Files dialog(LumInterfaceLanguage::Program());
        LumArchive members = MakeMembers(kMembers);
        QElapsedTimer clock;
        qint64 openMs = 0;
        qint64 selectAllMs = 0;
        qint64 lastRowMs = 0;
        clock.start();
        RunShown(dialog, members, [&] {
            dialog.List()->viewport()->repaint();
            openMs = clock.elapsed();
            QCOMPARE(dialog.RowCount(), kMembers);

            clock.restart();
            QTest::mouseClick(dialog.SelectAllBox(), Qt::LeftButton);
            dialog.List()->viewport()->repaint();
            selectAllMs = clock.elapsed();
            QCOMPARE(members.ChosenCount(), size_t(0));

            clock.restart();
            dialog.List()->scrollToBottom();
            ToggleRow(dialog, kMembers - 1);
            dialog.List()->viewport()->repaint();
            lastRowMs = clock.elapsed();
            QVERIFY(members.At(kMembers - 1).extract);
            QCOMPARE(dialog.SelectAllState(), LumCheckState::Grayed);
            dialog.OkButton()->click();
        });
        qInfo("10,000 members: open and first paint %lld ms, Select All %lld ms, last row ticked %lld ms", openMs,
            selectAllMs, lastRowMs);
        // Generous bounds that still fail for a list of widgets or a
        // repaint per row, even under the sanitizers.
        QVERIFY2(openMs < 3000, "opening took too long");
        QVERIFY2(selectAllMs < 1500, "Select All took too long");
        QVERIFY2(lastRowMs < 1500, "ticking the last row took too long");
    }
};

QTEST_MAIN(TAA_FilesTest)
#include "TAA_Files_qtest.moc"
