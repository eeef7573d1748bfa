#pragma once
// A balanced ordered container of items it does not own. An item keeps one
// back-pointer per container index (0 and 1), so it can sit in two
// containers at once: a record's children in type order and, optionally, in
// a second order chosen by the caller. Nodes come from one process-wide
// pool shared by every container.
#include <cstdint>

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

private:
    // Implementation details are declared in TBTreeMemory.cpp's helpers.
    friend struct TBTreeAccess;
    TBTreeNode* root_ = nullptr;
    int index_;
    TBTreeCompare compare_;
    void* context_;
    TBTreeNode* cursorNode_ = nullptr;
    int cursorSlot_ = 0;
};
