/*
 * Builds the profile dialog from the shared box table and keeps the ticked set in boxes_ rather
 * than in the widgets. Each click changes boxes_ through ItemClicked, GroupClicked or AllClicked,
 * and ShowBoxes then redraws every item, group and All box from it and recomputes OK. Prepare runs
 * before a showing: it sets the mode, copies or clears name, number and boxes, disables editing in
 * delete mode, and reruns texts, boxes and the name check. Each name edit is checked through
 * LumProfiles, and OK depends on mode, that check and boxes_ together.
 */
#include "view/TAA_Profile.h"

#include "platform/SystemCodePage.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumProfiles.h"
#include "view/LumFitText.h"
#include "view/LumScreenFit.h"
#include "view/TLumClickLabel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kMargin = 8;
// Height of one item row; the group frames are sized as header plus row count times this.
constexpr int kItemRow = 17;
constexpr int kBoxSide = 16;
constexpr int kCaptionLeft = 26;
constexpr int kGroupHeader = 22;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 26;

// Both arrays are indexed by int(ProfileGroup), and their object names also serve as the text keys
// in ApplyTexts.
const char* const kGroupNames[4] = {"CheckBoxA", "CheckBoxB", "CheckBoxC", "CheckBoxD"};
const char* const kGroupLabels[4] = {"LabelA", "LabelB", "LabelC", "LabelD"};

// Maps the three-way group state onto Qt's check states; anything other than Ticked or Grayed
// falls through to Unchecked.
Qt::CheckState ToQt(CheckState state)
{
    switch (state) {
    case CheckState::Ticked:
        return Qt::Checked;
    case CheckState::Grayed:
        return Qt::PartiallyChecked;
    case CheckState::Unticked:
        break;
    }
    return Qt::Unchecked;
}

}  // namespace

TAA_Profile::TAA_Profile(LumProfiles& profiles, LumInterfaceLanguage& language, QWidget* parent)
    : QDialog(parent),
      profiles_(profiles),
      language_(language)
{
    setObjectName(QStringLiteral("AA_Profile"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    auto* labelName = new QLabel(this);
    labelName->setObjectName(QStringLiteral("LabelName"));
    labelName->setGeometry(kMargin, 12, 110, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(120, 10, 300, 24);
    CheckBoxAll = new QCheckBox(this);
    CheckBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
    CheckBoxAll->setGeometry(440, 14, kBoxSide, kBoxSide);
    LabelAll = new TLumClickLabel(this);
    LabelAll->setObjectName(QStringLiteral("LabelAll"));
    LabelAll->setGeometry(440 + kCaptionLeft - 8, 12, 160, 20);
    // Clicks on the caption reach CheckBoxAll through the buddy link.
    LabelAll->SetBuddyButton(CheckBoxAll);
    // Scroll and text properties on the left, the two font families beside.
    BuildGroup(ProfileGroup::A, QRect(kMargin, 44, 200, kGroupHeader + 6 * kItemRow + 6));
    BuildGroup(ProfileGroup::B,
        QRect(kMargin, 44 + kGroupHeader + 6 * kItemRow + 12, 200, kGroupHeader + 12 * kItemRow + 6));
    BuildGroup(ProfileGroup::C, QRect(214, 44, 200, kGroupHeader + 11 * kItemRow + 6));
    BuildGroup(ProfileGroup::D, QRect(420, 44, 196, kGroupHeader + 11 * kItemRow + 6));
    BitBtnOK = new QPushButton(this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    // OK sits left of Cancel at x = 624 - 2*(110 + 8) = 388 and y = 439 - 8 - 26 = 405.
    BitBtnOK->setGeometry(kClientWidth - 2 * (kButtonWidth + kMargin), kClientHeight - kMargin - kButtonHeight,
        kButtonWidth, kButtonHeight);
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(kClientWidth - kButtonWidth - kMargin, kClientHeight - kMargin - kButtonHeight,
        kButtonWidth, kButtonHeight);
    // Enter in the name box presses OK, but a disabled default button does not fire, so an invalid
    // state cannot be confirmed this way.
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { NameChanged(); });
    // clicked rather than toggled fires only on user action, so the setCheckState calls in
    // ShowBoxes do not loop back here.
    connect(CheckBoxAll, &QCheckBox::clicked, this, [this] { AllClicked(); });
    ApplyTexts();
    // Leaves the dialog in create mode; callers prepare it again for each showing.
    Prepare(ProfileDialogMode::Create);
}

void TAA_Profile::BuildGroup(ProfileGroup group, QRect place)
{
    const int g = int(group);
    auto* frame = new QGroupBox(this);
    frame->setGeometry(place);
    frames_[size_t(g)] = frame;
    GroupBoxes[size_t(g)] = new QCheckBox(frame);
    GroupBoxes[size_t(g)]->setObjectName(QString::fromLatin1(kGroupNames[g]));
    GroupBoxes[size_t(g)]->setGeometry(kMargin, 4, kBoxSide, kBoxSide);
    GroupLabels[size_t(g)] = new TLumClickLabel(frame);
    GroupLabels[size_t(g)]->setObjectName(QString::fromLatin1(kGroupLabels[g]));
    GroupLabels[size_t(g)]->setGeometry(kCaptionLeft, 3, place.width() - kCaptionLeft - 4, 18);
    GroupLabels[size_t(g)]->SetBuddyButton(GroupBoxes[size_t(g)]);
    QFont bold = GroupLabels[size_t(g)]->font();
    bold.setBold(true);
    GroupLabels[size_t(g)]->setFont(bold);
    connect(GroupBoxes[size_t(g)], &QCheckBox::clicked, this, [this, group] { GroupClicked(group); });
    int row = 0;
    // Entries are taken in table order, so an item's row inside its frame is its rank among that
    // group's entries.
    const auto table = ProfileBoxTable();
    for (int i = 0; i < kProfileBoxCount; ++i) {
        if (table[size_t(i)].group != group)
            continue;
        // For example, the third item of a group (row 2) has its top at 22 + 2*17 = 56 within the
        // frame.
        const int top = kGroupHeader + row * kItemRow;
        auto* box = new QCheckBox(frame);
        box->setObjectName(QString::fromLatin1(table[size_t(i)].control));
        box->setGeometry(kMargin + 8, top, kBoxSide, kBoxSide);
        auto* label = new TLumClickLabel(frame);
        // "CheckBoxA_0" is captioned by "LabelA_0".
        label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(table[size_t(i)].control + 8));
        label->setGeometry(kMargin + 8 + kCaptionLeft - 8, top - 1, place.width() - kCaptionLeft - 14, kItemRow);
        label->SetBuddyButton(box);
        ItemBoxes[size_t(i)] = box;
        ItemLabels[size_t(i)] = label;
        // The lambda captures the table index, which is also the bit index in boxes_ and the slot
        // in ItemBoxes.
        connect(box, &QCheckBox::clicked, this, [this, i] { ItemClicked(i); });
        ++row;
    }
}

void TAA_Profile::ApplyTexts()
{
    const auto text = [this](const QString& key) {
        // The keys are the widgets' object names, so renaming a control in BuildGroup or the table
        // also changes which text it gets.
        return QString::fromStdU16String(language_.LookupText("TAA_Profile", key.toStdString()));
    };
    // Relies on "LabelName" being the only child with that name, as the label is not kept in a
    // member.
    findChild<QLabel*>(QStringLiteral("LabelName"))->setText(text(QStringLiteral("LabelName")));
    ButtonCancel->setText(text(QStringLiteral("ButtonCancel")));
    LabelAll->setText(text(QStringLiteral("LabelAll")));
    for (TLumClickLabel* label : GroupLabels)
        label->setText(text(label->objectName()));
    for (TLumClickLabel* label : ItemLabels)
        label->setText(text(label->objectName()));
    // Captions of other languages run longer than the English ones the
    // rows were sized for; they are set smaller rather than cut.
    const int largest = QFontInfo(font()).pixelSize();
    for (TLumClickLabel* label : GroupLabels)
        LumFitText::Fit(*label, label->text(), label->width(), largest);
    for (TLumClickLabel* label : ItemLabels)
        LumFitText::Fit(*label, label->text(), label->width(), largest);
    LumFitText::Fit(*LabelAll, LabelAll->text(), LabelAll->width(), largest);
    // The title follows the mode, and the OK caption copies the title, so the button reads Create,
    // Delete or Edit.
    const char* modeKey = mode_ == ProfileDialogMode::Create ? "ButCreate"
        : mode_ == ProfileDialogMode::Delete                 ? "ButDelete"
                                                             : "ButEdit";
    setWindowTitle(text(QString::fromLatin1(modeKey)));
    BitBtnOK->setText(windowTitle());
}

void TAA_Profile::Prepare(ProfileDialogMode mode, const QString& name, const ProfileBoxSet& boxes,
    std::optional<uint32_t> number)
{
    mode_ = mode;
    // In create mode any number and boxes passed in are discarded.
    number_ = mode == ProfileDialogMode::Create ? std::nullopt : number;
    boxes_ = mode == ProfileDialogMode::Create ? ProfileBoxSet() : boxes;
    const bool editable = mode != ProfileDialogMode::Delete;
    Edit1->setEnabled(editable);
    for (QCheckBox* box : ItemBoxes)
        box->setEnabled(editable);
    for (QCheckBox* box : GroupBoxes)
        box->setEnabled(editable);
    CheckBoxAll->setEnabled(editable);
    {
        // Blocks textChanged so NameChanged does not run before ApplyTexts and ShowBoxes; it runs
        // once at the end instead.
        const QSignalBlocker block(Edit1);
        Edit1->setText(mode == ProfileDialogMode::Create ? QString() : name);
    }
    ApplyTexts();
    ShowBoxes();
    NameChanged();
}

std::string TAA_Profile::Name() const
{
    // The name is encoded in the system ANSI code page, and the validity check works on this
    // encoded form.
    return EncodeCodePage(SystemAnsiCodePage(), Edit1->text().toStdU16String());
}

void TAA_Profile::ItemClicked(int index)
{
    // Reads the state Qt has just toggled and stores it at the same index in boxes_.
    boxes_.set(size_t(index), ItemBoxes[size_t(index)]->isChecked());
    ShowBoxes();
}

void TAA_Profile::GroupClicked(ProfileGroup group)
{
    // The box's own next state is not used: a ticked group is unticked, an
    // unticked or grayed one ticked.
    boxes_ = ClickGroup(boxes_, group);
    ShowBoxes();
}

void TAA_Profile::AllClicked()
{
    boxes_ = ClickAllProperties(boxes_);
    ShowBoxes();
}

void TAA_Profile::ShowBoxes()
{
    for (int i = 0; i < kProfileBoxCount; ++i)
        ItemBoxes[size_t(i)]->setChecked(boxes_.test(size_t(i)));
    for (int g = 0; g < 4; ++g)
        GroupBoxes[size_t(g)]->setCheckState(ToQt(GroupState(boxes_, ProfileGroup(g))));
    CheckBoxAll->setCheckState(ToQt(AllPropertiesState(boxes_)));
    UpdateOk();
}

void TAA_Profile::NameChanged()
{
    // In delete mode the name is not rechecked and nameValid_ keeps its last value.
    if (mode_ != ProfileDialogMode::Delete)
        nameValid_ = profiles_.IsNameValid(Name(), mode_ == ProfileDialogMode::Modify ? number_ : std::nullopt);
    UpdateOk();
}

void TAA_Profile::UpdateOk()
{
    // All three inputs go to ProfileDialogOkEnabled, which decides, by mode, what enables OK.
    BitBtnOK->setEnabled(ProfileDialogOkEnabled(mode_, nameValid_, boxes_));
}

void TAA_Profile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

void TAA_Profile::showEvent(QShowEvent* event)
{
    // Centred on the screen.
    LumScreenFit::PlaceDialog(*this, nullptr, QSize(kClientWidth, kClientHeight));
    // Focus goes to the name box, so typing starts there.
    Edit1->setFocus();
    QDialog::showEvent(event);
}
