// The option handlers of the options panel: each checks what the user
// entered, stores it through the option set's setters and lets the change
// events do the rest.
#include "view/LumOptionsPanel.h"

#include "adapters/QtFontBackend.h"
#include "platform/SystemCodePage.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumAlarmClock.h"
#include "view/TLumCacheSizeBox.h"
#include "view/TLumClickLabel.h"
#include "view/TLumRadioGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Colour keeps red in its lowest byte, green in the next and blue in the third. For example,
// 0x00FF8000 becomes red 0x00, green 0x80, blue 0xFF. Any bits above the third byte are ignored.
QColor ToQColor(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// This is the inverse of ToQColor, and the alpha channel is dropped. For example, QColor(0, 128,
// 255) packs to 0xFF8000.
Colour FromQColor(const QColor& c)
{
    return Colour(c.red()) | (Colour(c.green()) << 8) | (Colour(c.blue()) << 16);
}

// Builds the preset the font dialog opens on. The stored name is in the system code page, so it is
// decoded before Qt resolves the family.
QFont ToQFont(const FamilyFont& f)
{
    // The dialog starts on the face the reading surface shows for the name.
    QFont font(QtFontBackend::ResolveFamily(QString::fromStdU16String(DecodeCodePage(SystemAnsiCodePage(), f.name))));
    // A stored size of zero or less would be rejected by QFont, so at least one point is asked
    // for.
    font.setPointSize(std::max(1, f.size));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // The font dialog selects its style by name and takes the first of the
    // family's list ("Oblique" for DejaVu Sans) when the name is unknown:
    // name the plain or bold, upright or slanted style of the family.
    const int weight = f.bold ? int(QFont::Bold) : int(QFont::Normal);
    // Keeps the smallest weight distance seen so far. The strict comparison below lets the first
    // style win a tie. If no style passes the filter, no style name is set and the bold and italic
    // flags alone decide.
    int nearest = std::numeric_limits<int>::max();
    for (const QString& style : QFontDatabase::styles(font.family())) {
        const int distance = std::abs(QFontDatabase::weight(font.family(), style) - weight);
        // Qt does not count an oblique face as italic.
        const bool slanted = QFontDatabase::italic(font.family(), style) || style.contains(u"Oblique")
            || style.contains(u"Italic");
        // For example, for a bold upright font, a family with "Book" (Normal) and "Bold" (Bold)
        // picks "Bold" at distance zero. "Bold Oblique" is skipped because it is slanted, and
        // "Bold Condensed" because of the width.
        if (slanted == f.italic && !style.contains(u"Condensed") && distance < nearest) {
            nearest = distance;
            font.setStyleName(style);
        }
    }
    // Underline and strike-out are not part of a style name, so they are set on the font directly.
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    return font;
}

}  // namespace

// Installs the four dialog hooks the handlers call through. Every caller tests a hook before use,
// so an empty hook behaves like a cancelled dialog or a "No". Assigning another function replaces
// the dialog for all handlers.
void LumOptionsPanel::DefaultDialogs()
{
    ChooseFont = [this](const FamilyFont& preset, bool fixedPitchOnly) -> std::optional<FamilyFont> {
        // Both kinds of fonts are offered. Fixed-pitch requests additionally filter to monospaced
        // families.
        QFontDialog::FontDialogOptions flags = QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts;
        if (fixedPitchOnly)
            flags |= QFontDialog::MonospacedFonts;
        bool ok = false;
        // ok stays false when the user cancels, and that is reported as no choice.
        const QFont chosen = QFontDialog::getFont(&ok, ToQFont(preset), this, QString(), flags);
        if (!ok)
            return std::nullopt;
        // Names are stored in the system code page: a family that does not
        // survive it could not be found again.
        const std::u16string family = chosen.family().toStdU16String();
        const std::string stored = EncodeCodePage(SystemAnsiCodePage(), family);
        // A lossy encoding decodes to a different string. For example, a family name with
        // characters missing from the code page fails here and is treated like a cancel, so the
        // option keeps its old font.
        if (DecodeCodePage(SystemAnsiCodePage(), stored) != family)
            return std::nullopt;
        FamilyFont font;
        font.name = stored;
        // pointSize() is -1 for a font sized in pixels, and the preset size is kept then.
        font.size = chosen.pointSize() > 0 ? chosen.pointSize() : preset.size;
        font.bold = chosen.bold();
        font.italic = chosen.italic();
        font.underline = chosen.underline();
        font.strikeout = chosen.strikeOut();
        // The dialog has no colour of its own; the family keeps its colour.
        font.colour = preset.colour;
        return font;
    };
    ChooseColour = [this](Colour preset) -> std::optional<Colour> {
        // getColor returns an invalid colour when the dialog is cancelled.
        const QColor chosen = QColorDialog::getColor(ToQColor(preset), this);
        if (!chosen.isValid())
            return std::nullopt;
        return FromQColor(chosen);
    };
    AskYesNo = [this](const QString& question) {
        // The caption and both button labels come from the interface language, not from Qt's own
        // translations.
        QMessageBox box(QMessageBox::Question, QString::fromStdU16String(language_.LookupText("Common", "Confirm")),
            question, QMessageBox::Yes | QMessageBox::No, this);
        box.button(QMessageBox::Yes)->setText(QString::fromStdU16String(language_.LookupText("Common", "Yes")));
        box.button(QMessageBox::No)->setText(QString::fromStdU16String(language_.LookupText("Common", "No")));
        return box.exec() == QMessageBox::Yes;
    };
    // The handlers compare the result against QDialog::Accepted.
    RunDialog = [](QDialog& dialog) { return dialog.exec(); };
}

void LumOptionsPanel::BindHandlers()
{
    // Each Bind function connects one kind of control. They are independent of each other, so the
    // order does not matter.
    BindNumberFields();
    BindChoices();
    BindCheckBoxes();
    BindButtons();
}

// ---- The common frame --------------------------------------------------------------------

void LumOptionsPanel::Handle(bool qualityOnly, const std::function<void()>& store)
{
    // The guard breaks the loop in which a setter's change event refreshes the panel, the refresh
    // sets controls, and their signals land back here. While the guard is set, every handler
    // returns without storing. qualityOnly handlers store only while the quality rules apply.
    if (options_.PanelGuard())
        return;
    options_.SetPanelGuard(true);
    if (!qualityOnly || options_.QualityRulesApply())
        store();
    options_.SetPanelGuard(false);
}

void LumOptionsPanel::NumberChanged(QLineEdit* edit, OptionRange range, const std::function<void(int32_t)>& store)
{
    Handle(false, [&] {
        // Text that is no number, or one out of range, changes nothing; the
        // field keeps it until the next full refresh.
        const std::optional<int32_t> value = ParsePanelNumber(edit->text().toStdU16String(), range);
        if (value)
            store(*value);
    });
}

// ---- Number fields ---------------------------------------------------------------------------

void LumOptionsPanel::BindNumberFields()
{
    // One row per numeric field: the edit, its allowed range and the setter that stores a parsed
    // value.
    struct Field {
        QLineEdit* edit;
        OptionRange range;
        std::function<void(int32_t)> store;
    };
    using FO = FontFamily;
    const Field fields[] = {
        {Edit1, OptionRanges::Lps,
            [this](int32_t v) {
                // Only the two speed rows also fire the speed change after storing.
                options_.SetLps(v);
                options_.FireSpeedChange();
            }},
        {Edit2, OptionRanges::Cps,
            [this](int32_t v) {
                options_.SetCps(v);
                options_.FireSpeedChange();
            }},
        {Edit10, OptionRanges::SuperScrollThreshold, [this](int32_t v) { options_.SetSuperScrollThreshold(v); }},
        {Prop.margins, OptionRanges::Margins, [this](int32_t v) { options_.SetMargins(FO::Proportional, v); }},
        {Fix.margins, OptionRanges::Margins, [this](int32_t v) { options_.SetMargins(FO::FixedWidth, v); }},
        {Prop.lines, OptionRanges::LineInterval, [this](int32_t v) { options_.SetLineInterval(FO::Proportional, v); }},
        {Fix.lines, OptionRanges::LineInterval, [this](int32_t v) { options_.SetLineInterval(FO::FixedWidth, v); }},
        {Prop.kerning, OptionRanges::ProportionalKerning,
            [this](int32_t v) { options_.SetKerning(FO::Proportional, v); }},
        {Fix.kerning, OptionRanges::FixedKerning, [this](int32_t v) { options_.SetKerning(FO::FixedWidth, v); }},
        {Edit9, OptionRanges::ParagraphInterval, [this](int32_t v) { options_.SetParagraphInterval(v); }},
    };
    // The lambda copies the edit, the range and the setter because the fields array is local and
    // is gone once this function returns.
    for (const Field& f : fields)
        connect(f.edit, &QLineEdit::textChanged, this,
            [this, edit = f.edit, range = f.range, store = f.store] { NumberChanged(edit, range, store); });
}

// ---- Choices ---------------------------------------------------------------------------------

void LumOptionsPanel::BindChoices()
{
    // Shared by both speed radios. Storing the kind and firing the speed change happen together
    // under the guard.
    const auto speedKind = [this](bool constant) {
        Handle(false, [&] {
            options_.SetSpeedConstant(constant);
            options_.FireSpeedChange();
        });
    };
    // toggled fires for the button switched off as well as the one switched on. Reacting only to
    // "on" stores the kind once per switch.
    connect(RadioButtonConst, &QRadioButton::toggled, this, [speedKind](bool on) {
        if (on)
            speedKind(true);
    });
    connect(RadioButtonVar, &QRadioButton::toggled, this, [speedKind](bool on) {
        if (on)
            speedKind(false);
    });
    // Indices are clamped into the enum range before the cast, so an index of 5 becomes 2 and -1
    // becomes 0. The setters' results are discarded.
    connect(RadioGroupAuto, &TLumRadioGroup::ItemSelected, this,
        [this](int i) { Handle(true, [&] { (void)options_.SetAutomatical(AutoMotion(std::clamp(i, 0, 2))); }); });
    connect(RadioGroupScrollMode, &TLumRadioGroup::ItemSelected, this,
        [this](int i) { Handle(true, [&] { (void)options_.SetScrollMode(ScrollMode(std::clamp(i, 0, 2))); }); });
    connect(RadioGroupAntialiasing, &TLumRadioGroup::ItemSelected, this,
        [this](int i) { Handle(true, [&] { (void)options_.SetAntialiasing(Antialiasing(std::clamp(i, 0, 3))); }); });
    // A button's position in the list is the level it stores.
    for (size_t level = 0; level < AntiFlickerButtons.size(); ++level)
        connect(AntiFlickerButtons[level], &QRadioButton::toggled, this, [this, level](bool on) {
            if (on)
                Handle(false, [&] { options_.SetAntiFlicker(int32_t(level)); });
        });
    for (size_t level = 0; level < SuperScrollButtons.size(); ++level)
        connect(SuperScrollButtons[level], &QRadioButton::toggled, this, [this, level](bool on) {
            if (on)
                Handle(true, [&] { (void)options_.SetSuperScroll(int32_t(level)); });
        });
    connect(RadioGroupAlign, &TLumRadioGroup::ItemSelected, this,
        [this](int i) { Handle(false, [&] { options_.SetAlignment(Alignment(std::clamp(i, 0, 2))); }); });
    connect(RadioGroupTextFormating, &TLumRadioGroup::ItemSelected, this,
        [this](int i) { Handle(false, [&] { options_.SetTextFormatting(TextFormatting(std::clamp(i, 0, 2))); }); });
    // Item 0 stands for proportional and any other item for fixed width.
    connect(RadioGroupFontWidth, &TLumRadioGroup::ItemSelected, this,
        [this](int i) { Handle(false, [&] { options_.SetProportional(i == 0); }); });
    connect(RadioGroupTextMovement, &TLumRadioGroup::ItemSelected, this,
        [this](int i) { Handle(true, [&] { (void)options_.SetTextMovementScroll(i == 0); }); });
    // The search mode switches the quality priority itself. For that reason it is not gated by the
    // quality rules and needs the full refresh PriorityClick performs.
    connect(RadioGroupSearchMode, &TLumRadioGroup::ItemSelected, this, [this](int i) { PriorityClick(i); });
    // The cache list reacts to the user's choice only.
    connect(ComboBoxCacheSize, &QComboBox::activated, this, [this](int i) {
        // An index outside the known cache entries is stored as entry 0.
        Handle(true, [&] { (void)options_.SetCacheIndex(OptionRanges::CacheIndex.Contains(i) ? i : 0); });
    });
    // The language change does not go through Handle, so the guard does not apply to it.
    connect(ComboBoxLanguage, &QComboBox::activated, this, [this](int entry) { LanguageChange(entry); });
}

void LumOptionsPanel::PriorityClick(int item)
{
    // Handle cannot be used here. The priority must be stored even when the quality rules do not
    // apply, and the second release must happen after the guard is cleared.
    if (options_.PanelGuard())
        return;
    options_.SetPanelGuard(true);
    options_.SetPriorityQuality(item == 0);
    options_.SetPanelGuard(false);
    // The first release ran under the guard; this one refreshes the panel
    // fully and repaints both samples (their antialiasing may have changed).
    options_.RaiseFlags(ChangeFlag::All);
    options_.ReleaseEvents();
}

// ---- Check boxes -------------------------------------------------------------------------------

void LumOptionsPanel::BindCheckBoxes()
{
    // One row per check box: the box and the setter that stores its state.
    struct Box {
        QCheckBox* box;
        std::function<void(bool)> store;
    };
    const Box boxes[] = {
        {CheckBoxCrop, [this](bool on) { options_.SetCrop(on); }},
        {CheckBoxTeleprompter, [this](bool on) { options_.SetTeleprompter(on); }},
        {CheckBoxHideToolBar, [this](bool on) { options_.SetHideToolBar(on); }},
        {CheckBoxTextSelection, [this](bool on) { options_.SetTextSelection(on); }},
        {CheckBoxScrollInToolBar, [this](bool on) { options_.SetScrollTitle(on); }},
        {CheckBoxNegativeTime, [this](bool on) { options_.SetNegativeTime(on); }},
        {CheckBox1, [this](bool on) { options_.SetAllFontsAllowed(on); }},
    };
    // The setter is copied into the lambda because the boxes array is local.
    for (const Box& b : boxes)
        connect(b.box, &QCheckBox::toggled, this,
            [this, store = b.store](bool on) { Handle(false, [&] { store(on); }); });
}

// ---- Buttons -------------------------------------------------------------------------------------

void LumOptionsPanel::BindButtons()
{
    connect(Prop.fontButton, &QToolButton::clicked, this, [this] { FontButtonClick(FontFamily::Proportional); });
    connect(Fix.fontButton, &QToolButton::clicked, this, [this] { FontButtonClick(FontFamily::FixedWidth); });
    // A button's index is its role's value. ColourButtonClick indexes its array of current colours
    // by the same value, so the button order and that array must stay aligned.
    for (FontFamily family : {FontFamily::Proportional, FontFamily::FixedWidth})
        for (int role = 0; role < 4; ++role)
            connect(Controls(family).colourButtons[size_t(role)], &QToolButton::clicked, this,
                [this, family, role] { ColourButtonClick(family, ColourRole(role)); });
    connect(SpeedButtonClose, &QToolButton::clicked, this, [this] {
        // The close, about and help callbacks are optional. When one is unset, its button does
        // nothing.
        if (OnClose)
            OnClose();
    });
    connect(SpeedButtonAbout, &QPushButton::clicked, this, [this] {
        if (OnAbout)
            OnAbout();
    });
    connect(SpeedButtonHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    connect(CheckBoxAlarm, &QCheckBox::toggled, this, [this](bool on) {
        // The alarm is not an option: it goes straight to the alarm clock, without the guard.
        if (alarm_ != nullptr)
            alarm_->SetEnabled(on);
    });
    connect(DateTimePicker1, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (alarm_ != nullptr)
            alarm_->SetTime(time.hour(), time.minute());
    });
}

void LumOptionsPanel::FontButtonClick(FontFamily family)
{
    const FamilyFont preset = options_.MakeFamilyFont(family);
    // The fixed-width family's dialog lists only monospaced fonts unless that family allows all
    // fonts.
    const bool fixedOnly = family == FontFamily::FixedWidth && !options_.Family(family).allFontsAllowed;
    std::optional<FamilyFont> chosen = ChooseFont ? ChooseFont(preset, fixedOnly) : std::nullopt;
    if (!chosen)
        return;
    // The dialog can return any size, so it is clamped to the font-size range before storing.
    chosen->size = std::clamp(chosen->size, OptionRanges::FontSize.min, OptionRanges::FontSize.max);
    // For example, a chosen proportional size of 14 stores a paragraph interval of 14 / 3 = 4,
    // using integer division.
    options_.StoreFamilyFont(family, *chosen);
    // A new proportional size brings a paragraph interval to match.
    if (family == FontFamily::Proportional)
        options_.SetParagraphInterval(chosen->size / 3);
}

void LumOptionsPanel::ColourButtonClick(FontFamily family, ColourRole role)
{
    const FamilyOptions& f = options_.Family(family);
    // The order follows the role values Background, FontColour, Heading and FirstLetter, which the
    // colour buttons are indexed by.
    const Colour current[] = {f.background, f.fontColour, f.headingColour, f.firstLetterColour};
    const std::optional<Colour> chosen = ChooseColour ? ChooseColour(current[role]) : std::nullopt;
    if (!chosen)
        return;
    switch (role) {
    case Background:
        options_.SetBackground(family, *chosen);
        break;
    case FontColour:
        options_.SetFontColour(family, *chosen);
        break;
    case Heading:
        options_.SetHeadingColour(family, *chosen);
        break;
    case FirstLetter:
        options_.SetFirstLetterColour(family, *chosen);
        break;
    }
}

void LumOptionsPanel::LanguageChange(int entry)
{
    // The entry is selected first, so the callback already sees the new language.
    language_.SelectEntry(entry);
    if (OnSwitchLanguage)
        OnSwitchLanguage();
}
