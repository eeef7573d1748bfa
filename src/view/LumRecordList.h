#pragma once
// The bookmarks and contents windows list their records the same way: one
// row per record, chosen whole, read-only, with fixed columns. Every row
// has the same height, so ten thousand rows lay out at once instead of row
// by row.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTreeView>

inline void SetUpRecordList(QTreeView& list)
{
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    list.setUniformRowHeights(true);
    list.setAllColumnsShowFocus(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.header()->setSectionsMovable(false);
}
