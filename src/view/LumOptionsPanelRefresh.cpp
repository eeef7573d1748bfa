// Bringing the options panel in line with the options: the full refresh
// after a change made anywhere, the enabled states that follow the speed
// kind and the priority, and the painted colour and font buttons.
#include "view/LumOptionsPanel.h"

#include "layout/LumCacheSizes.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/LumAlarmClock.h"
#include "view/LumPanelPictures.h"
#include "view/LumReadingView.h"
#include "view/TLumCacheSizeBox.h"
#include "view/TLumClickLabel.h"
#include "view/TLumRadioGroup.h"
#include "view/TLumScroll.h"
#include "view/TLumUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>

void LumOptionsPanel::RefreshOptionsPanel()
{
    // The enabled states are always brought in line, even during a handler's own change.
    RefreshSpeedControls();
    EnableQualityControls();
    // A change from one of the panel's own handlers: the controls keep what
    // the user entered.
    if (options_.PanelGuard())
        return;
    // Writing the values emits the controls' signals. The guard makes those handlers return
    // instead of storing the values back.
    options_.SetPanelGuard(true);
    WriteNumbers();
    SelectChoices();
    SetCheckBoxes();
    CheckCacheIndex();
    options_.SetPanelGuard(false);
}

void LumOptionsPanel::RefreshSpeedControls()
{
    // The previous guard is restored rather than cleared, because this also runs inside a guarded
    // handler or refresh. Clearing it would let the radios' toggled signals store again.
    const bool previous = options_.PanelGuard();
    options_.SetPanelGuard(true);
    const bool constant = options_.SpeedConstant();
    for (QWidget* w :
        {static_cast<QWidget*>(LabelSpeedConst), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(UpDownConst)})
        w->setEnabled(constant);
    for (QWidget* w :
        {static_cast<QWidget*>(LabelSpeedVar), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(UpDownVar)})
        w->setEnabled(!constant);
    // Checking one radio of a group unchecks the other. Setting both keeps them consistent even if
    // the group is not exclusive.
    RadioButtonConst->setChecked(constant);
    RadioButtonVar->setChecked(!constant);
    options_.SetPanelGuard(previous);
}

void LumOptionsPanel::EnableQualityControls()
{
    // Every control whose handler is quality-only is greyed out unless quality has priority. The
    // crop box and its label are included too.
    const bool quality = options_.PriorityQuality();
    for (QWidget* w : {static_cast<QWidget*>(RadioGroupAuto), static_cast<QWidget*>(RadioGroupScrollMode),
             static_cast<QWidget*>(RadioGroupAntialiasing), static_cast<QWidget*>(RadioGroupTextMovement),
             static_cast<QWidget*>(ComboBoxCacheSize), static_cast<QWidget*>(CheckBoxCrop),
             static_cast<QWidget*>(LabelCrop)})
        w->setEnabled(quality);
}

void LumOptionsPanel::WriteNumbers()
{
    const OptionValues& v = options_.Stored();
    const FamilyOptions& p = v.Family(FontFamily::Proportional);
    const FamilyOptions& f = v.Family(FontFamily::FixedWidth);
    // The paragraph interval is read from the proportional family only.
    const std::pair<QLineEdit*, int32_t> numbers[] = {
        {Edit1, v.lps},
        {Edit2, v.cps},
        {Edit10, v.superScrollThreshold},
        {Prop.lines, p.lineInterval},
        {Fix.lines, f.lineInterval},
        {Prop.kerning, p.kerning},
        {Fix.kerning, f.kerning},
        {Prop.margins, p.margins},
        {Fix.margins, f.margins},
        {Edit9, p.paragraphInterval},
    };
    for (const auto& [edit, value] : numbers)
        edit->setText(QString::number(value));
}

void LumOptionsPanel::SelectChoices()
{
    RadioGroupSearchMode->SetItemIndex(options_.PriorityQuality() ? 0 : 1);
    // The Effective values are what is actually in force and can differ from the stored ones.
    RadioGroupAntialiasing->SetItemIndex(int(options_.EffectiveAntialiasing()));
    RadioGroupTextFormating->SetItemIndex(int(options_.Formatting()));
    const int antiFlicker = options_.EffectiveAntiFlicker();
    // A level without a button leaves the anti-flicker buttons as they were.
    if (antiFlicker >= 0 && antiFlicker < int(AntiFlickerButtons.size()))
        AntiFlickerButtons[size_t(antiFlicker)]->setChecked(true);
    const int superScroll = options_.EffectiveSuperScroll();
    if (superScroll >= 0 && superScroll < int(SuperScrollButtons.size()))
        SuperScrollButtons[size_t(superScroll)]->setChecked(true);
    RadioGroupFontWidth->SetItemIndex(options_.Proportional() ? 0 : 1);
    RadioGroupScrollMode->SetItemIndex(int(options_.EffectiveScrollMode()));
    RadioGroupAuto->SetItemIndex(int(options_.EffectiveAutomatical()));
    RadioGroupAlign->SetItemIndex(int(options_.Align()));
    RadioGroupTextMovement->SetItemIndex(options_.EffectiveTextMovementScroll() ? 0 : 1);
}

void LumOptionsPanel::SetCheckBoxes()
{
    CheckBoxTeleprompter->setChecked(options_.Teleprompter());
    CheckBoxHideToolBar->setChecked(options_.HideToolBar());
    CheckBoxTextSelection->setChecked(options_.TextSelection());
    CheckBoxScrollInToolBar->setChecked(options_.ScrollTitle());
    CheckBoxNegativeTime->setChecked(options_.NegativeTime());
    CheckBox1->setChecked(options_.Family(FontFamily::FixedWidth).allFontsAllowed);
    // The teleprompter box and its label are re-enabled on every refresh.
    CheckBoxTeleprompter->setEnabled(true);
    LabelTeleprompter->setEnabled(true);
    CheckBoxCrop->setChecked(options_.EffectiveCrop());
}

void LumOptionsPanel::CheckCacheIndex()
{
    // A stored index no entry stands for (from an edited or foreign
    // configuration) is put back to the first entry.
    if (options_.QualityRulesApply()
        && !OptionRanges::CacheIndex.Contains(options_.StoredValue(QualityOption::CachePages)))
        (void)options_.SetCacheIndex(0);
    const int index = options_.EffectiveCacheIndex();
    ComboBoxCacheSize->setCurrentIndex(OptionRanges::CacheIndex.Contains(index) ? index : 0);
}

// ---- Level buttons -----------------------------------------------------------------------------

void LumOptionsPanel::UpdateLevelButtons()
{
    if (reading_ == nullptr)
        return;
    // "Disabled" of "Super Scroll" needs the video-surface presentation;
    // every other button follows the surfaces and the antialiasing.
    SuperScrollButtons[0]->setEnabled(reading_->DirectXRunning());
    for (size_t level = 1; level < SuperScrollButtons.size(); ++level)
        SuperScrollButtons[level]->setEnabled(reading_->SuperScrollLevelEnabled(int(level)));
    for (size_t level = 0; level < AntiFlickerButtons.size(); ++level)
        AntiFlickerButtons[level]->setEnabled(reading_->AntiFlickerLevelEnabled(int(level)));
}

// ---- Painted buttons ---------------------------------------------------------------------------

void LumOptionsPanel::RepaintAppearance(FontFamily family)
{
    // A hidden panel only marks the family. showEvent paints whatever is pending, so a hidden
    // panel is not painted repeatedly.
    pending_[size_t(family)] = true;
    if (!isHidden())
        PaintAppearance(family);
}

void LumOptionsPanel::PaintAppearance(FontFamily family)
{
    using namespace LumPanelPictures;
    // The flag is cleared first, so showEvent does not paint this family again.
    pending_[size_t(family)] = false;
    FamilyControls& c = Controls(family);
    const FamilyOptions& f = options_.Family(family);
    const qreal ratio = devicePixelRatioF();
    // Sizes are in device pixels. For example, at a ratio of 1.5, a width of 40 becomes 60, and
    // lround rounds half-way values away from zero.
    const int swatchWidth = int(std::lround(kSwatchWidth * ratio));
    const int swatchHeight = int(std::lround(kSwatchHeight * ratio));
    QFont captionFont = font();
    // The caption is two logical pixels shorter than the swatch, but never less than one pixel.
    captionFont.setPixelSize(std::max(1, int(std::lround((kSwatchHeight - 2) * ratio))));
    const Colour colours[] = {f.background, f.fontColour, f.headingColour, f.firstLetterColour};
    static constexpr const char* kCaptionKeys[] = {"Color_0", "Color_1", "Color_2", "Color_3"};
    for (int role = 0; role < 4; ++role) {
        const LumBitmap24 swatch = PaintColorSwatch(colours[role], Text(kCaptionKeys[role]), captionFont, swatchWidth,
            swatchHeight);
        c.colourButtons[size_t(role)]->setIcon(QIcon(ButtonPixmap(swatch, ratio)));
    }
    const LumBitmap24 sample = PaintFontSample(StyleOf(options_, family, ratio), int(std::lround(kSampleWidth * ratio)),
        int(std::lround(kSampleHeight * ratio)));
    c.fontButton->setIcon(QIcon(ButtonPixmap(sample, ratio)));
}

// ---- The cache list and the alarm -----------------------------------------------------------------

void LumOptionsPanel::SurfaceResized()
{
    if (reading_ == nullptr)
        return;
    // The cache list is told the surface's size in device pixels.
    const QSize size = reading_->Surface().DeviceSize();
    ComboBoxCacheSize->SetSurfaceSize(size.width(), size.height());
}

void LumOptionsPanel::showEvent(QShowEvent* event)
{
    // The alarm unticks itself when it rings (the panel is closed then).
    if (alarm_ != nullptr) {
        // Blocking both controls keeps the synchronisation from writing back to the alarm through
        // the toggled and timeChanged handlers.
        const QSignalBlocker blockCheck(CheckBoxAlarm);
        const QSignalBlocker blockTime(DateTimePicker1);
        CheckBoxAlarm->setChecked(alarm_->Enabled());
        DateTimePicker1->setTime(QTime(alarm_->Hour(), alarm_->Minute()));
    }
    // Families changed while the panel was hidden are painted now, before the base class shows the
    // panel.
    for (FontFamily family : {FontFamily::Proportional, FontFamily::FixedWidth})
        if (pending_[size_t(family)])
            PaintAppearance(family);
    QFrame::showEvent(event);
}
