#pragma once
// The rows of the member dialog's list: one per archive member, with the
// columns "Extract" (the check box), "Size" and "Filename". The model only
// mirrors LumMemberDialogState: a tick from the view goes to the state, and
// the state's row changes come back as one change notice per operation, so
// that "Select All" over ten thousand rows repaints once instead of ten
// thousand times.
#include <QAbstractTableModel>

#include <cstddef>

class LumArchive;
class LumInterfaceLanguage;
class LumMemberDialogState;

class TAA_FilesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnExtract = 0, ColumnSize = 1, ColumnFilename = 2, ColumnCount = 3 };

    explicit TAA_FilesModel(LumInterfaceLanguage& language, QObject* parent = nullptr);

    // Shows the rows of `state` (already shown) over `members`; null for
    // both empties the list.
    void Attach(LumArchive* members, LumMemberDialogState* state);

    // The state tells the model which rows it changed; Flush() sends one
    // notice for all of them.
    void RowChanged(size_t row);
    void Flush();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The column titles follow the language.
    void ApplyTexts();

private:
    LumInterfaceLanguage& language_;
    LumArchive* members_ = nullptr;
    LumMemberDialogState* state_ = nullptr;
    QString titles_[ColumnCount];
    bool dirty_ = false;
    size_t firstDirty_ = 0;
    size_t lastDirty_ = 0;
};
