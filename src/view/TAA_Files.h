#pragma once
// The member dialog of the import run: one row per archive member with a
// check box, its size and its name, a "Select All" box that is ticked when
// every row is, clear when none is and grayed otherwise, and the answers
// "OK", "Do Not Import", "Import All" and "Abort". The check logic is
// LumMemberDialogState's; this window shows it and forwards the clicks.
//
// The list is a model/view list, so an archive of ten thousand members
// opens and selects as quickly as one of ten.
#include "formats/LumArchiveDialogs.h"
#include "formats/LumMemberDialogState.h"

#include <QDialog>

#include <memory>

class LumArchive;
class LumInterfaceLanguage;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;
class TAA_FilesModel;

class TAA_Files : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 650;
    static constexpr int kClientHeight = 400;
    static constexpr int kExtractWidth = 80;
    static constexpr int kSizeWidth = 100;
    static constexpr int kFilenameWidth = 430;

    explicit TAA_Files(LumInterfaceLanguage& language, QWidget* parent = nullptr);
    ~TAA_Files() override;

    // The window title the import run sets for each archive ("Text08" and
    // the archive's name).
    void SetCaptionText(const QString& text);

    // Shows the members modally and returns how the dialog was closed; the
    // members' extract flags are those the user left ticked. Closing the
    // window counts as "Do Not Import".
    LumMemberAnswer Choose(LumArchive& members);

    // The rows and the "Select All" box while the dialog is shown.
    LumCheckState SelectAllState() const;
    int RowCount() const;
    bool RowChecked(int row) const;

    QTreeView* List() const { return list_; }
    QCheckBox* SelectAllBox() const { return selectAll_; }
    QLabel* SelectAllLabel() const { return selectAllLabel_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* DoNotImportButton() const { return doNotImport_; }
    QPushButton* ImportAllButton() const { return importAll_; }
    QPushButton* AbortButton() const { return abort_; }

    // The texts of the active language.
    void ApplyTexts();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildList();
    void BuildButtons();
    void ShowSelectAll(LumCheckState state);
    void SelectAllClick();
    void Answer(LumMemberAnswer answer);

    LumInterfaceLanguage& language_;
    TAA_FilesModel* model_ = nullptr;
    std::unique_ptr<LumMemberDialogState> state_;
    LumMemberAnswer answer_ = LumMemberAnswer::DoNotImport;
    QTreeView* list_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QLabel* selectAllLabel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* doNotImport_ = nullptr;
    QPushButton* importAll_ = nullptr;
    QPushButton* abort_ = nullptr;
};
