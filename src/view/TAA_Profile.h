#pragma once
// The profile dialog: a name and the groups of options a profile holds, in
// create, modify and delete mode. Each group box stands for the item boxes
// below it (ticked, unticked or grayed when some are ticked), "All
// Properties" for the four groups; a click on a caption flips its box. The
// name must not be blank nor another profile's; "OK" needs a valid name and
// at least one ticked box, except in delete mode, where nothing can be
// changed.
#include "settings/ProfileBoxes.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class LumInterfaceLanguage;
class LumProfiles;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TLumClickLabel;

class TAA_Profile : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 624;
    static constexpr int kClientHeight = 439;

    TAA_Profile(LumProfiles& profiles, LumInterfaceLanguage& language, QWidget* parent = nullptr);

    // Prepares the dialog for a showing. Create: empty name, nothing
    // ticked. Modify and delete: the profile's name and the boxes of the
    // groups it holds; `number` is the profile shown.
    void Prepare(ProfileDialogMode mode, const QString& name = QString(), const ProfileBoxSet& boxes = {},
        std::optional<uint32_t> number = std::nullopt);

    ProfileDialogMode Mode() const { return mode_; }
    // The name as typed (the caller trims it) in the system code page.
    std::string Name() const;
    const ProfileBoxSet& Boxes() const { return boxes_; }
    bool NameValid() const { return nameValid_; }

    // ---- Controls ----
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBoxAll = nullptr;
    std::array<QCheckBox*, 4> GroupBoxes{};  // CheckBoxA .. CheckBoxD
    std::array<QCheckBox*, kProfileBoxCount> ItemBoxes{};
    std::array<TLumClickLabel*, kProfileBoxCount> ItemLabels{};
    std::array<TLumClickLabel*, 4> GroupLabels{};
    TLumClickLabel* LabelAll = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void ApplyTexts();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildGroup(ProfileGroup group, QRect place);
    void ItemClicked(int index);
    void GroupClicked(ProfileGroup group);
    void AllClicked();
    void ShowBoxes();
    void NameChanged();
    void UpdateOk();

    LumProfiles& profiles_;
    LumInterfaceLanguage& language_;
    ProfileDialogMode mode_ = ProfileDialogMode::Create;
    ProfileBoxSet boxes_;
    std::optional<uint32_t> number_;
    bool nameValid_ = false;
    std::array<QGroupBox*, 4> frames_{};
};
