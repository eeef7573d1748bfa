// The settings windows around the options panel on the offscreen platform:
// the language list switching every window, the keyboard shortcut dialog
// and the profile row with its dialog.
#include "platform/DataFolder.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "settings/LumProfiles.h"
#include "settings/VirtualKey.h"
#include "storage/LumOpt.h"
#include "support/TestSupport.h"
#include "view/LumFitText.h"
#include "view/LumMenuSecondKeys.h"
#include "view/LumOptionsPanel.h"
#include "view/TAA_Main.h"
#include "view/TAA_Profile.h"
#include "view/TAA_ShortCuts.h"
#include "view/TLumClickLabel.h"
#include "view/TLumPopupMenu.h"
#include "view/TLumShortcutGrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Reads a caption straight from the embedded text table for one language, window and key, and
// turns its UTF-16 string into a QString, so the tests compare widgets with what the table holds
// instead of with captions written into the tests.
QString Lookup(int language, const char* window, const char* key)
{
    return QString::fromStdU16String(LumTextTable::Embedded().Lookup(language, window, key));
}

}  // namespace

// Qt Test calls init before and cleanup after each private slot, so every test starts from an
// empty data folder and no main window.
class LumSettingsDialogsTest : public QObject {
    Q_OBJECT

private:
    // Owned temporary directory used as the data folder. It must outlive main_, which is why
    // cleanup resets main_ first and home_ last.
    std::unique_ptr<TempDir> home_;
    // Created only by StartMain, so a test can first write a Global.cfg into the fresh folder and
    // have the window read it at start.
    std::unique_ptr<TAA_Main> main_;

    // Valid only after StartMain: main_ must hold a window for the panel reference to exist.
    LumOptionsPanel& Panel() { return main_->OptionsPanel(); }

    void StartMain()
    {
        // A new window is built here, so everything it reads at start comes from the data folder
        // set in init.
        main_ = std::make_unique<TAA_Main>();
        // The panel is toggled open before the tests reach its widgets and dialogs.
        main_->ToggleOptionsPanel();
        // What the first showing does with the language list.
        main_->SwitchLanguage();
    }

    // A Global.cfg holding only the language list entry.
    void WriteLanguageEntry(int32_t entry)
    {
        // A tree with one child: the stored language list entry, which may be any number,
        // including ones outside the list.
        LumOpt tree;
        tree.SetChildNumber(ConfigRecord::LanguageEntry, entry);
        // Serialised with the configuration's own image format, so the window reads it as a real
        // Global.cfg. Call this after init has set home_ and before StartMain.
        WriteAllBytes(home_->Path() / "Global.cfg", LumConfiguration::ImageOf(tree));
    }

private slots:
    void init()
    {
        // A fresh temporary folder for each test, so no configuration carries over from an earlier
        // one.
        home_ = std::make_unique<TempDir>();
        // The override is given the folder path with a trailing slash added.
        SetDataFolderOverride(home_->Wide() + u"/");
    }

    void cleanup()
    {
        // The window goes first, while its data folder still exists.
        main_.reset();
        // The active language is the program's: the next test starts in
        // English again.
        LumInterfaceLanguage::Program().SelectEntry(0);
        LumInterfaceLanguage::Program().Switch();
        // An empty override is passed here to clear the folder set in init.
        SetDataFolderOverride(u"");
        home_.reset();
    }

    // ---- The language list ----

    void frenchSwitchesEveryWindowAndIsStoredAsItsEntry()
    {
        StartMain();
        // Four entries in the language list, with French third, at index 2.
        QCOMPARE(Panel().ComboBoxLanguage->count(), 4);
        QCOMPARE(Panel().ComboBoxLanguage->itemText(2), QStringLiteral("French"));
        // The icon's cache key before the switch; a different key afterwards shows the swatch was
        // painted again.
        const qint64 swatchBefore = Panel().Prop.colourButtons[0]->icon().cacheKey();
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sets
        // the index and emits the signal itself to act like a user.
        Panel().ComboBoxLanguage->setCurrentIndex(2);
        emit Panel().ComboBoxLanguage->activated(2);

        LumInterfaceLanguage& language = main_->Language();
        // The active language is a text table constant, while the selected entry is the list index
        // 2; the two are kept apart.
        QCOMPARE(language.ActiveLanguage(), int(LumTextTable::kFrench));
        QCOMPARE(language.SelectedEntry(), 2);
        // The character set follows the first switch and stays.
        QCOMPARE(language.InterfaceCharset(), LumInterfaceLanguage::kEastEuropeCharset);
        // The panel, the profile list's first entry and both dialogs read
        // French.
        QCOMPARE(Panel().Label7->text(), Lookup(LumTextTable::kFrench, "TAA_Main", "Label7"));
        // Guards the comparison above: if the table held the same text in both languages, that
        // check alone would prove nothing.
        QVERIFY(Panel().Label7->text() != Lookup(LumTextTable::kEnglish, "TAA_Main", "Label7"));
        // The first profile entry, the reset entry, is translated too, not only the panel's
        // labels.
        QCOMPARE(Panel().ComboBoxProfile->itemText(0), Lookup(LumTextTable::kFrench, "TAA_Main", "ResetDefault"));
        QCOMPARE(Panel().ShortcutDialog().windowTitle(), Lookup(LumTextTable::kFrench, "TAA_ShortCuts", "TextCaption"));
        QCOMPARE(Panel().ProfileDialog().windowTitle(), Lookup(LumTextTable::kFrench, "TAA_Profile", "ButCreate"));
        // Qt's own dialogs (font, colour) follow the interface language.
        if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm")))
            QCOMPARE(QCoreApplication::translate("QColorDialog", "&Red:"), QStringLiteral("&Rouge :"));
        else
            qWarning("qtbase_fr.qm is not installed (package qt6-translations-l10n): Qt's dialogs not checked");
        // Longer French captions are set smaller rather than cut: each one
        // fits its control, or has reached the smallest size.
        for (QRadioButton* button : Panel().findChildren<QRadioButton*>()) {
            // Width of the whole caption in the button's current font, which the fitting may have
            // made smaller.
            const int wide = QFontMetrics(button->font()).horizontalAdvance(button->text());
            // The caption must fit in the button's width less 22 pixels, or the font must already
            // be at the smallest pixel size. On failure the caption is printed.
            QVERIFY2(wide <= button->width() - 22 || button->font().pixelSize() == LumFitText::kSmallestPixels,
                qPrintable(button->text()));
        }
        // Labels are gathered from the panel and from both dialogs, so the fitting is checked in
        // every window the switch touches.
        QList<QLabel*> labels = Panel().findChildren<QLabel*>();
        labels += Panel().ProfileDialog().findChildren<QLabel*>();
        labels += Panel().ShortcutDialog().findChildren<QLabel*>();
        for (QLabel* label : labels) {
            int wide = 0;
            // Multi-line captions are measured line by line, and only the widest line must fit the
            // label.
            for (const QString& line : label->text().split(u'\n'))
                wide = std::max(wide, QFontMetrics(label->font()).horizontalAdvance(line));
            QVERIFY2(wide <= label->width() || label->font().pixelSize() == LumFitText::kSmallestPixels,
                qPrintable(label->text()));
        }
        // The swatches were painted again, with their captions in French.
        QVERIFY(Panel().Prop.colourButtons[0]->icon().cacheKey() != swatchBefore);
        // After the switch no appearance change is left waiting for the proportional family.
        QVERIFY(!Panel().AppearancePending(FontFamily::Proportional));
        // The configuration stores the list entry, not the language.
        std::vector<uint8_t> image = main_->Configuration().BuildImage();
        LumOptions options;
        LumInterfaceLanguage reader;
        // A separate configuration with its own options and language objects, so the check sees
        // only what the image stores and not the live window's state.
        LumConfiguration again(options, reader);
        QCOMPARE(again.LoadImage(image), ConfigurationLoad::Loaded);
        // The default -1 would show that the entry is missing. The stored value is 2, the list
        // index, not the French constant.
        QCOMPARE(again.Tree().GetChildNumber(ConfigRecord::LanguageEntry, -1), 2);

        // English again: the texts come back, the character set stays.
        emit Panel().ComboBoxLanguage->activated(0);
        // Emitting activated without setting the index is enough here: the handler acts on the
        // emitted index.
        QCOMPARE(language.ActiveLanguage(), int(LumTextTable::kEnglish));
        QCOMPARE(Panel().Label7->text(), Lookup(LumTextTable::kEnglish, "TAA_Main", "Label7"));
        // The character set chosen by the first switch stays after returning to English.
        QCOMPARE(language.InterfaceCharset(), LumInterfaceLanguage::kEastEuropeCharset);
    }

    // Columns: the number written to Global.cfg, the list entry expected after start, and the
    // language that entry should activate.
    void storedEntryIsAppliedAtTheFirstShowing_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("active");
        QTest::newRow("German") << 1 << 1 << int(LumTextTable::kGerman);
        QTest::newRow("Spanish") << 3 << 3 << int(LumTextTable::kSpanish);
        // With four entries, 7 is past the end and falls back to entry 0, English. The negative
        // row below falls back the same way.
        QTest::newRow("7 is no entry") << 7 << 0 << int(LumTextTable::kEnglish);
        QTest::newRow("negative") << -1 << 0 << int(LumTextTable::kEnglish);
    }

    void storedEntryIsAppliedAtTheFirstShowing()
    {
        QFETCH(int, stored);
        QFETCH(int, entry);
        QFETCH(int, active);
        // Written before StartMain, so the stored entry is read at the first showing.
        WriteLanguageEntry(stored);
        StartMain();
        QCOMPARE(main_->Language().SelectedEntry(), entry);
        QCOMPARE(main_->Language().ActiveLanguage(), active);
        // The list shows the entry that was applied, not the raw stored number.
        QCOMPARE(Panel().ComboBoxLanguage->currentIndex(), entry);
        // The panel's text proves the language was actually switched, not just recorded.
        QCOMPARE(Panel().Label7->text(), Lookup(active, "TAA_Main", "Label7"));
    }
    // ---- The keyboard shortcut dialog ----

    void shortcutGridPaintsUnusableCellsRedAndHoldsOk_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("redCells");
        QTest::addColumn<bool>("okEnabled");
        // Steps: "k r c key" types a key (Qt key code, hex) into a cell,
        // "x r c" clears a cell with the right button; cells "r,c".
        QTest::newRow("factory keys") << ""
                                      << "" << true;
        // The same key typed into the first key column of rows 6 and 8: both cells turn red and OK
        // is held.
        QTest::newRow("Page Down and Line Down share a key") << "k 6 1 1000038;k 8 1 1000038"
                                                             << "6,1;8,1" << false;
        // Clearing a first key leaves its command without a key, so that cell is red.
        QTest::newRow("a first key cleared") << "x 7 1"
                                             << "7,1" << false;
        // Clearing a second key is allowed: nothing turns red and OK stays enabled.
        QTest::newRow("a second key cleared") << "x 6 2"
                                              << "" << true;
        // A second key equal to row 10's first key marks both cells, the one typed into and the
        // one it collides with.
        QTest::newRow("a duplicate in a second key") << "k 9 2 1000034"
                                                     << "9,2;10,1" << false;
        // Clearing the duplicate again leaves a usable table.
        QTest::newRow("duplicate resolved again") << "k 9 2 1000034;x 9 2"
                                                  << "" << true;
    }

    void shortcutGridPaintsUnusableCellsRedAndHoldsOk()
    {
        QFETCH(QString, steps);
        QFETCH(QString, redCells);
        QFETCH(bool, okEnabled);
        StartMain();
        TAA_ShortCuts& dialog = Panel().ShortcutDialog();
        // The dialog is opened before its grid is used.
        dialog.Open();
        TLumShortcutGrid& grid = dialog.Grid();
        // Sized to its hint so every cell rectangle lies inside the widget, where the clicks land
        // and the grab paints.
        grid.resize(grid.sizeHint());
        // Empty parts are skipped, so an empty steps string runs no step at all.
        for (const QString& step : steps.split(u';', Qt::SkipEmptyParts)) {
            const QStringList parts = step.split(u' ');
            const int row = parts[1].toInt();
            const int column = parts[2].toInt();
            if (parts[0] == u"k") {
                grid.Select(row, column);
                // The fourth field is parsed as hexadecimal into a Qt key code and sent to the
                // selected cell.
                QTest::keyClick(&grid, Qt::Key(parts[3].toInt(nullptr, 16)));
            } else {
                // A right click at the cell's centre clears that cell.
                QTest::mouseClick(&grid, Qt::RightButton, {}, grid.CellRect(row, column).center());
            }
        }
        QSet<QString> red;
        for (const QString& cell : redCells.split(u';', Qt::SkipEmptyParts))
            red.insert(cell);
        // The grid is rendered to an image, so the test checks both the invalid flag and the
        // colour actually painted.
        const QImage picture = grid.grab().toImage();
        // Only columns 1 and 2 are checked; every cell not listed in redCells must be neither
        // flagged nor red.
        for (int row = 0; row < kShortcutRows; ++row)
            for (int column = 1; column <= 2; ++column) {
                const bool wantRed = red.contains(QStringLiteral("%1,%2").arg(row).arg(column));
                QCOMPARE(grid.Invalid(row, column), wantRed);
                // A point 3 pixels inside the cell's top-left corner is sampled for the red fill.
                const QPoint inside = grid.CellRect(row, column).topLeft() + QPoint(3, 3);
                QCOMPARE(picture.pixelColor(inside) == QColor(Qt::red), wantRed);
            }
        // OK is enabled exactly when no cell is red.
        QCOMPARE(dialog.OkButton()->isEnabled(), okEnabled);
    }

    void shortcutKeysGoInWithoutModifiersAndOkCopiesThemBack()
    {
        StartMain();
        LumShortcutTable& table = main_->Configuration().Shortcuts();
        TAA_ShortCuts& dialog = Panel().ShortcutDialog();
        // Cancel discards the working copy.
        dialog.Open();
        // Grid column 1 holds key index 0 of its row, so column c maps to index c-1. The check
        // below reads the Options row as row 5.
        dialog.Grid().Select(int(ShortcutRow::Options), 1);
        // Shift is dropped: the cell takes F12 alone.
        QTest::keyClick(&dialog.Grid(), Qt::Key_F12, Qt::ShiftModifier);
        QCOMPARE(dialog.Grid().Keys()[5][0], uint16_t(VirtualKey::F1 + 11));
        // Reject drops the working copy, so the table keeps the key it held before.
        dialog.reject();
        QCOMPARE(table.Key(ShortcutRow::Options, 0), uint16_t(0x6A));

        // OK: the table takes the keys and the popup menu shows them; the
        // second key of a menu-only command answers too.
        dialog.Open();
        dialog.Grid().Select(int(ShortcutRow::Options), 1);
        // Ctrl is dropped the same way.
        QTest::keyClick(&dialog.Grid(), Qt::Key_F12, Qt::ControlModifier);
        dialog.Grid().Select(int(ShortcutRow::FullScreen), 2);
        // F11 goes into the second key of the full screen command.
        QTest::keyClick(&dialog.Grid(), Qt::Key_F11);
        // Enter and Esc are the dialog's, not keys for the table.
        dialog.Grid().Select(int(ShortcutRow::PageUp), 2);
        // Return belongs to the dialog, so the cell it was typed into stays 0.
        QTest::keyClick(&dialog.Grid(), Qt::Key_Return);
        QCOMPARE(dialog.Grid().Keys()[7][1], uint16_t(0));
        // Accept copies the working keys into the table and passes them on to the popup menu and
        // the second menu keys.
        dialog.accept();
        QCOMPARE(table.Key(ShortcutRow::Options, 0), uint16_t(VirtualKey::F1 + 11));
        QCOMPARE(main_->PopupMenu->KeyCode(TLumPopupMenu::Options), uint16_t(VirtualKey::F1 + 11));
        QCOMPARE(table.Key(ShortcutRow::FullScreen, 1), uint16_t(VirtualKey::F1 + 10));
        // Second menu key 2 answers with the new F11 key. Key 3 stays 0 because no second key was
        // given for it.
        QCOMPARE(main_->SecondMenuKeys().Key(2), uint16_t(VirtualKey::F1 + 10));
        QCOMPARE(main_->SecondMenuKeys().Key(3), uint16_t(0));
    }

    void shortcutOkRefusesAnUnusableTable()
    {
        StartMain();
        LumShortcutTable& table = main_->Configuration().Shortcuts();
        // A copy of the keys, so the comparison below sees whether accept changed the table.
        const ShortcutKeys before = table.Keys();
        TAA_ShortCuts& dialog = Panel().ShortcutDialog();
        dialog.Open();
        // Clearing the first key of row 0 leaves a command without its key, which disables OK.
        QTest::mouseClick(&dialog.Grid(), Qt::RightButton, {}, dialog.Grid().CellRect(0, 1).center());
        QVERIFY(!dialog.OkButton()->isEnabled());
        // Even through Enter, the dialog does not close with a table that
        // leaves a command without its key.
        dialog.accept();
        QCOMPARE(table.Keys(), before);
    }
    // ---- The profile row and the profile dialog ----

    void firstStartListsTheResetEntryAndThePresetsByName()
    {
        StartMain();
        QComboBox& list = *Panel().ComboBoxProfile;
        // Eleven entries: the reset entry followed by ten presets.
        QCOMPARE(list.count(), 11);
        QCOMPARE(list.itemText(0), Lookup(LumTextTable::kEnglish, "TAA_Main", "ResetDefault"));
        QCOMPARE(list.itemText(1), QStringLiteral("Colors Black/Gray"));
        QCOMPARE(list.itemText(2), QStringLiteral("Colors Black/Green"));
        QCOMPARE(list.itemText(9), QStringLiteral("Font - 20"));
        QCOMPARE(list.itemText(10), QStringLiteral("Font - 28"));
        // At first start nothing in the list is selected.
        QCOMPARE(list.currentIndex(), -1);
    }

    void pickingFontTwentyEightChangesOnlyTheProportionalSize()
    {
        StartMain();
        LumOptions& options = main_->Options();
        // A copy of the stored values, so the only difference made by the preset can be computed.
        const OptionValues before = options.Stored();
        const int item = Panel().ComboBoxProfile->findText(QStringLiteral("Font - 28"));
        // Greater than 0: the name was found, and it is not the reset entry at index 0.
        QVERIFY(item > 0);
        Panel().ComboBoxProfile->setCurrentIndex(item);
        emit Panel().ComboBoxProfile->activated(item);
        OptionValues expected = before;
        // Only the proportional font size is expected to change; every other value must stay as it
        // was.
        expected.Family(FontFamily::Proportional).fontSize = 28;
        QCOMPARE(options.Stored(), expected);
    }

    void resetEntryRestoresOptionsAndFactoryKeys()
    {
        StartMain();
        LumShortcutTable& table = main_->Configuration().Shortcuts();
        ShortcutKeys keys = table.Keys();
        // Two first keys and two options are changed before the reset, so the reset has something
        // to undo.
        keys[size_t(ShortcutRow::StartScrolling)][0] = VirtualKey::Function(9);
        keys[size_t(ShortcutRow::PreviousBookmark)][0] = VirtualKey::Function(10);
        table.SetKeys(keys);
        main_->Options().SetLps(123);
        main_->Options().SetKerning(FontFamily::FixedWidth, -500);
        // Entry 0 is the reset entry.
        emit Panel().ComboBoxProfile->activated(0);
        // The whole table must equal the factory keys, including the two rows changed above.
        QCOMPARE(table.Keys(), LumShortcutTable::FactoryKeys());
        QCOMPARE(table.Key(ShortcutRow::StartScrolling, 0), VirtualKey::Function(5));
        QCOMPARE(table.Key(ShortcutRow::StopScrolling, 0), VirtualKey::Function(6));
        QCOMPARE(table.Key(ShortcutRow::NextBookmark, 0), VirtualKey::Function(7));
        QCOMPARE(table.Key(ShortcutRow::PreviousBookmark, 0), VirtualKey::Function(8));
        // Options return to the factory values as well.
        QCOMPARE(main_->Options().Stored(), FactoryOptionValues());
        // The panel shows the factory values.
        QCOMPARE(Panel().Edit1->text(), QString::number(FactoryOptionValues().lps));
    }

    void profileNameCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("a preset's name") << "Font - 28" << false;
        // Blanks around the name are removed before it is compared with the presets' names.
        QTest::newRow("a preset's name between blanks") << "  Font - 28\t" << false;
        // The comparison respects letter case, so a name differing only in case is accepted.
        QTest::newRow("another letter case") << "font - 28" << true;
        QTest::newRow("new") << "Evening" << true;
    }

    void profileNameCheck()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        StartMain();
        TAA_Profile& dialog = Panel().ProfileDialog();
        // Create mode starts with an empty name and no box ticked.
        dialog.Prepare(ProfileDialogMode::Create);
        // One item is ticked so that OK depends only on the name.
        dialog.ItemBoxes[0]->click();
        dialog.Edit1->setText(name);
        QCOMPARE(dialog.NameValid(), valid);
        // OK follows the name check.
        QCOMPARE(dialog.BitBtnOK->isEnabled(), valid);
    }

    void profileBoxesFollowTheirGroups()
    {
        StartMain();
        TAA_Profile& dialog = Panel().ProfileDialog();
        dialog.Prepare(ProfileDialogMode::Create);
        dialog.Edit1->setText(QStringLiteral("Evening"));
        // Nothing ticked: OK stays off although the name is good.
        QVERIFY(dialog.NameValid());
        QVERIFY(!dialog.BitBtnOK->isEnabled());
        QCOMPARE(dialog.CheckBoxAll->checkState(), Qt::Unchecked);
        // One item through its caption: its group and "All" turn grey.
        QTest::mouseClick(dialog.ItemLabels[0], Qt::LeftButton);
        QVERIFY(dialog.ItemBoxes[0]->isChecked());
        QCOMPARE(dialog.GroupBoxes[0]->checkState(), Qt::PartiallyChecked);
        QCOMPARE(dialog.CheckBoxAll->checkState(), Qt::PartiallyChecked);
        QVERIFY(dialog.BitBtnOK->isEnabled());
        // A grey group clicked ticks all its items.
        dialog.GroupBoxes[0]->click();
        QCOMPARE(dialog.GroupBoxes[0]->checkState(), Qt::Checked);
        // Every box of group A is now ticked and nothing else; this relies on the first group box
        // belonging to group A.
        QCOMPARE(int(dialog.Boxes().count()), int(ProfileBoxesOfGroup(ProfileGroup::A).count()));
        // "All Properties" through its caption ticks everything, again
        // unticks everything.
        QTest::mouseClick(dialog.LabelAll, Qt::LeftButton);
        QCOMPARE(dialog.CheckBoxAll->checkState(), Qt::Checked);
        QCOMPARE(int(dialog.Boxes().count()), kProfileBoxCount);
        // A second click on the ticked "All" box unticks every box.
        dialog.CheckBoxAll->click();
        QCOMPARE(int(dialog.Boxes().count()), 0);
        // With nothing ticked, OK is off again.
        QVERIFY(!dialog.BitBtnOK->isEnabled());
        // A ticked group clicked through its caption unticks its items.
        dialog.GroupBoxes[2]->click();
        QCOMPARE(dialog.GroupBoxes[2]->checkState(), Qt::Checked);
        QTest::mouseClick(dialog.GroupLabels[2], Qt::LeftButton);
        QCOMPARE(dialog.GroupBoxes[2]->checkState(), Qt::Unchecked);
        QCOMPARE(int(dialog.Boxes().count()), 0);
    }

    void addModifyAndDeleteThroughTheDialog()
    {
        StartMain();
        LumOptions& options = main_->Options();
        LumProfiles& profiles = main_->Configuration().Profiles();
        std::function<void(TAA_Profile&)> fill;
        // The panel's dialog runner is replaced, so no modal loop starts. It calls the current
        // fill and reports Accepted.
        Panel().RunDialog = [&](QDialog& dialog) {
            fill(static_cast<TAA_Profile&>(dialog));
            return int(QDialog::Accepted);
        };
        // Add: a profile of the proportional font size, selected in the list.
        options.SetFontSize(FontFamily::Proportional, 40);
        // fill is captured by reference in the runner, so assigning a new lambda before each
        // button click changes what the next dialog does.
        fill = [](TAA_Profile& d) {
            QCOMPARE(d.Mode(), ProfileDialogMode::Create);
            QVERIFY(d.Edit1->text().isEmpty());
            // The name is given with blanks around it; the list shows it trimmed.
            d.Edit1->setText(QStringLiteral("  Evening "));
            d.ItemBoxes[size_t(ProfileBoxIndex("CheckBoxC_1"))]->click();
        };
        Panel().SpeedButtonProfileAdd->click();
        QCOMPARE(Panel().ComboBoxProfile->currentText(), QStringLiteral("Evening"));
        LumOpt* evening = profiles.FindByName("Evening");
        QVERIFY(evening != nullptr);
        // The profile's number, which must survive a rename.
        const uint32_t number = evening->Type();
        // The size is changed after saving the profile, so activating the profile must restore 40.
        options.SetFontSize(FontFamily::Proportional, 12);
        emit Panel().ComboBoxProfile->activated(Panel().ComboBoxProfile->currentIndex());
        QCOMPARE(options.Family(FontFamily::Proportional).fontSize, 40);

        // Modify: shown with its name and its group ticked; the new name
        // and the values of now replace the old ones under the same number.
        options.SetFontSize(FontFamily::Proportional, 16);
        fill = [](TAA_Profile& d) {
            QCOMPARE(d.Mode(), ProfileDialogMode::Modify);
            QCOMPARE(d.Edit1->text(), QStringLiteral("Evening"));
            QVERIFY(d.ItemBoxes[size_t(ProfileBoxIndex("CheckBoxC_1"))]->isChecked());
            // Its own name is not "another profile's".
            QVERIFY(d.NameValid());
            // The new name; the size of 16 set before opening is stored with it.
            d.Edit1->setText(QStringLiteral("Night"));
        };
        Panel().SpeedButtonProfileEdit->click();
        QCOMPARE(Panel().ComboBoxProfile->currentText(), QStringLiteral("Night"));
        QVERIFY(profiles.FindByName("Evening") == nullptr);
        // The renamed profile keeps the same number.
        QCOMPARE(profiles.FindByName("Night")->Type(), number);
        options.SetFontSize(FontFamily::Proportional, 30);
        emit Panel().ComboBoxProfile->activated(Panel().ComboBoxProfile->currentIndex());
        // 16 comes back: the modify stored the values of the moment, not the 40 from the add.
        QCOMPARE(options.Family(FontFamily::Proportional).fontSize, 16);

        // Delete: shown unchangeable, OK allowed; the list loses it.
        fill = [](TAA_Profile& d) {
            QCOMPARE(d.Mode(), ProfileDialogMode::Delete);
            QVERIFY(!d.Edit1->isEnabled());
            QVERIFY(!d.ItemBoxes[0]->isEnabled());
            QVERIFY(d.BitBtnOK->isEnabled());
        };
        // After deleting, the list has no selection.
        Panel().SpeedButtonProfileDel->click();
        QVERIFY(profiles.FindByName("Night") == nullptr);
        QCOMPARE(Panel().ComboBoxProfile->currentIndex(), -1);
        QCOMPARE(Panel().ComboBoxProfile->findText(QStringLiteral("Night")), -1);

        // Modify and delete need a profile selected: with none they do not
        // open the dialog.
        bool opened = false;
        // With no profile selected, neither button may open the dialog, so opened must stay false.
        fill = [&](TAA_Profile&) { opened = true; };
        Panel().SpeedButtonProfileEdit->click();
        Panel().SpeedButtonProfileDel->click();
        QVERIFY(!opened);
    }

    void deletingAllProfilesLastsAcrossARestart()
    {
        StartMain();
        int asked = 0;
        QString question;
        // The yes/no question is replaced. It answers No the first time and Yes the second, and
        // keeps the text it was asked.
        Panel().AskYesNo = [&](const QString& text) {
            ++asked;
            question = text;
            return asked > 1;  // No the first time, Yes the second
        };
        Panel().SpeedButtonProfileDelAll->click();
        QCOMPARE(question, Lookup(LumTextTable::kEnglish, "TAA_Main", "Ask00"));
        // After No, all eleven entries remain.
        QCOMPARE(Panel().ComboBoxProfile->count(), 11);
        Panel().SpeedButtonProfileDelAll->click();
        // After Yes, only the reset entry is left.
        QCOMPARE(Panel().ComboBoxProfile->count(), 1);
        // Saving is enabled here before Save is called, and Save must report success.
        main_->Configuration().SetSavingAllowed(true);
        QVERIFY(main_->Configuration().Save());
        // The window is destroyed and a new one is started on the same data folder, so the empty
        // profile list must come from the saved file.
        main_.reset();
        StartMain();
        QCOMPARE(main_->Configuration().Profiles().Count(), 0u);
        QCOMPARE(Panel().ComboBoxProfile->count(), 1);
    }
    // ---- End to end ----

    void panelChangesAndAProfileComeBackAfterARestart()
    {
        // Upper bound for each showing in this test.
        constexpr int kTimeoutMs = 20000;
        // Shows the window, runs the given steps from a timer about 300 milliseconds later, and
        // closes it. Returns whether the steps ran and the window became hidden within the
        // timeout.
        const auto showRunAndClose = [](TAA_Main& main, const std::function<void()>& whileShown) {
            bool ran = false;
            // The window is the timer's context, so the call is dropped if the window is gone. The
            // captured ran stays valid because qWaitFor runs the event loop inside this frame.
            QTimer::singleShot(300, &main, [&] {
                whileShown();
                ran = true;
                main.close();
            });
            main.show();
            return QTest::qWaitFor([&] { return ran && !main.isVisible(); }, kTimeoutMs);
        };
        {
            // Held in its own scope, so the first window ends before the second is built. The
            // second then sees only what the first left in the data folder.
            TAA_Main main;
            QVERIFY(showRunAndClose(main, [&] {
                main.ToggleOptionsPanel();
                LumOptionsPanel& panel = main.OptionsPanel();
                panel.ChooseFont = [](const FamilyFont& preset, bool) -> std::optional<FamilyFont> {
                    FamilyFont font = preset;
                    font.size = 30;
                    return font;
                };
                // The colour dialog always returns this colour, which the background swatch takes.
                panel.ChooseColour = [](Colour) -> std::optional<Colour> { return Colour(0x112233); };
                QTest::mouseClick(panel.Prop.fontButton, Qt::LeftButton);
                QTest::mouseClick(panel.Prop.colourButtons[LumOptionsPanel::Background], Qt::LeftButton);
                // Selecting all first makes the typed digits replace the field instead of adding
                // to it.
                panel.Edit1->selectAll();
                QTest::keyClicks(panel.Edit1, QStringLiteral("77"));
                // The preset is picked after the font dialog, so its size of 20 must win.
                const int item = panel.ComboBoxProfile->findText(QStringLiteral("Font - 20"));
                panel.ComboBoxProfile->setCurrentIndex(item);
                emit panel.ComboBoxProfile->activated(item);
            }));
        }
        TAA_Main again;
        OptionValues shown;
        QString lpsField;
        QVERIFY(showRunAndClose(again, [&] {
            shown = again.Options().Stored();
            lpsField = again.OptionsPanel().Edit1->text();
        }));
        const FamilyOptions& prop = shown.Family(FontFamily::Proportional);
        // The profile's size came after the font dialog's; the interval is
        // the dialog's (30 div 3).
        QCOMPARE(prop.fontSize, 20);
        QCOMPARE(prop.paragraphInterval, 10);
        // The background chosen through the stubbed colour dialog survived the restart.
        QCOMPARE(prop.background, Colour(0x112233));
        QCOMPARE(shown.lps, 77);
        // The field shows the stored value after the restart, not only the options.
        QCOMPARE(lpsField, QStringLiteral("77"));
        // What was not touched is as before.
        QCOMPARE(shown.Family(FontFamily::FixedWidth), FactoryOptionValues().Family(FontFamily::FixedWidth));
    }
};

// Creates the application object and runs every private slot as a test. The moc include that
// follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LumSettingsDialogsTest)
#include "LumSettingsDialogs_qtest.moc"
