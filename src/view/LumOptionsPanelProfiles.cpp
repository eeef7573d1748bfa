// The profile row of the options panel and the shortcut dialog's button:
// the drop-down of profiles with "Reset All Settings to Defaults" first,
// and adding, modifying and deleting profiles through the profile dialog.
#include "view/LumOptionsPanel.h"

#include "platform/SystemCodePage.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Profile.h"
#include "view/TAA_ShortCuts.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

void LumOptionsPanel::AttachDialogs()
{
    // Both dialogs are parented to the top-level window, so Qt deletes them with it.
    // configuration_ is dereferenced here, so it must be set before this call.
    profileDialog_ = new TAA_Profile(configuration_->Profiles(), language_, window());
    shortcutDialog_ = new TAA_ShortCuts(configuration_->Shortcuts(), language_, window());
    connect(ComboBoxProfile, &QComboBox::activated, this, [this](int item) { ProfileSelected(item); });
    connect(SpeedButtonProfileAdd, &QToolButton::clicked, this, [this] { AddProfileClick(); });
    connect(SpeedButtonProfileEdit, &QToolButton::clicked, this, [this] { ModifyProfileClick(); });
    connect(SpeedButtonProfileDel, &QToolButton::clicked, this, [this] { DeleteProfileClick(); });
    connect(SpeedButtonProfileDelAll, &QToolButton::clicked, this, [this] { DeleteAllProfilesClick(); });
    connect(SpeedButtonShortCuts, &QPushButton::clicked, this, [this] { ShortcutsClick(); });
}

void LumOptionsPanel::FillProfileList(std::string_view name)
{
    if (configuration_ == nullptr)
        return;
    // The first entry is the reset text. The list's selected index points at the profile called
    // name, if there is one.
    const ProfileList list = configuration_->Profiles().FillProfileList(language_.LookupText("TAA_Main",
                                                                            "ResetDefault"),
        name);
    // The box's signals stay silent while it is cleared and refilled. Each item stores its profile
    // number as data.
    const QSignalBlocker block(ComboBoxProfile);
    ComboBoxProfile->clear();
    for (const ProfileListItem& item : list.items)
        ComboBoxProfile->addItem(QString::fromStdU16String(item.text), QVariant::fromValue(uint(item.number)));
    ComboBoxProfile->setCurrentIndex(list.selected);
}

std::optional<uint32_t> LumOptionsPanel::SelectedProfile()
{
    const int item = ComboBoxProfile->currentIndex();
    // Index 0 is the reset entry and -1 means no selection; neither names a profile.
    if (item <= 0)
        return std::nullopt;
    // The item's text names the profile; the first of that name wins.
    const std::string name = EncodeCodePage(SystemAnsiCodePage(), ComboBoxProfile->itemText(item).toStdU16String());
    LumOpt* profile = configuration_->Profiles().FindByName(name);
    if (profile == nullptr)
        return std::nullopt;
    return profile->Type();
}

void LumOptionsPanel::ProfileSelected(int item)
{
    if (configuration_ == nullptr || item < 0)
        return;
    // Choosing the first entry resets all settings instead of applying a profile.
    if (item == 0) {
        configuration_->ResetToFactory();
        return;
    }
    if (const std::optional<uint32_t> number = SelectedProfile())
        configuration_->Profiles().Apply(*configuration_->Profiles().Find(*number), options_);
}

void LumOptionsPanel::AddProfileClick()
{
    profileDialog_->Prepare(ProfileDialogMode::Create);
    if (RunDialog(*profileDialog_) != QDialog::Accepted)
        return;
    // The list is rebuilt, selecting the new profile by its trimmed name, only when Add reports
    // success.
    if (configuration_->Profiles().Add(profileDialog_->Name(), profileDialog_->Boxes(), options_))
        FillProfileList(TrimProfileName(profileDialog_->Name()));
}

void LumOptionsPanel::ModifyProfileClick()
{
    const std::optional<uint32_t> number = SelectedProfile();
    if (!number)
        return;
    LumOpt& profile = *configuration_->Profiles().Find(*number);
    profileDialog_->Prepare(ProfileDialogMode::Modify,
        QString::fromStdU16String(DecodeCodePage(SystemAnsiCodePage(), profile.GetText())), BoxesOfProfile(profile),
        number);
    if (RunDialog(*profileDialog_) != QDialog::Accepted)
        return;
    // A failed Modify leaves the list as it was.
    if (configuration_->Profiles().Modify(*number, profileDialog_->Name(), profileDialog_->Boxes(), options_))
        FillProfileList(TrimProfileName(profileDialog_->Name()));
}

void LumOptionsPanel::DeleteProfileClick()
{
    const std::optional<uint32_t> number = SelectedProfile();
    if (!number)
        return;
    LumOpt& profile = *configuration_->Profiles().Find(*number);
    profileDialog_->Prepare(ProfileDialogMode::Delete,
        QString::fromStdU16String(DecodeCodePage(SystemAnsiCodePage(), profile.GetText())), BoxesOfProfile(profile),
        number);
    // The delete dialog serves as the confirmation. Only an accepted dialog deletes, and the
    // rebuilt list then selects no profile by name.
    if (RunDialog(*profileDialog_) != QDialog::Accepted)
        return;
    configuration_->Profiles().Delete(*number);
    FillProfileList({});
}

void LumOptionsPanel::DeleteAllProfilesClick()
{
    // An unset question hook or a "No" deletes nothing.
    if (configuration_ == nullptr || !AskYesNo || !AskYesNo(Text("Ask00")))
        return;
    configuration_->Profiles().DeleteAll();
    FillProfileList({});
}

void LumOptionsPanel::ShortcutsClick()
{
    // Open runs before every showing, and the dialog's result is ignored.
    shortcutDialog_->Open();
    RunDialog(*shortcutDialog_);
}
