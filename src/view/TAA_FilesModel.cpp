/*
 * Presents archive members as a three-column table for Qt views: the check state comes from the
 * dialog state, and the size and name come from the archive. Column titles are looked up in the
 * interface language. Rows reported through RowChanged are merged into one dirty range, which
 * Flush sends as a single dataChanged for the check column. Attach resets the model and drops any
 * range still pending.
 */
#include "view/TAA_FilesModel.h"

#include "formats/LumArchive.h"
#include "formats/LumMemberDialogState.h"
#include "settings/LumInterfaceLanguage.h"

#include <algorithm>

namespace {

// Listed in column order, so each key's index matches its Column value.
constexpr const char* kColumnKeys[TAA_FilesModel::ColumnCount] = {
    "ListView1.Column0", "ListView1.Column1", "ListView1.Column2"};

}  // namespace

TAA_FilesModel::TAA_FilesModel(LumInterfaceLanguage& language, QObject* parent)
    : QAbstractTableModel(parent), language_(language)
{
    ApplyTexts();
}

void TAA_FilesModel::ApplyTexts()
{
    for (int column = 0; column < ColumnCount; ++column)
        titles_[column] = QString::fromStdU16String(language_.LookupText("TAA_Files", kColumnKeys[column]));
    // Views repaint the header titles after a language switch.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void TAA_FilesModel::Attach(LumArchive* members, LumMemberDialogState* state)
{
    beginResetModel();
    members_ = members;
    state_ = state;
    // The rows before and after the reset can differ, so a pending range is dropped rather than
    // flushed.
    dirty_ = false;
    endResetModel();
}

void TAA_FilesModel::RowChanged(size_t row)
{
    if (!dirty_) {
        // The first change opens the range at both ends. For example, RowChanged(5), then 2, then
        // 9 leaves the range 2..9.
        firstDirty_ = lastDirty_ = row;
        dirty_ = true;
        return;
    }
    firstDirty_ = std::min(firstDirty_, row);
    lastDirty_ = std::max(lastDirty_, row);
}

void TAA_FilesModel::Flush()
{
    if (!dirty_)
        return;
    dirty_ = false;
    const int last = rowCount() - 1;
    // Rows may have shrunk since they were marked, so the range is clamped. With 6 rows, 2..9
    // emits rows 2..5, and a range starting at 7 emits nothing.
    if (last < 0 || firstDirty_ > size_t(last))
        return;
    const int lastRow = std::min(int(lastDirty_), last);
    emit dataChanged(index(int(firstDirty_), ColumnExtract), index(lastRow, ColumnExtract), {Qt::CheckStateRole});
}

int TAA_FilesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !state_ || !members_)
        return 0;
    // Taking the smaller count keeps At(row) and RowChecked(row) in range.
    return int(std::min(state_->RowCount(), members_->Count()));
}

int TAA_FilesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TAA_FilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const size_t row = size_t(index.row());
    switch (index.column()) {
    case ColumnExtract:
        if (role == Qt::CheckStateRole)
            return state_->RowChecked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    case ColumnSize:
        if (role == Qt::DisplayRole)
            return QString::number(members_->At(row).size);
        return {};
    case ColumnFilename:
        if (role == Qt::DisplayRole)
            return QString::fromStdU16String(members_->At(row).name);
        return {};
    default:
        return {};
    }
}

bool TAA_FilesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != ColumnExtract || role != Qt::CheckStateRole
        || index.row() >= rowCount())
        return false;
    // Any value other than Qt::Checked, partial included, unticks the row.
    const bool checked = value.toInt() == Qt::Checked;
    // No dataChanged is sent here, so the repaint depends on the state reporting the row through
    // RowChanged and Flush.
    state_->RowClicked(size_t(index.row()), checked);
    return true;
}

Qt::ItemFlags TAA_FilesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColumnExtract)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TAA_FilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return titles_[section];
    return {};
}
