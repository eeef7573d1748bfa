#pragma once
// A balanced ordered container of items it does not own. An item keeps one
// back-pointer per container index (0 and 1), so it can sit in two
// containers at once: a record's children in type order and, optionally, in
// a second order chosen by the caller. Nodes come from one process-wide
// pool shared by every container.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct TBTreeNode;

class TBTreeItem {
public:
    TBTreeItem() = default;
    TBTreeItem(const TBTreeItem&) = delete;
    TBTreeItem& operator=(const TBTreeItem&) = delete;
    virtual ~TBTreeItem();

private:
    friend class TBTreeMemory;
    TBTreeNode* slot_[2] = {nullptr, nullptr};
};

// Negative: a orders before b. Zero and positive both mean that a does not
// order before b.
using TBTreeCompare = int (*)(void* context, const TBTreeItem* a, const TBTreeItem* b);

class TBTreeMemory {
public:
    TBTreeMemory(int containerIndex, TBTreeCompare compare, void* context);
    ~TBTreeMemory();
    TBTreeMemory(const TBTreeMemory&) = delete;
    TBTreeMemory& operator=(const TBTreeMemory&) = delete;

    // Places the item after every item that compares equal to it.
    void Insert(TBTreeItem* item);
    // Takes out the item, found through its back-pointer.
    void Remove(TBTreeItem* item);
    // The first item in order for which compare(item, key) is not negative.
    TBTreeItem* Find(const TBTreeItem* key);
    TBTreeItem* First();
    // The item after the given one, found through its back-pointer.
    TBTreeItem* Next(const TBTreeItem* item);
    bool Empty() const { return root_ == nullptr; }
    int ContainerIndex() const { return index_; }
    TBTreeCompare Compare() const { return compare_; }
    void* Context() const { return context_; }

    // For tests and diagnostics: the node structure written as nested
    // groups, a leaf as "(a b c)" and an internal node as
    // "[child sep child sep child]", with each item named by `label`.
    std::string Dump(const std::function<std::string(const TBTreeItem*)>& label) const;
    // Checks every structural rule (node fill, uniform leaf depth, parent
    // links, back-pointers, order). Returns an empty string when all hold,
    // else the first broken rule; `count` receives the number of items.
    std::string CheckStructure(size_t* count = nullptr) const;

private:
    friend struct TBTreeAccess;

    bool Before(const TBTreeItem* a, const TBTreeItem* b) const { return compare_(context_, a, b) < 0; }
    TBTreeNode* Home(const TBTreeItem* item) const { return item->slot_[index_]; }
    void SetHome(TBTreeItem* item, TBTreeNode* node) const { item->slot_[index_] = node; }

    void PutLeaf(TBTreeNode* leaf, TBTreeItem* const* items, int count) const;
    void PutInternal(TBTreeNode* node, TBTreeNode* const* children, TBTreeItem* const* separators,
        int childCount) const;
    void SetSeparator(TBTreeNode* node, int index, TBTreeItem* item) const;

    void OverfullLeaf(TBTreeNode* leaf, TBTreeItem* const* five);
    void InsertChild(TBTreeNode* left, TBTreeItem* separator, TBTreeNode* right);
    void RepairLeaf(TBTreeNode* leaf);
    void RepairLeafFromRight(TBTreeNode* leaf, int index);
    void RepairLeafFromLeft(TBTreeNode* leaf, int index);
    void RemoveChild(TBTreeNode* parent, int childIndex, int separatorIndex);
    void RepairInternal(TBTreeNode* node, TBTreeNode* onlyChild);
    TBTreeItem* SetCursor(TBTreeNode* node, int slot);
    TBTreeItem* AfterLeaf(TBTreeNode* leaf);

    TBTreeNode* root_ = nullptr;
    int index_;
    TBTreeCompare compare_;
    void* context_;
    TBTreeNode* cursorNode_ = nullptr;
    int cursorSlot_ = 0;
};
