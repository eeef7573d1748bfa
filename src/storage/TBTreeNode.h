#pragma once
// The node of TBTreeMemory: six machine words. In a leaf the four slots
// hold the items in order and the count word holds the number of items
// minus one (0 to 3). In an internal node the first three slots hold the
// children, the fourth slot the second separator (0 when there is none)
// and the count word the first separator. Item addresses are never below
// 4, so a node is a leaf exactly when its count word is below 4.
#include <cstdint>

class TBTreeItem;

struct TBTreeNode {
    uintptr_t slot[4];
    uintptr_t countOrSeparator;
    TBTreeNode* parent;

    bool IsLeaf() const { return countOrSeparator < 4; }

    // Leaf view.
    int ItemCount() const { return int(countOrSeparator) + 1; }
    void SetItemCount(int count) { countOrSeparator = uintptr_t(count - 1); }
    TBTreeItem* Item(int i) const { return reinterpret_cast<TBTreeItem*>(slot[i]); }

    // Internal view.
    int ChildCount() const { return slot[2] != 0 ? 3 : 2; }
    TBTreeNode* Child(int i) const { return reinterpret_cast<TBTreeNode*>(slot[i]); }
    TBTreeItem* Separator(int i) const
    {
        return reinterpret_cast<TBTreeItem*>(i == 0 ? countOrSeparator : slot[3]);
    }
};

static_assert(sizeof(TBTreeNode) == 6 * sizeof(void*), "a node is six machine words");
