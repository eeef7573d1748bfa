/*
 * Serves the contents rows to a Qt view as a flat two-column table. The position column is
 * computed on each request from the row's offset and the text area that Fill stored. The heading
 * column comes straight from the row. Fill replaces the rows inside a model reset and reads the
 * locale's decimal point at that moment, so a locale change shows only after the next Fill. Column
 * titles come from the language, and ApplyTexts re-reads them and tells views through
 * headerDataChanged.
 */
#include "view/TAA_ContentsModel.h"

#include "books/LumPercentText.h"
#include "settings/LumInterfaceLanguage.h"

#include <QLocale>

TAA_ContentsModel::TAA_ContentsModel(LumInterfaceLanguage& language, QObject* parent)
    : QAbstractTableModel(parent),
      language_(language)
{
    ApplyTexts();
}

void TAA_ContentsModel::Fill(std::vector<LumContentsRow> rows, uint32_t textStart, uint32_t textEnd)
{
    beginResetModel();
    rows_ = std::move(rows);
    textStart_ = textStart;
    textEnd_ = textEnd;
    const QString point = QLocale().decimalPoint();
    // An empty decimal point falls back to '.'. Otherwise only its first UTF-16 unit is kept,
    // since the separator is a single char16_t.
    separator_ = point.isEmpty() ? u'.' : char16_t(point.at(0).unicode());
    endResetModel();
}

QString TAA_ContentsModel::PositionText(int row) const
{
    if (row < 0 || size_t(row) >= rows_.size())
        return QString();
    const int64_t tenths = LumPercentText::Tenths(rows_[size_t(row)].offset, textStart_, textEnd_);
    return QString::fromStdU16String(LumPercentText::Text(tenths, separator_));
}

int TAA_ContentsModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows, so views never look for children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TAA_ContentsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TAA_ContentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= rows_.size())
        return QVariant();
    // Alignment is its own role, so it is answered before the DisplayRole check would turn it
    // away.
    if (role == Qt::TextAlignmentRole && index.column() == ColumnPosition)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == ColumnPosition)
        return PositionText(index.row());
    return QString::fromStdU16String(rows_[size_t(index.row())].text);
}

Qt::ItemFlags TAA_ContentsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TAA_ContentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return titles_[section];
}

void TAA_ContentsModel::ApplyTexts()
{
    const char* keys[ColumnCount] = {"ListView1.Column0", "ListView1.Column1"};
    for (int c = 0; c < ColumnCount; ++c)
        titles_[c] = QString::fromStdU16String(language_.LookupText("TAA_Contents", keys[c]));
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}
