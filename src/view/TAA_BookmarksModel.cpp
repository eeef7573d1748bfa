/*
 * Shows the bookmark list it is given as a two-column table: one row per bookmark, with its
 * position as a percentage of the text area and its name. The model keeps only a pointer to the
 * list. Attach swaps the list and the text bounds inside a model reset. Refill runs an empty reset
 * so that views read the changed list again. ApplyTexts loads the column titles from the interface
 * language and signals the header change.
 */
#include "view/TAA_BookmarksModel.h"

#include "books/LumBookmark.h"
#include "books/LumPercentText.h"
#include "settings/LumInterfaceLanguage.h"

#include <QLocale>

TAA_BookmarksModel::TAA_BookmarksModel(LumInterfaceLanguage& language, QObject* parent)
    : QAbstractTableModel(parent),
      language_(language)
{
    ApplyTexts();
}

void TAA_BookmarksModel::Attach(const LumBookmark* bookmarks, uint32_t textStart, uint32_t textEnd)
{
    beginResetModel();
    bookmarks_ = bookmarks;
    textStart_ = textStart;
    textEnd_ = textEnd;
    endResetModel();
}

void TAA_BookmarksModel::Refill()
{
    // An empty reset still makes attached views drop their rows and ask rowCount and data again.
    beginResetModel();
    endResetModel();
}

int32_t TAA_BookmarksModel::OffsetAt(int row) const
{
    // With no list or an out-of-range row the offset is 0, so PositionText still yields a text.
    if (bookmarks_ == nullptr || row < 0 || size_t(row) >= bookmarks_->Count())
        return 0;
    return bookmarks_->Items()[size_t(row)].offset;
}

QString TAA_BookmarksModel::PositionText(int row) const
{
    const QString point = QLocale().decimalPoint();
    // If the locale reports no decimal point, a dot is used.
    const char16_t separator = point.isEmpty() ? u'.' : char16_t(point.at(0).unicode());
    const int64_t tenths = LumPercentText::Tenths(OffsetAt(row), textStart_, textEnd_);
    return QString::fromStdU16String(LumPercentText::Text(tenths, separator));
}

int TAA_BookmarksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || bookmarks_ == nullptr ? 0 : int(bookmarks_->Count());
}

int TAA_BookmarksModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TAA_BookmarksModel::data(const QModelIndex& index, int role) const
{
    // rowCount() is 0 when no list is attached, so this check also keeps bookmarks_ from being
    // read while null.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (index.column() == ColumnPosition)
        return PositionText(index.row());
    // Any column other than Position shows the bookmark's name.
    return QString::fromStdU16String(bookmarks_->Items()[size_t(index.row())].name);
}

Qt::ItemFlags TAA_BookmarksModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TAA_BookmarksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return titles_[section];
}

void TAA_BookmarksModel::ApplyTexts()
{
    const char* keys[ColumnCount] = {"ListView1.Column0", "ListView1.Column1"};
    for (int c = 0; c < ColumnCount; ++c)
        titles_[c] = QString::fromStdU16String(language_.LookupText("TAA_Bookmarks", keys[c]));
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}
