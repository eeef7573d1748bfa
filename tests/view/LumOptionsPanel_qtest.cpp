// The options panel inside the main window on the offscreen platform: what
// each control stores and which events follow, the refresh guard, the
// Priority radio group with its quality-only controls, the font and colour
// buttons through replaced dialogs, the painted swatches and samples, and
// the repair of a stored cache index no entry stands for.
#include "layout/LumLayoutOptions.h"
#include "platform/DataFolder.h"
#include "settings/LumOptions.h"
#include "support/TestSupport.h"
#include "view/LumOptionsPanel.h"
#include "view/LumPanelPictures.h"
#include "view/LumReadingView.h"
#include "view/TAA_Main.h"
#include "view/TLumCacheSizeBox.h"
#include "view/TLumClickLabel.h"
#include "view/TLumRadioGroup.h"
#include "view/TLumUpDown.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Counts the events of the option set while the main window still gets
// them.
struct EventCounter {
    // Each counter rises once per firing of the matching LumOptions event, and only for firings
    // after the counter was built.
    int change = 0;
    int prop = 0;
    int fixed = 0;
    int layout = 0;
    int speed = 0;

    // The events are wrapped after the main window has installed its own handlers, so the counts
    // come on top of the window's reactions rather than replacing them.
    explicit EventCounter(LumOptions& options)
    {
        Wrap(options.OnChange, change);
        Wrap(options.OnPropAppearanceChange, prop);
        Wrap(options.OnFixedAppearanceChange, fixed);
        Wrap(options.OnLayoutChange, layout);
        Wrap(options.OnSpeedChange, speed);
    }

    // The init-capture copies the old handler before the assignment replaces it, so the wrapper
    // never calls itself. The `if (previous)` check skips an event nobody handled, because calling
    // an empty std::function throws std::bad_function_call.
    static void Wrap(std::function<void()>& event, int& count)
    {
        event = [previous = event, &count] {
            ++count;
            if (previous)
                previous();
        };
    }
};

// The rows (top to bottom) that hold a pixel darker than the background
// by at least 64 in some channel: where the sample's letters are.
std::pair<int, int> InkRows(const LumBitmap24& bitmap, Colour background)
{
    // Both stay -1 when no pixel differs enough, which is why callers check `first >= 0` before
    // taking a height.
    int first = -1;
    int last = -1;
    // The inner loop skips columns 0 and width-1, so only the columns between them are searched.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 1; x + 1 < bitmap.width; ++x) {
            // Pixels are three bytes each, so column x starts at byte 3x of its row.
            const uint8_t* p = bitmap.Row(y) + x * 3;
            // Colour keeps red in its low byte and blue in bits 16–23, while the bitmap's bytes
            // run blue, green, red. For example, 0x800000 gives b = 128, g = 0, r = 0, which are
            // compared with p[0], p[1] and p[2].
            const int b = int(background >> 16 & 0xFF), g = int(background >> 8 & 0xFF), r = int(background & 0xFF);
            // A channel that differs by more than 64 in either direction counts, so light ink on a
            // dark background is found as well.
            if (std::abs(p[0] - b) > 64 || std::abs(p[1] - g) > 64 || std::abs(p[2] - r) > 64) {
                if (first < 0)
                    first = y;
                last = y;
                // One qualifying pixel is enough to mark the row, so the scan moves on to the next
                // row.
                break;
            }
        }
    return {first, last};
}

}  // namespace

// Every test builds a fresh main window over its own temporary data folder, so no stored option
// carries over from one test to the next.
class LumOptionsPanelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> home_;
    std::unique_ptr<TAA_Main> main_;

    // These are valid only between init and cleanup, while main_ exists.
    LumOptions& Options() { return main_->Options(); }
    LumOptionsPanel& Panel() { return main_->OptionsPanel(); }

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        // The override is set before TAA_Main is built, so the window's data folder is the
        // temporary one from the start.
        SetDataFolderOverride(home_->Wide() + u"/");
        main_ = std::make_unique<TAA_Main>();
        // The panel is open (its pictures are painted at once).
        main_->ToggleOptionsPanel();
        // What the first showing does: the defaults in force, every control
        // in line with them.
        Options().RaiseFlags(ChangeFlag::All);
        // Releasing the flags raised for All delivers their events at once, so every test starts
        // after the panel has been brought in line with the defaults.
        Options().ReleaseEvents();
    }

    // The window is destroyed first, while its data folder still exists. The override is cleared
    // before the folder is removed, so no later test sees a path to a deleted directory.
    void cleanup()
    {
        main_.reset();
        SetDataFolderOverride(u"");
        home_.reset();
    }

    // Each row names a QLineEdit by object name, the text typed into it, whether the option takes
    // it, and how many speed events follow. The rows sit on both sides of a range end.
    void numberFieldsStoreOnlyNumbersInTheirRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("speedEvents");
        // LPS accepts 500 but refuses 501, 0 and any text with a letter in it.
        QTest::newRow("LPS 501") << "Edit1"
                                 << "501" << false << 0;
        QTest::newRow("LPS 500") << "Edit1"
                                 << "500" << true << 1;
        QTest::newRow("LPS 0") << "Edit1"
                               << "0" << false << 0;
        QTest::newRow("LPS not a number") << "Edit1"
                                          << "12a" << false << 0;
        // Only the two speed fields fire OnSpeedChange; the kerning, margin, interval and
        // threshold rows expect none.
        QTest::newRow("CPS 1") << "Edit2"
                               << "1" << true << 1;
        QTest::newRow("fixed kerning -1000") << "Edit8"
                                             << "-1000" << true << 0;
        QTest::newRow("fixed kerning -1001") << "Edit8"
                                             << "-1001" << false << 0;
        QTest::newRow("proportional kerning -101") << "Edit7"
                                                   << "-101" << false << 0;
        QTest::newRow("proportional kerning -100") << "Edit7"
                                                   << "-100" << true << 0;
        QTest::newRow("margins 256") << "Edit3"
                                     << "256" << true << 0;
        QTest::newRow("margins 257") << "Edit5"
                                     << "257" << false << 0;
        QTest::newRow("lines -100") << "Edit6"
                                    << "-100" << true << 0;
        QTest::newRow("paragraphs 101") << "Edit9"
                                        << "101" << false << 0;
        QTest::newRow("threshold 100") << "Edit10"
                                       << "100" << true << 0;
        QTest::newRow("threshold 0") << "Edit10"
                                     << "0" << false << 0;
    }

    // A typed value either lands in exactly one stored field together with change events, or
    // leaves the whole store and every event untouched.
    void numberFieldsStoreOnlyNumbersInTheirRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        QFETCH(int, speedEvents);
        auto* edit = Panel().findChild<QLineEdit*>(field);
        QVERIFY(edit != nullptr);
        // The speed fields are only enabled with their speed kind.
        Options().SetSpeedConstant(field != "Edit2");
        // An empty field stores nothing.
        edit->clear();
        // The snapshot is taken after the clear, so a refused value is compared with the state the
        // cleared field left, not with the defaults.
        const OptionValues before = Options().Stored();
        // The counter is built after the clear, so only the events from setText are counted.
        EventCounter events(Options());
        edit->setText(typed);
        const OptionValues after = Options().Stored();
        // This table maps each object name to the stored value that field edits; a field missing
        // from it fails the find_if check below.
        const std::pair<QString, int32_t> read[] = {{"Edit1", after.lps}, {"Edit2", after.cps},
            {"Edit10", after.superScrollThreshold}, {"Edit3", after.Family(FontFamily::Proportional).margins},
            {"Edit5", after.Family(FontFamily::FixedWidth).margins},
            {"Edit6", after.Family(FontFamily::FixedWidth).lineInterval},
            {"Edit7", after.Family(FontFamily::Proportional).kerning},
            {"Edit8", after.Family(FontFamily::FixedWidth).kerning},
            {"Edit9", after.Family(FontFamily::Proportional).paragraphInterval}};
        const auto it = std::find_if(std::begin(read), std::end(read), [&](const auto& r) { return r.first == field; });
        QVERIFY(it != std::end(read));
        if (stored) {
            // The stored value must be the typed number itself, not a clamped one.
            QCOMPARE(int(it->second), typed.toInt());
            // The fixed-width kerning touches only its sample while the
            // proportional family is in use. (A layout change fires
            // OnChange again around the rebuild, so only its presence
            // counts here.)
            if (field == "Edit8")
                QCOMPARE(events.change, 0);
            else
                QVERIFY(events.change >= 1);
        } else {
            // OptionValues is compared whole, so a refused value must not touch any other field
            // either.
            QCOMPARE(after, before);
            QCOMPARE(events.change + events.layout + events.prop + events.fixed, 0);
        }
        // The speed count is checked in both branches, so a refused speed value must fire no speed
        // event.
        QCOMPARE(events.speed, speedEvents);
        // The field keeps the text either way (until the next full refresh).
        QCOMPARE(edit->text(), typed);
    }

    void refusedNumberFiresNoEventAcceptedOneFiresChangeAndSpeed()
    {
        // The edge case exactly: with "50" in the field, the "1" that makes
        // "501" stores nothing and fires nothing; "500" fires both events.
        Panel().Edit1->setText(QStringLiteral("50"));
        // A programmatic setText alone is enough to store the value.
        QCOMPARE(Options().Lps(), 50);
        EventCounter refused(Options());
        // keyClick types at the cursor, which setText left after "50", so the field reads "501".
        QTest::keyClick(Panel().Edit1, Qt::Key_1);
        QCOMPARE(Panel().Edit1->text(), QStringLiteral("501"));
        QCOMPARE(Options().Lps(), 50);
        QCOMPARE(refused.change + refused.speed + refused.layout + refused.prop + refused.fixed, 0);
        // This resets the text; its own events fire before the second counter exists, so they are
        // not counted.
        Panel().Edit1->setText(QStringLiteral("50"));
        EventCounter accepted(Options());
        QTest::keyClick(Panel().Edit1, Qt::Key_0);
        // An accepted speed value fires one change and one speed event but no layout event.
        QCOMPARE(Options().Lps(), 500);
        QCOMPARE(accepted.change, 1);
        QCOMPARE(accepted.speed, 1);
        QCOMPARE(accepted.layout, 0);
    }

    // Step clamps at the range end: 499+1 gives 500, and a second +1 leaves it at 500.
    void upDownStepsWithinTheRange()
    {
        Options().SetLps(499);
        Panel().UpDownConst->Step(1);
        QCOMPARE(Options().Lps(), 500);
        Panel().UpDownConst->Step(1);
        QCOMPARE(Options().Lps(), 500);
        // A field holding no number steps from the option's value.
        Panel().Edit1->setText(QStringLiteral("x"));
        // With "x" in the field, the step starts from the stored 500 and gives 499.
        Panel().UpDownConst->Step(-1);
        QCOMPARE(Options().Lps(), 499);
    }

    void speedKindEnablesItsField()
    {
        EventCounter events(Options());
        // Picking the variable kind stores it, fires one speed event, and moves the enabled state
        // from Edit1 and UpDownConst to Edit2.
        QTest::mouseClick(Panel().RadioButtonVar, Qt::LeftButton, {}, QPoint(5, 8));
        QVERIFY(!Options().SpeedConstant());
        QCOMPARE(events.speed, 1);
        QVERIFY(Panel().Edit2->isEnabled());
        QVERIFY(!Panel().Edit1->isEnabled());
        QVERIFY(!Panel().UpDownConst->isEnabled());
        QTest::mouseClick(Panel().RadioButtonConst, Qt::LeftButton, {}, QPoint(5, 8));
        QVERIFY(Options().SpeedConstant());
        QVERIFY(Panel().Edit1->isEnabled());
        QVERIFY(!Panel().Edit2->isEnabled());
    }

    void priorityToSpeedShowsTheFallbacksAndKeepsTheStoredValues()
    {
        // BeginUpdate and EndUpdate bracket the setters, so the counter built afterwards sees none
        // of their events. `(void)` discards the setters' return values.
        Options().BeginUpdate();
        (void)Options().SetAntialiasing(Antialiasing::X3);
        (void)Options().SetScrollMode(ScrollMode::Software);
        (void)Options().SetAutomatical(AutoMotion::PageDown);
        (void)Options().SetTextMovementScroll(true);
        Options().SetCrop(true);
        (void)Options().SetCacheIndex(5);
        Options().SetAntiFlicker(2);
        Options().EndUpdate();
        const OptionValues stored = Options().Stored();
        EventCounter events(Options());

        // Button 1 of the Priority group is Speed, as the PriorityQuality check that follows
        // shows.
        Panel().RadioGroupSearchMode->Button(1)->click();

        QVERIFY(!Options().PriorityQuality());
        // The second release repaints both samples.
        QCOMPARE(events.prop, 1);
        QCOMPARE(events.fixed, 1);
        QWidget* disabled[] = {Panel().RadioGroupAuto, Panel().RadioGroupScrollMode, Panel().RadioGroupAntialiasing,
            Panel().RadioGroupTextMovement, Panel().ComboBoxCacheSize, Panel().CheckBoxCrop, Panel().LabelCrop};
        for (QWidget* w : disabled)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // Under Speed, the disabled controls show fallback indices (antialiasing 0, scroll mode 1,
        // auto 0, text movement 1, cache 0) while the store keeps X3, Software and index 5.
        QCOMPARE(Panel().RadioGroupAntialiasing->ItemIndex(), 0);
        QCOMPARE(Panel().RadioGroupScrollMode->ItemIndex(), 1);
        QCOMPARE(Panel().RadioGroupAuto->ItemIndex(), 0);
        QCOMPARE(Panel().RadioGroupTextMovement->ItemIndex(), 1);
        QVERIFY(!Panel().CheckBoxCrop->isChecked());
        QCOMPARE(Panel().ComboBoxCacheSize->currentIndex(), 0);
        QVERIFY(Panel().SuperScrollButtons[0]->isChecked());
        QVERIFY(Panel().AntiFlickerButtons[0]->isChecked());
        // Without antialiasing no level can be chosen.
        for (size_t level = 1; level < Panel().AntiFlickerButtons.size(); ++level)
            QVERIFY(!Panel().AntiFlickerButtons[level]->isEnabled());
        for (size_t level = 1; level < Panel().SuperScrollButtons.size(); ++level)
            QVERIFY(!Panel().SuperScrollButtons[level]->isEnabled());
        // Only Priority changed in the store.
        OptionValues expected = stored;
        expected.priorityQuality = false;
        QCOMPARE(Options().Stored(), expected);

        // Back to Quality: the stored values show again.
        Panel().RadioGroupSearchMode->Button(0)->click();
        // The stored values show again: X3 as antialiasing index 2, Software as scroll index 0,
        // cache index 5.
        QCOMPARE(Panel().RadioGroupAntialiasing->ItemIndex(), 2);
        QCOMPARE(Panel().RadioGroupScrollMode->ItemIndex(), 0);
        QCOMPARE(Panel().ComboBoxCacheSize->currentIndex(), 5);
        QVERIFY(Panel().CheckBoxCrop->isEnabled());
    }

    void qualityOnlyHandlersStoreNothingUnderSpeed()
    {
        // Crop is cleared before Speed is chosen, so the setChecked(true) below is a real change.
        Options().SetCrop(false);
        Options().SetPriorityQuality(false);
        // Under Speed the controls are disabled; a handler that runs all
        // the same (a programmatic selection) stores nothing.
        Panel().RadioGroupAntialiasing->SetItemIndex(3);
        Panel().RadioGroupScrollMode->SetItemIndex(2);
        // The store still holds the values from before the selections.
        QCOMPARE(Options().Stored().antialiasing, Antialiasing::None);
        QCOMPARE(Options().Stored().scrollMode, ScrollMode::Hardware);
        // "Anti Flicker" and "Crop" are stored whatever the priority.
        QVERIFY(!Panel().CheckBoxCrop->isChecked());
        // Crop and the anti-flicker level are stored under Speed as well.
        Panel().CheckBoxCrop->setChecked(true);
        QVERIFY(Options().Stored().crop);
        Panel().AntiFlickerButtons[3]->setChecked(true);
        QCOMPARE(int(Options().Stored().antiFlicker), 3);
    }

    // Each row pairs a clickable label with its check box and a reader for the option behind them.
    void clickableLabelsFlipTheirCheckBoxes()
    {
        struct Row {
            TLumClickLabel* label;
            QCheckBox* box;
            std::function<bool()> option;
        };
        LumOptionsPanel& p = Panel();
        const Row rows[] = {
            {p.LabelCrop, p.CheckBoxCrop, [&] { return Options().Stored().crop; }},
            {p.LabelTeleprompter, p.CheckBoxTeleprompter, [&] { return Options().Teleprompter(); }},
            {p.LabelHideToolBar, p.CheckBoxHideToolBar, [&] { return Options().HideToolBar(); }},
            {p.LabelTextSelection, p.CheckBoxTextSelection, [&] { return Options().TextSelection(); }},
            {p.LabelScrollInToolBar, p.CheckBoxScrollInToolBar, [&] { return Options().ScrollTitle(); }},
            {p.LabelNegativeTime, p.CheckBoxNegativeTime, [&] { return Options().NegativeTime(); }},
        };
        // Comparing with the starting value makes each row valid whatever the defaults are: a
        // click on the label must flip both the option and the box.
        for (const Row& row : rows) {
            const bool before = row.option();
            QCOMPARE(row.box->isChecked(), before);
            QTest::mouseClick(row.label, Qt::LeftButton);
            QCOMPARE(row.option(), !before);
            QCOMPARE(row.box->isChecked(), !before);
        }
    }

    void thirtyPointFontSetsTheParagraphIntervalInTwoReleases()
    {
        // This replacement refuses any fixed-only request and otherwise returns the preset at size
        // 30, bold, without opening a dialog.
        Panel().ChooseFont = [](const FamilyFont& preset, bool fixedOnly) -> std::optional<FamilyFont> {
            if (fixedOnly)
                return std::nullopt;
            FamilyFont font = preset;
            font.size = 30;
            font.bold = true;
            return font;
        };
        EventCounter events(Options());
        Panel().Prop.fontButton->click();
        // A 30-point font also leaves the paragraph interval at 10. That takes two releases, each
        // firing one proportional-appearance event and one layout event, and the fixed family sees
        // none.
        QCOMPARE(Options().Family(FontFamily::Proportional).fontSize, 30);
        QVERIFY(Options().Family(FontFamily::Proportional).bold);
        QCOMPARE(Options().Family(FontFamily::Proportional).paragraphInterval, 10);
        QCOMPARE(events.prop, 2);
        QCOMPARE(events.layout, 2);
        QCOMPARE(events.fixed, 0);
        // The field shows the new interval.
        QCOMPARE(Panel().Edit9->text(), QStringLiteral("10"));
    }

    // Chosen sizes are clamped on storing: 7 becomes 8 for the proportional family, and 93 becomes
    // 92 for the fixed-width one. The fixed-only flag is asked for only when the fixed family has
    // "all fonts" off.
    void fontDialogsLimitSizesAndFixedPitch_data()
    {
        QTest::addColumn<bool>("fixedFamily");
        QTest::addColumn<bool>("allFonts");
        QTest::addColumn<bool>("fixedOnly");
        QTest::addColumn<int>("chosenSize");
        QTest::addColumn<int>("storedSize");
        QTest::newRow("proportional") << false << false << false << 7 << 8;
        QTest::newRow("fixed width") << true << false << true << 93 << 92;
        QTest::newRow("fixed width, all fonts allowed") << true << true << false << 40 << 40;
    }

    void fontDialogsLimitSizesAndFixedPitch()
    {
        QFETCH(bool, fixedFamily);
        QFETCH(bool, allFonts);
        QFETCH(bool, fixedOnly);
        QFETCH(int, chosenSize);
        QFETCH(int, storedSize);
        Panel().CheckBox1->setChecked(allFonts);
        QCOMPARE(Options().Family(FontFamily::FixedWidth).allFontsAllowed, allFonts);
        // It starts opposite to the expected value, so the check below fails if the dialog is
        // never called.
        bool askedFixedOnly = !fixedOnly;
        Panel().ChooseFont = [&](const FamilyFont& preset, bool onlyFixed) -> std::optional<FamilyFont> {
            askedFixedOnly = onlyFixed;
            FamilyFont font = preset;
            font.size = chosenSize;
            return font;
        };
        const FontFamily family = fixedFamily ? FontFamily::FixedWidth : FontFamily::Proportional;
        (fixedFamily ? Panel().Fix : Panel().Prop).fontButton->click();
        QCOMPARE(askedFixedOnly, fixedOnly);
        QCOMPARE(Options().Family(family).fontSize, storedSize);

        // A cancelled dialog changes nothing.
        const OptionValues before = Options().Stored();
        // An empty optional stands for a cancelled dialog.
        Panel().ChooseFont = [](const FamilyFont&, bool) { return std::optional<FamilyFont>(); };
        (fixedFamily ? Panel().Fix : Panel().Prop).fontButton->click();
        QCOMPARE(Options().Stored(), before);
    }

    void fixedKerningUnderProportionalRepaintsOnlyTheFixedSample()
    {
        QVERIFY(Options().Proportional());
        // The icons' cache keys show which font button's sample was painted again.
        const qint64 propKey = Panel().Prop.fontButton->icon().cacheKey();
        const qint64 fixKey = Panel().Fix.fontButton->icon().cacheKey();
        EventCounter events(Options());
        // Fixed kerning, changed while the proportional family is in use, repaints only the fixed
        // sample and does not lay the text out.
        Panel().Fix.kerning->setText(QStringLiteral("5"));
        QCOMPARE(Options().Family(FontFamily::FixedWidth).kerning, 5);
        QCOMPARE(events.fixed, 1);
        QCOMPARE(events.prop, 0);
        QCOMPARE(events.layout, 0);
        QVERIFY(Panel().Fix.fontButton->icon().cacheKey() != fixKey);
        QCOMPARE(Panel().Prop.fontButton->icon().cacheKey(), propKey);

        // The same change to the family in use lays the text out again.
        Panel().Prop.kerning->setText(QStringLiteral("2"));
        // Kerning on the family in use fires one layout event and one proportional event.
        QCOMPARE(events.layout, 1);
        QCOMPARE(events.prop, 1);
    }

    void colourButtonsStoreTheChosenColour()
    {
        struct Row {
            FontFamily family;
            LumOptionsPanel::ColourRole role;
            // A pointer to member lets one loop read a different colour field of FamilyOptions on
            // each row.
            Colour FamilyOptions::*field;
        };
        const Row rows[] = {
            {FontFamily::Proportional, LumOptionsPanel::Background, &FamilyOptions::background},
            {FontFamily::Proportional, LumOptionsPanel::FontColour, &FamilyOptions::fontColour},
            {FontFamily::FixedWidth, LumOptionsPanel::Heading, &FamilyOptions::headingColour},
            {FontFamily::FixedWidth, LumOptionsPanel::FirstLetter, &FamilyOptions::firstLetterColour},
        };
        // Each row adds 0x010101, so the rows store 0x102030, 0x112131, 0x122232 and 0x132333,
        // which are all distinct.
        Colour next = 0x102030;
        for (const Row& row : rows) {
            // This records what the button handed to the dialog, which must be the colour stored
            // before the click.
            Colour preset = 0;
            Panel().ChooseColour = [&](Colour p) -> std::optional<Colour> {
                preset = p;
                return next;
            };
            const Colour old = Options().Family(row.family).*row.field;
            auto& controls = row.family == FontFamily::Proportional ? Panel().Prop : Panel().Fix;
            // colourButtons are indexed by ColourRole.
            controls.colourButtons[size_t(row.role)]->click();
            QCOMPARE(preset, old);
            QCOMPARE(Options().Family(row.family).*row.field, next);
            next += 0x010101;
        }
        // Cancelled: nothing changes.
        const OptionValues before = Options().Stored();
        Panel().ChooseColour = [](Colour) { return std::optional<Colour>(); };
        Panel().Prop.colourButtons[0]->click();
        QCOMPARE(Options().Stored(), before);
    }

    void swatchCaptionsContrastWithTheirColour()
    {
        QFont font = Panel().font();
        font.setPixelSize(11);
        struct Case {
            Colour colour;
            bool darkCaption;
        };
        const Case cases[] = {{0xFFFFFF, true}, {0x800000, false}};
        for (const Case& c : cases) {
            const LumBitmap24 swatch = LumPanelPictures::PaintColorSwatch(c.colour, QStringLiteral("Background"), font,
                LumPanelPictures::kSwatchWidth, LumPanelPictures::kSwatchHeight);
            // Brightness is summed over three channels (0 to 765). A dark caption needs a sum
            // under 192, a light one a sum over 576.
            int darkest = 255 * 3;
            int brightest = 0;
            // The inner loop skips the first and last columns.
            for (int y = 0; y < swatch.height; ++y)
                for (int x = 1; x + 1 < swatch.width; ++x) {
                    const uint8_t* px = swatch.Row(y) + x * 3;
                    const int sum = px[0] + px[1] + px[2];
                    darkest = std::min(darkest, sum);
                    brightest = std::max(brightest, sum);
                }
            if (c.darkCaption) {
                QVERIFY2(darkest < 3 * 64, "white swatch lacks a black caption");
            } else {
                QVERIFY2(brightest > 3 * 192, "navy swatch lacks a white caption");
            }
        }
    }

    // With X4, the sample is drawn four times larger and then reduced by four, ending as tall as
    // the sample drawn without antialiasing.
    void fourByFourSampleIsDrawnLargeAndReduced()
    {
        // The lambda stores the level first, so StyleOf reads it from the options at ratio 1.0.
        const auto style = [&](Antialiasing level) {
            (void)Options().SetAntialiasing(level);
            return LumPanelPictures::StyleOf(Options(), FontFamily::Proportional, 1.0);
        };
        const LumPanelPictures::SampleStyle none = style(Antialiasing::None);
        const LumPanelPictures::SampleStyle x4 = style(Antialiasing::X4);
        QCOMPARE(x4.factor, 4);
        const int points = Options().Family(FontFamily::Proportional).fontSize;
        // At X4, the font's pixel size is worked out from four times the point size, not by
        // multiplying the pixel size by four.
        QCOMPARE(x4.font.pixelSize(), LumLayoutOptions::PointsToPixels(points * 4));
        QCOMPARE(none.font.pixelSize(), LumLayoutOptions::PointsToPixels(points));
        const LumBitmap24 work = LumPanelPictures::DrawSampleText(x4, LumPanelPictures::kSampleWidth);
        // The work bitmap is (kSampleWidth - 2) times 4 wide, and its height is a multiple of 4,
        // so the reduction divides evenly.
        QCOMPARE(work.width, (LumPanelPictures::kSampleWidth - 2) * 4);
        QCOMPARE(work.height % 4, 0);
        // Reduced by four, the letters are as tall on the button as those
        // drawn without antialiasing.
        const Colour background = Options().Family(FontFamily::Proportional).background;
        // Both samples are painted at 97 by 57 and scanned against the proportional background.
        const auto plain = InkRows(LumPanelPictures::PaintFontSample(none, 97, 57), background);
        const auto reduced = InkRows(LumPanelPictures::PaintFontSample(x4, 97, 57), background);
        QVERIFY(plain.first >= 0 && reduced.first >= 0);
        const int plainHeight = plain.second - plain.first;
        const int reducedHeight = reduced.second - reduced.first;
        // Up to three rows of difference are allowed between the reduced letters and the plain
        // ones.
        QVERIFY2(std::abs(plainHeight - reducedHeight) <= 3,
            qPrintable(QStringLiteral("%1 rows against %2").arg(reducedHeight).arg(plainHeight)));
    }

    void storedCacheIndexOutOfRangeIsResetAtTheFullRefresh()
    {
        // A value only a configuration file can hold; under Speed the
        // index is not looked at.
        Options().BeginUpdate();
        // Raw access lets the setter store 20, past the 16 entries of the list (indices 0 to 15).
        Options().SetRawAccess(true);
        (void)Options().SetCacheIndex(20);
        Options().SetRawAccess(false);
        Options().SetPriorityQuality(false);
        Options().EndUpdate();
        // Under Speed the index stays 20 until something reads it.
        QCOMPARE(Options().Stored().cacheIndex, 20);
        EventCounter events(Options());
        // Switching back to Quality triggers the full refresh, which resets the index to 0 in the
        // store and in the combo box. The text is laid out once, after the repair, with one cache
        // page.
        Options().SetPriorityQuality(true);
        QCOMPARE(Options().Stored().cacheIndex, 0);
        QCOMPARE(Panel().ComboBoxCacheSize->currentIndex(), 0);
        // The text is laid out once, with the repaired index (one page).
        QCOMPARE(events.layout, 1);
        QCOMPARE(main_->Reading().View().Inputs().cachePages, 1);
    }

    void cacheListShowsPagesAndMemoryOfTheSurface()
    {
        TLumCacheSizeBox& box = *Panel().ComboBoxCacheSize;
        QCOMPARE(box.count(), 16);
        // The page and memory texts depend on the surface size, so it is set before the texts are
        // read. Item texts combine the two, as in "6 - 95 MB".
        box.SetSurfaceSize(1920, 1080);
        QCOMPARE(box.PagesText(15), QStringLiteral("256"));
        QCOMPARE(box.MemoryText(0), QStringLiteral("16 MB"));
        QCOMPARE(box.MemoryText(15), QStringLiteral("4050 MB"));
        QCOMPARE(box.itemText(4), QStringLiteral("6 - 95 MB"));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LumOptionsPanelTest)
#include "LumOptionsPanel_qtest.moc"
