/*
 * Builds every control of the options panel at fixed design coordinates and names each one after
 * its design name. It captions them with texts from the TAA_Main section of the active language.
 * Object names double as text keys: ApplyTexts looks captions, titles, items and hints up under a
 * control's name or the name with a suffix. FitCaptions then fits each caption to its room. The
 * constructor runs the Build steps before ApplyTexts, since the texts are read by the names the
 * Build steps set. A language change event runs ApplyTexts again.
 */
#include "view/LumOptionsPanel.h"

#include "settings/LumInterfaceLanguage.h"
#include "settings/LumItemList.h"
#include "view/LumFitText.h"
#include "view/TLumCacheSizeBox.h"
#include "view/TLumClickLabel.h"
#include "view/TLumRadioGroup.h"
#include "view/TLumUpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// The panel's texts are set in a small pixel font, as the design's
// coordinates expect; the multi-line captions of the font groups are one
// pixel smaller so three lines fit beside a number field.
constexpr int kPanelFontPixels = 11;
constexpr int kStackedLabelPixels = 9;

// Room a check box or radio button's indicator takes from its caption, and
// the frame a group box's title keeps clear of.
constexpr int kIndicatorRoom = 22;
constexpr int kTitleRoom = 12;
// Room a push button's frame takes from its caption when it is fitted.
constexpr int kButtonRoom = 8;

// Number fields and their arrows.
constexpr int kFieldWidth = 32;
// The edit takes kFieldWidth and its arrows follow at once, so a field with arrows is 32 + 14 = 46
// pixels wide.
constexpr int kFieldHeight = 20;
constexpr int kUpDownWidth = 14;

// The rows of the radio buttons inside "Anti Flicker" and "Super Scroll".
constexpr int kLevelTop = 14;
// Button i sits at kLevelTop + i * kLevelRow; the fifth Anti Flicker button (i = 4) sits at 14 +
// 64 = 78.
constexpr int kLevelRow = 16;

// Text of disabled controls.
const QColor kDisabledText(0x80, 0x80, 0x80);

// The side of the close button's cross picture.
constexpr int kClosePicture = 8;

// Draws the cross as two antialiased diagonals inset by one pixel, on a transparent pixmap with
// ratio times as many pixels per side. At ratio 2 the pixmap is 16 by 16 device pixels yet keeps
// the 8-pixel logical size.
QPixmap ClosePicture(qreal ratio)
{
    QPixmap pixmap(QSize(kClosePicture, kClosePicture) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.4));
    painter.drawLine(QPointF(1, 1), QPointF(kClosePicture - 1, kClosePicture - 1));
    painter.drawLine(QPointF(kClosePicture - 1, 1), QPointF(1, kClosePicture - 1));
    return pixmap;
}

// Sets the object name that ApplyTexts later uses as a text key, and returns the widget so that
// creating and naming fit in one expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

LumOptionsPanel::LumOptionsPanel(LumOptions& options, LumInterfaceLanguage& language, QWidget* parent)
    : QFrame(parent),
      options_(options),
      language_(language)
{
    setObjectName(QStringLiteral("PanelOptions"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    // A disabled control must look it (Priority "Speed" greys the
    // quality-only ones): its text goes grey whatever the desktop's colours.
    QPalette pal = QApplication::palette();
    // Only the Disabled group is changed; the active and inactive colours stay those of the
    // application palette.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, kDisabledText);
    setPalette(pal);
    // Set on the panel, this palette and pixel font reach every child that is not given its own.
    QFont panelFont = font();
    panelFont.setPixelSize(kPanelFontPixels);
    setFont(panelFont);
    BuildSpeedGroup();
    BuildMotionGroups();
    BuildFamilyGroup(Prop, FontFamily::Proportional, 0);
    // Both groups are 159 pixels high, so the fixed-width group's top of 159 places it directly
    // below the proportional one.
    BuildFamilyGroup(Fix, FontFamily::FixedWidth, 159);
    BuildRightColumn();
    BuildBottomRow();
    DefaultDialogs();
    BindHandlers();
    // ApplyTexts comes last because it reads the object names of the controls the Build steps
    // created.
    ApplyTexts();
}

LumOptionsPanel::~LumOptionsPanel() = default;

// Until Attach runs, configuration_, reading_ and alarm_ are null.
void LumOptionsPanel::Attach(LumConfiguration& configuration, LumReadingView& reading, LumAlarmClock& alarm)
{
    configuration_ = &configuration;
    reading_ = &reading;
    alarm_ = &alarm;
    AttachDialogs();
    // Brings the cache list's estimates in line with the surface at once.
    SurfaceResized();
}

QString LumOptionsPanel::Text(const char* key) const
{
    // Every caption comes from the TAA_Main section, keyed by a control's name or by that name
    // with a suffix.
    return QString::fromStdU16String(language_.LookupText("TAA_Main", key));
}

// Only place's position is used; the edit gets the fixed field size, and its up-down sits to its
// right with the same height. The up-down is returned through upDown, and CurrentValue becomes the
// callback that reads the option's current value.
QLineEdit* LumOptionsPanel::NumberField(QWidget* parent, const char* name, QRect place, OptionRange range,
    TLumUpDown** upDown, const char* upDownName, std::function<int32_t()> current)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(place.x(), place.y(), kFieldWidth, kFieldHeight);
    *upDown = Named(new TLumUpDown(edit, range, parent), upDownName);
    (*upDown)->setGeometry(place.x() + kFieldWidth, place.y(), kUpDownWidth, kFieldHeight);
    (*upDown)->CurrentValue = std::move(current);
    return edit;
}

void LumOptionsPanel::BuildSpeedGroup()
{
    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    GroupBox1->setGeometry(5, 0, 269, 91);
    RadioButtonConst = Named(new QRadioButton(GroupBox1), "RadioButtonConst");
    RadioButtonConst->setGeometry(8, 16, 82, 18);
    LabelSpeedConst = Named(new QLabel(GroupBox1), "LabelSpeedConst");
    LabelSpeedConst->setGeometry(92, 16, 120, 18);
    Edit1 = NumberField(GroupBox1, "Edit1", QRect(214, 15, 0, 0), OptionRanges::Lps, &UpDownConst, "UpDownConst",
        [this] { return options_.Lps(); });
    RadioButtonVar = Named(new QRadioButton(GroupBox1), "RadioButtonVar");
    RadioButtonVar->setGeometry(8, 39, 82, 18);
    LabelSpeedVar = Named(new QLabel(GroupBox1), "LabelSpeedVar");
    LabelSpeedVar->setGeometry(92, 39, 120, 18);
    Edit2 = NumberField(GroupBox1, "Edit2", QRect(214, 38, 0, 0), OptionRanges::Cps, &UpDownVar, "UpDownVar",
        [this] { return options_.Cps(); });
    LabelS_0 = Named(new QLabel(GroupBox1), "LabelS_0");
    LabelS_0->setGeometry(10, 61, 200, 13);
    LabelS_1 = Named(new QLabel(GroupBox1), "LabelS_1");
    LabelS_1->setGeometry(10, 74, 200, 13);
    // Edit10 at 64 sits beside both caption lines, LabelS_0 at 61 and LabelS_1 at 74.
    Edit10 = NumberField(GroupBox1, "Edit10", QRect(214, 64, 0, 0), OptionRanges::SuperScrollThreshold, &UpDown8,
        "UpDown8", [this] { return options_.SuperScrollThreshold(); });
}

void LumOptionsPanel::BuildMotionGroups()
{
    RadioGroupAuto = Named(new TLumRadioGroup(3, this), "RadioGroupAuto");
    RadioGroupAuto->setGeometry(5, 91, 132, 60);
    RadioGroupScrollMode = Named(new TLumRadioGroup(3, this), "RadioGroupScrollMode");
    RadioGroupScrollMode->setGeometry(5, 151, 132, 60);
    GroupBox5 = Named(new QGroupBox(this), "GroupBox5");
    GroupBox5->setGeometry(5, 211, 132, 96);
    for (size_t i = 0; i < AntiFlickerButtons.size(); ++i) {
        // The name is built from the index because it is the button's text key; i = 0 gives
        // RadioButton5.
        const std::string name = "RadioButton" + std::to_string(5 + i);
        AntiFlickerButtons[i] = Named(new QRadioButton(GroupBox5), name.c_str());
        AntiFlickerButtons[i]->setGeometry(8, kLevelTop + int(i) * kLevelRow, 118, kLevelRow);
        // Which levels can be chosen is decided once the view is up.
        AntiFlickerButtons[i]->setEnabled(false);
    }
    RadioGroupAntialiasing = Named(new TLumRadioGroup(4, this), "RadioGroupAntialiasing");
    RadioGroupAntialiasing->setGeometry(142, 91, 132, 76);
    GroupBox4 = Named(new QGroupBox(this), "GroupBox4");
    GroupBox4->setGeometry(142, 167, 132, 80);
    for (size_t i = 0; i < SuperScrollButtons.size(); ++i) {
        const std::string name = "RadioButton" + std::to_string(1 + i);
        SuperScrollButtons[i] = Named(new QRadioButton(GroupBox4), name.c_str());
        SuperScrollButtons[i]->setGeometry(8, kLevelTop + int(i) * kLevelRow, 118, kLevelRow);
        // Like the Anti Flicker buttons, these stay disabled until it is known which levels can be
        // chosen.
        SuperScrollButtons[i]->setEnabled(false);
    }
    RadioGroupAlign = Named(new TLumRadioGroup(3, this), "RadioGroupAlign");
    RadioGroupAlign->setGeometry(142, 247, 132, 60);
}

void LumOptionsPanel::BuildFamilyGroup(FamilyControls& c, FontFamily family, int top)
{
    const bool prop = family == FontFamily::Proportional;
    // Makes a caption in the smaller stacked font and marks it with the "stacked" property, which
    // FitCaptions reads to cap it at kStackedLabelPixels.
    const auto stacked = [&](const char* name, QRect place) {
        auto* label = Named(new QLabel(c.group), name);
        label->setProperty("stacked", true);
        QFont small = label->font();
        small.setPixelSize(kStackedLabelPixels);
        label->setFont(small);
        label->setGeometry(place);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    // Builds an up-down's value callback for one FamilyOptions field through a member pointer. It
    // reads options_ afresh on each call, so later changes are seen.
    const auto current = [this, family](int32_t FamilyOptions::*field) {
        return [this, family, field] { return options_.Family(family).*field; };
    };
    c.group = Named(new QGroupBox(this), prop ? "GroupBox2" : "GroupBox3");
    // Both family groups are 219 by 159 at x 279; only their tops differ.
    c.group->setGeometry(279, top, 219, 159);
    c.fontButton = Named(new QToolButton(c.group), prop ? "SpeedButtonProp" : "SpeedButtonFix");
    c.fontButton->setGeometry(6, 14, 101, 63);
    // The icon is 4 pixels narrower and 6 pixels lower than the button, which leaves room for its
    // frame; the colour buttons below keep the same margins.
    c.fontButton->setIconSize(QSize(97, 57));
    c.kerningLabel = stacked(prop ? "LabelKerningProp" : "LabelKerningFix", QRect(6, 81, 56, 20));
    c.kerning = NumberField(c.group, prop ? "Edit7" : "Edit8", QRect(62, 81, 0, 0),
        prop ? OptionRanges::ProportionalKerning : OptionRanges::FixedKerning, &c.kerningUpDown,
        prop ? "UpDown5" : "UpDown6", current(&FamilyOptions::kerning));
    c.linesLabel = stacked(prop ? "LabelLinesProp" : "LabelLinesFix", QRect(112, 13, 56, 34));
    c.lines = NumberField(c.group, prop ? "Edit4" : "Edit6", QRect(168, 20, 0, 0), OptionRanges::LineInterval,
        &c.linesUpDown, prop ? "UpDown2" : "UpDown4", current(&FamilyOptions::lineInterval));
    c.marginsLabel = stacked(prop ? "LabelMarginsProp" : "LabelMarginsFix", QRect(112, 49, 56, 24));
    c.margins = NumberField(c.group, prop ? "Edit3" : "Edit5", QRect(168, 51, 0, 0), OptionRanges::Margins,
        &c.marginsUpDown, prop ? "UpDown1" : "UpDown3", current(&FamilyOptions::margins));
    // Only the proportional group gets the paragraph interval field. The fixed-width group has
    // CheckBox1 and LabelAnyFonts in that place instead.
    if (prop) {
        LabelParag = stacked("LabelParagProp", QRect(112, 76, 56, 34));
        Edit9 = NumberField(c.group, "Edit9", QRect(168, 83, 0, 0), OptionRanges::ParagraphInterval, &UpDown7,
            "UpDown7", [this] { return options_.Family(FontFamily::Proportional).paragraphInterval; });
    } else {
        CheckBox1 = Named(new QCheckBox(c.group), "CheckBox1");
        CheckBox1->setGeometry(112, 87, 16, 16);
        LabelAnyFonts = stacked("LabelAnyFonts", QRect(130, 80, 86, 26));
    }
    // Row 0 holds the proportional group's names and row 1 the fixed group's, each in ColourRole
    // order, so colourButtons[Heading] is the ...FontColorHeader button.
    static constexpr const char* kColourNames[2][4] = {{"SpeedButtonPropBackColor", "SpeedButtonPropFontColor",
                                                           "SpeedButtonPropFontColorHeader",
                                                           "SpeedButtonPropFontColorFirstLetter"},
        {"SpeedButtonFixBackColor", "SpeedButtonFixFontColor", "SpeedButtonFixFontColorHeader",
            "SpeedButtonFixFontColorFirstLetter"}};
    // Background and text colour on the upper row, first letter and heading
    // on the lower one.
    const QPoint places[4] = {{6, 114}, {112, 114}, {112, 134}, {6, 134}};
    for (int i = 0; i < 4; ++i) {
        c.colourButtons[size_t(i)] = Named(new QToolButton(c.group), kColourNames[prop ? 0 : 1][i]);
        c.colourButtons[size_t(i)]->setGeometry(places[i].x(), places[i].y(), 101, 19);
        c.colourButtons[size_t(i)]->setIconSize(QSize(97, 13));
    }
}

// Pairs a bare 16-pixel check box at x 502 with a TLumClickLabel starting at 519, made its buddy
// and returned through label.
QCheckBox* LumOptionsPanel::OptionCheckBox(const char* name, const char* labelName, int top, TLumClickLabel** label)
{
    auto* box = Named(new QCheckBox(this), name);
    box->setGeometry(502, top, 16, 16);
    *label = Named(new TLumClickLabel(this), labelName);
    (*label)->setGeometry(519, top, 95, 16);
    (*label)->SetBuddyButton(box);
    return box;
}

void LumOptionsPanel::BuildRightColumn()
{
    Label7 = Named(new QLabel(this), "Label7");
    Label7->setGeometry(503, 2, 110, 14);
    ComboBoxLanguage = Named(new QComboBox(this), "ComboBoxLanguage");
    ComboBoxLanguage->setGeometry(503, 16, 110, 21);
    // The entries are added in list order, so a combo index equals an entry number; ApplyTexts
    // relies on this when it selects language_.SelectedEntry().
    for (int entry = 0; entry < LumInterfaceLanguage::kListEntryCount; ++entry)
        ComboBoxLanguage->addItem(
            QString::fromStdU16String(std::u16string(LumInterfaceLanguage::ListEntryText(entry))));
    RadioGroupTextFormating = Named(new TLumRadioGroup(3, this), "RadioGroupTextFormating");
    RadioGroupTextFormating->setGeometry(502, 39, 110, 57);
    RadioGroupFontWidth = Named(new TLumRadioGroup(2, this), "RadioGroupFontWidth");
    RadioGroupFontWidth->setGeometry(503, 96, 110, 44);
    RadioGroupTextMovement = Named(new TLumRadioGroup(2, this), "RadioGroupTextMovement");
    RadioGroupTextMovement->setGeometry(503, 140, 110, 44);
    RadioGroupSearchMode = Named(new TLumRadioGroup(2, this), "RadioGroupSearchMode");
    RadioGroupSearchMode->setGeometry(503, 184, 110, 44);
    // The check box rows are 17 pixels apart, from 230 down to 315.
    CheckBoxCrop = OptionCheckBox("CheckBoxCrop", "LabelCrop", 230, &LabelCrop);
    CheckBoxTeleprompter = OptionCheckBox("CheckBoxTeleprompter", "LabelTeleprompter", 247, &LabelTeleprompter);
    CheckBoxHideToolBar = OptionCheckBox("CheckBoxHideToolBar", "LabelHideToolBar", 264, &LabelHideToolBar);
    CheckBoxTextSelection = OptionCheckBox("CheckBoxTextSelection", "LabelTextSelection", 281, &LabelTextSelection);
    CheckBoxScrollInToolBar = OptionCheckBox("CheckBoxScrollInToolBar", "LabelScrollInToolBar", 298,
        &LabelScrollInToolBar);
    CheckBoxNegativeTime = OptionCheckBox("CheckBoxNegativeTime", "LabelNegativeTime", 315, &LabelNegativeTime);
    SpeedButtonShortCuts = Named(new QPushButton(this), "SpeedButtonShortCuts");
    SpeedButtonShortCuts->setGeometry(503, 335, 110, 19);
    SpeedButtonClose = Named(new QToolButton(this), "SpeedButtonClose");
    // At x 605 with width 12, the close button ends at 617, inside the panel's 618-pixel width.
    SpeedButtonClose->setGeometry(605, 1, 12, 12);
    // The cross is drawn at the panel's pixel ratio as it is when the panel is built.
    SpeedButtonClose->setIcon(QIcon(ClosePicture(devicePixelRatioF())));
    SpeedButtonClose->setIconSize(QSize(kClosePicture, kClosePicture));
    SpeedButtonClose->setAutoRaise(true);
}

void LumOptionsPanel::BuildBottomRow()
{
    Label25 = Named(new QLabel(this), "Label25");
    Label25->setGeometry(6, 318, 120, 14);
    ComboBoxProfile = Named(new QComboBox(this), "ComboBoxProfile");
    ComboBoxProfile->setGeometry(5, 334, 132, 20);
    const char* names[] = {"SpeedButtonProfileAdd", "SpeedButtonProfileDel", "SpeedButtonProfileEdit",
        "SpeedButtonProfileDelAll"};
    const char* glyphs[] = {"+", "\u2212", "\u270E", "\u2715"};
    QToolButton** buttons[] = {&SpeedButtonProfileAdd, &SpeedButtonProfileDel, &SpeedButtonProfileEdit,
        &SpeedButtonProfileDelAll};
    // Four 19-pixel buttons at 20-pixel steps from x 138, the last ending at 217.
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = Named(new QToolButton(this), names[i]);
        (*buttons[i])->setGeometry(138 + 20 * i, 334, 19, 20);
        (*buttons[i])->setText(QString::fromUtf8(glyphs[i]));
    }
    SpeedButtonAbout = Named(new QPushButton(this), "SpeedButtonAbout");
    SpeedButtonAbout->setGeometry(223, 316, 52, 17);
    SpeedButtonHelp = Named(new QPushButton(this), "SpeedButtonHelp");
    SpeedButtonHelp->setGeometry(223, 335, 52, 19);
    Label2 = Named(new QLabel(this), "Label2");
    Label2->setGeometry(281, 318, 78, 14);
    CheckBoxAlarm = Named(new QCheckBox(this), "CheckBoxAlarm");
    CheckBoxAlarm->setGeometry(281, 336, 16, 16);
    DateTimePicker1 = Named(new QTimeEdit(this), "DateTimePicker1");
    // HH:mm shows hours on the 24-hour clock and minutes, without seconds.
    DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm"));
    DateTimePicker1->setGeometry(298, 334, 58, 20);
    Label5 = Named(new QLabel(this), "Label5");
    Label5->setGeometry(362, 318, 137, 14);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBoxCacheSize = Named(new TLumCacheSizeBox(this), "ComboBoxCacheSize");
    ComboBoxCacheSize->setGeometry(360, 334, 139, 20);
}

// ---- Texts -------------------------------------------------------------------------------

void LumOptionsPanel::ApplyTexts()
{
    // Captions keyed by the control's name.
    for (QWidget* w : {static_cast<QWidget*>(RadioButtonConst), static_cast<QWidget*>(RadioButtonVar)})
        static_cast<QRadioButton*>(w)->setText(Text(w->objectName().toLatin1().constData()));
    // The TLumClickLabel captions are cast to their QLabel base so that one list covers them; each
    // caption is keyed by its label's object name.
    for (QLabel* label : {LabelSpeedConst, LabelSpeedVar, LabelS_0, LabelS_1, Prop.kerningLabel, Fix.kerningLabel,
             Label7, Label25, Label2, Label5, static_cast<QLabel*>(LabelCrop), static_cast<QLabel*>(LabelTeleprompter),
             static_cast<QLabel*>(LabelHideToolBar), static_cast<QLabel*>(LabelTextSelection),
             static_cast<QLabel*>(LabelScrollInToolBar), static_cast<QLabel*>(LabelNegativeTime)})
        label->setText(Text(label->objectName().toLatin1().constData()));
    // Captions made of parts, one per line.
    const auto parts = [this](QLabel* label, int count) {
        // Looks up name_0, name_1 and so on and joins them with line breaks; LabelLinesProp with
        // count 3 reads LabelLinesProp_0 to LabelLinesProp_2.
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            const std::string key = label->objectName().toStdString() + "_" + std::to_string(i);
            lines << Text(key.c_str());
        }
        label->setText(lines.join(u'\n'));
    };
    parts(Prop.linesLabel, 3);
    parts(Fix.linesLabel, 3);
    parts(Prop.marginsLabel, 2);
    parts(Fix.marginsLabel, 2);
    parts(LabelParag, 3);
    parts(LabelAnyFonts, 2);
    // Group titles are keyed by the group's object name, such as GroupBox1.
    for (QGroupBox* group : {GroupBox1, GroupBox5, GroupBox4, Prop.group, Fix.group})
        group->setTitle(Text(group->objectName().toLatin1().constData()));
    for (size_t i = 0; i < AntiFlickerButtons.size(); ++i)
        AntiFlickerButtons[i]->setText(Text(AntiFlickerButtons[i]->objectName().toLatin1().constData()));
    for (size_t i = 0; i < SuperScrollButtons.size(); ++i)
        SuperScrollButtons[i]->setText(Text(SuperScrollButtons[i]->objectName().toLatin1().constData()));
    for (QPushButton* button : {SpeedButtonShortCuts, SpeedButtonAbout, SpeedButtonHelp})
        button->setText(Text(button->objectName().toLatin1().constData()));
    for (QToolButton* button :
        {SpeedButtonProfileAdd, SpeedButtonProfileDel, SpeedButtonProfileEdit, SpeedButtonProfileDelAll}) {
        // Profile buttons carry no caption, only a hint keyed by name plus ".Hint", such as
        // SpeedButtonProfileAdd.Hint.
        const std::string key = button->objectName().toStdString() + ".Hint";
        button->setToolTip(Text(key.c_str()));
    }
    ComboBoxCacheSize->SetMegabyteSuffix(Text("CacheMegabytes"));
    ComboBoxLanguage->setCurrentIndex(language_.SelectedEntry());
    ApplyItemTexts();
    // Runs last, once every caption, title and item text is set, because it fits each control to
    // the text it now holds.
    FitCaptions();
}

void LumOptionsPanel::FitCaptions()
{
    for (QLabel* label : findChildren<QLabel*>()) {
        // Stacked captions get 9 pixels as their largest size and all other labels 11.
        const int largest = label->property("stacked").toBool() ? kStackedLabelPixels : kPanelFontPixels;
        LumFitText::Fit(*label, label->text(), label->width(), largest);
    }
    // The room left for a caption is the width minus the indicator or frame: a 118-wide level
    // button leaves 96 pixels.
    for (QRadioButton* button : findChildren<QRadioButton*>())
        LumFitText::Fit(*button, button->text(), button->width() - kIndicatorRoom, kPanelFontPixels);
    for (QPushButton* button : findChildren<QPushButton*>())
        LumFitText::Fit(*button, button->text(), button->width() - kButtonRoom, kPanelFontPixels);
    // A group's title is fitted on its own: the group's font is not passed
    // on to its items, which were fitted above.
    for (QGroupBox* group : findChildren<QGroupBox*>()) {
        for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setFont(child->font());
        // A title gets the group's width less kTitleRoom: GroupBox1's 269 leaves 257.
        LumFitText::Fit(*group, group->title(), group->width() - kTitleRoom, kPanelFontPixels);
    }
}

// Titles each radio group under its object name and takes its items from name plus ".Items", split
// by SplitItemList. When the split gives nothing, the group keeps the items it had.
void LumOptionsPanel::ApplyItemTexts()
{
    for (TLumRadioGroup* group : {RadioGroupAuto, RadioGroupScrollMode, RadioGroupAntialiasing, RadioGroupAlign,
             RadioGroupTextFormating, RadioGroupFontWidth, RadioGroupTextMovement, RadioGroupSearchMode}) {
        const std::string name = group->objectName().toStdString();
        group->setTitle(Text(name.c_str()));
        const std::string itemsKey = name + ".Items";
        const auto items = SplitItemList(language_.LookupText("TAA_Main", itemsKey));
        if (!items)
            continue;
        QStringList texts;
        for (const std::u16string& item : *items)
            texts << QString::fromStdU16String(item);
        group->SetItems(texts);
    }
}

void LumOptionsPanel::changeEvent(QEvent* event)
{
    // Texts are reapplied before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QFrame::changeEvent(event);
}
