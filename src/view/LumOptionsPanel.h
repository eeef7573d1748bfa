#pragma once
// The options panel (PanelOptions) at the bottom of the main window: every
// reading option one control each, the profile row, the language list, the
// alarm clock, the shortcut dialog's button, the about and help buttons and
// the close button.
//
// Each option control's handler checks the entered value, stores it through
// the setters of LumOptions and lets the change events carry it out. The
// main window's OnChange handler calls RefreshOptionsPanel, which brings the
// controls back in line with the options; while a handler of the panel runs
// (PanelGuard), only the enabled states follow, so the controls keep what
// the user entered. The appearance events repaint the family's colour
// buttons and font sample.
//
// Design coordinates (618 x 359) are in device-independent pixels: Qt
// scales them for the screen's pixel ratio, and the painted buttons are
// drawn at the device resolution.
#include "settings/LumOptions.h"
#include "settings/OptionRanges.h"

#include <QFrame>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

class LumConfiguration;
class LumInterfaceLanguage;
class LumAlarmClock;
class LumReadingView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;
class TAA_Profile;
class TAA_ShortCuts;
class TLumCacheSizeBox;
class TLumClickLabel;
class TLumRadioGroup;
class TLumUpDown;

class LumOptionsPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 618;
    static constexpr int kHeight = 359;

    LumOptionsPanel(LumOptions& options, LumInterfaceLanguage& language, QWidget* parent = nullptr);
    ~LumOptionsPanel() override;

    // The rest of the window the panel works with, once it exists.
    void Attach(LumConfiguration& configuration, LumReadingView& reading, LumAlarmClock& alarm);

    // ---- Called by the main window ----
    // The panel part of the OnChange handler.
    void RefreshOptionsPanel();
    // The appearance events: the family's four swatches and its sample.
    // While the panel is closed the painting waits for its next opening,
    // so a start-up or a profile does not pay for pictures nobody sees.
    void RepaintAppearance(FontFamily family);
    bool AppearancePending(FontFamily family) const { return pending_[size_t(family)]; }
    // After the view options were applied: which "Super Scroll" and "Anti
    // Flicker" buttons can be chosen.
    void UpdateLevelButtons();
    // The profile drop-down: "Reset All Settings to Defaults", then the
    // profiles by name; selects the last item named exactly `name`.
    void FillProfileList(std::string_view name);
    // The texts of the active language.
    void ApplyTexts();
    // The reading surface changed size: the cache list's estimates follow.
    void SurfaceResized();

    // ---- Hooks ----
    std::function<void()> OnClose;
    std::function<void()> OnAbout;
    std::function<void()> OnHelp;
    // The language list's change, after its entry was selected.
    std::function<void()> OnSwitchLanguage;
    // The dialogs, replaceable so tests need no modal loop. Each returns
    // nothing when the user cancels.
    std::function<std::optional<FamilyFont>(const FamilyFont& preset, bool fixedPitchOnly)> ChooseFont;
    std::function<std::optional<Colour>(Colour preset)> ChooseColour;
    std::function<bool(const QString& question)> AskYesNo;
    // Shows a dialog modally and returns its result.
    std::function<int(QDialog& dialog)> RunDialog;

    TAA_Profile& ProfileDialog() { return *profileDialog_; }
    TAA_ShortCuts& ShortcutDialog() { return *shortcutDialog_; }

    // ---- Controls, by their design names ----
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButtonConst = nullptr;
    QLabel* LabelSpeedConst = nullptr;
    QLineEdit* Edit1 = nullptr;
    TLumUpDown* UpDownConst = nullptr;
    QRadioButton* RadioButtonVar = nullptr;
    QLabel* LabelSpeedVar = nullptr;
    QLineEdit* Edit2 = nullptr;
    TLumUpDown* UpDownVar = nullptr;
    QLabel* LabelS_0 = nullptr;
    QLabel* LabelS_1 = nullptr;
    QLineEdit* Edit10 = nullptr;
    TLumUpDown* UpDown8 = nullptr;
    TLumRadioGroup* RadioGroupAuto = nullptr;
    TLumRadioGroup* RadioGroupScrollMode = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    std::array<QRadioButton*, 5> AntiFlickerButtons{};  // RadioButton5 .. RadioButton9
    TLumRadioGroup* RadioGroupAntialiasing = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    std::array<QRadioButton*, 4> SuperScrollButtons{};  // RadioButton1 .. RadioButton4
    TLumRadioGroup* RadioGroupAlign = nullptr;

    // One font family's group ("Proportional Font", "Fixed Width Font").
    struct FamilyControls {
        QGroupBox* group = nullptr;
        QToolButton* fontButton = nullptr;  // SpeedButtonProp / SpeedButtonFix
        QLabel* kerningLabel = nullptr;
        QLineEdit* kerning = nullptr;  // Edit7 / Edit8
        TLumUpDown* kerningUpDown = nullptr;
        QLabel* linesLabel = nullptr;
        QLineEdit* lines = nullptr;  // Edit4 / Edit6
        TLumUpDown* linesUpDown = nullptr;
        QLabel* marginsLabel = nullptr;
        QLineEdit* margins = nullptr;  // Edit3 / Edit5
        TLumUpDown* marginsUpDown = nullptr;
        // Background, font ("Text"), heading, first letter.
        std::array<QToolButton*, 4> colourButtons{};
    };
    FamilyControls Prop;
    FamilyControls Fix;
    QLabel* LabelParag = nullptr;
    QLineEdit* Edit9 = nullptr;
    TLumUpDown* UpDown7 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* LabelAnyFonts = nullptr;

    QLabel* Label7 = nullptr;
    QComboBox* ComboBoxLanguage = nullptr;
    TLumRadioGroup* RadioGroupTextFormating = nullptr;
    TLumRadioGroup* RadioGroupFontWidth = nullptr;
    TLumRadioGroup* RadioGroupTextMovement = nullptr;
    TLumRadioGroup* RadioGroupSearchMode = nullptr;
    QCheckBox* CheckBoxCrop = nullptr;
    QCheckBox* CheckBoxTeleprompter = nullptr;
    QCheckBox* CheckBoxHideToolBar = nullptr;
    QCheckBox* CheckBoxTextSelection = nullptr;
    QCheckBox* CheckBoxScrollInToolBar = nullptr;
    QCheckBox* CheckBoxNegativeTime = nullptr;
    TLumClickLabel* LabelCrop = nullptr;
    TLumClickLabel* LabelTeleprompter = nullptr;
    TLumClickLabel* LabelHideToolBar = nullptr;
    TLumClickLabel* LabelTextSelection = nullptr;
    TLumClickLabel* LabelScrollInToolBar = nullptr;
    TLumClickLabel* LabelNegativeTime = nullptr;
    QPushButton* SpeedButtonShortCuts = nullptr;

    QLabel* Label25 = nullptr;
    QComboBox* ComboBoxProfile = nullptr;
    QToolButton* SpeedButtonProfileAdd = nullptr;
    QToolButton* SpeedButtonProfileDel = nullptr;
    QToolButton* SpeedButtonProfileDelAll = nullptr;
    QToolButton* SpeedButtonProfileEdit = nullptr;
    QPushButton* SpeedButtonAbout = nullptr;
    QPushButton* SpeedButtonHelp = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBoxAlarm = nullptr;
    QTimeEdit* DateTimePicker1 = nullptr;
    QLabel* Label5 = nullptr;
    TLumCacheSizeBox* ComboBoxCacheSize = nullptr;
    QToolButton* SpeedButtonClose = nullptr;

    // The colour button order of FamilyControls::colourButtons.
    enum ColourRole : int { Background = 0, FontColour = 1, Heading = 2, FirstLetter = 3 };

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Construction (LumOptionsPanel.cpp).
    void BuildSpeedGroup();
    void BuildMotionGroups();
    void BuildFamilyGroup(FamilyControls& c, FontFamily family, int top);
    void BuildRightColumn();
    void BuildBottomRow();
    QLineEdit* NumberField(QWidget* parent, const char* name, QRect place, OptionRange range, TLumUpDown** upDown,
        const char* upDownName, std::function<int32_t()> current);
    QCheckBox* OptionCheckBox(const char* name, const char* labelName, int top, TLumClickLabel** label);
    void ApplyItemTexts();
    void FitCaptions();
    QString Text(const char* key) const;
    void DefaultDialogs();

    // Option handlers (LumOptionsPanelHandlers.cpp).
    void BindHandlers();
    void BindNumberFields();
    void BindChoices();
    void BindCheckBoxes();
    void BindButtons();
    // The common frame of an option handler: nothing while PanelGuard is
    // set; a quality-only handler stores nothing under Speed without raw
    // access; `store` returns at once for a value out of range.
    void Handle(bool qualityOnly, const std::function<void()>& store);
    void NumberChanged(QLineEdit* edit, OptionRange range, const std::function<void(int32_t)>& store);
    void PriorityClick(int item);
    void FontButtonClick(FontFamily family);
    void ColourButtonClick(FontFamily family, ColourRole role);
    void LanguageChange(int entry);

    // Refreshing (LumOptionsPanelRefresh.cpp).
    void RefreshSpeedControls();
    void EnableQualityControls();
    void WriteNumbers();
    void SelectChoices();
    void SetCheckBoxes();
    void CheckCacheIndex();
    FamilyControls& Controls(FontFamily family) { return family == FontFamily::Proportional ? Prop : Fix; }
    void PaintAppearance(FontFamily family);

    // The profile row (LumOptionsPanelProfiles.cpp).
    void ProfileSelected(int item);
    void AddProfileClick();
    void ModifyProfileClick();
    void DeleteProfileClick();
    void DeleteAllProfilesClick();
    void ShortcutsClick();
    void AttachDialogs();
    // The profile number behind the selected item, or nothing for item 0
    // and no selection.
    std::optional<uint32_t> SelectedProfile();

    LumOptions& options_;
    LumInterfaceLanguage& language_;
    LumConfiguration* configuration_ = nullptr;
    LumReadingView* reading_ = nullptr;
    LumAlarmClock* alarm_ = nullptr;
    TAA_Profile* profileDialog_ = nullptr;
    TAA_ShortCuts* shortcutDialog_ = nullptr;
    std::array<bool, 2> pending_{true, true};
};
