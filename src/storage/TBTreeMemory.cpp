#include "storage/TBTreeMemory.h"

#include "storage/TBTreeNodePool.h"

#include <stdexcept>
#include <vector>

// An item is taken out of its containers by its owner (LumOpt does it in its
// destructor); the base class keeps no link to a container it could use.
TBTreeItem::~TBTreeItem() = default;

namespace {

int IndexInParent(const TBTreeNode* node)
{
    const TBTreeNode* parent = node->parent;
    for (int i = 0; i < 3; ++i)
        if (parent->Child(i) == node)
            return i;
    throw std::logic_error("tree node is not among its parent's children");
}

int SlotOfItem(const TBTreeNode* leaf, const TBTreeItem* item)
{
    for (int i = 0; i < leaf->ItemCount(); ++i)
        if (leaf->Item(i) == item)
            return i;
    throw std::logic_error("item is not in the node its back-pointer names");
}

int SeparatorIndex(const TBTreeNode* node, const TBTreeItem* item)
{
    return node->Separator(0) == item ? 0 : 1;
}

TBTreeNode* LeftmostLeaf(TBTreeNode* node)
{
    while (!node->IsLeaf())
        node = node->Child(0);
    return node;
}

int ReadLeaf(const TBTreeNode* leaf, TBTreeItem** items)
{
    const int count = leaf->ItemCount();
    for (int i = 0; i < count; ++i)
        items[i] = leaf->Item(i);
    return count;
}

int ReadInternal(const TBTreeNode* node, TBTreeNode** children, TBTreeItem** separators)
{
    const int count = node->ChildCount();
    for (int i = 0; i < count; ++i)
        children[i] = node->Child(i);
    separators[0] = node->Separator(0);
    separators[1] = count == 3 ? node->Separator(1) : nullptr;
    return count;
}

template <typename T>
void EraseAt(T* array, int& count, int index)
{
    for (int i = index; i + 1 < count; ++i)
        array[i] = array[i + 1];
    --count;
}

template <typename T>
void InsertAt(T* array, int& count, int index, T value)
{
    for (int i = count; i > index; --i)
        array[i] = array[i - 1];
    array[index] = value;
    ++count;
}

// Writes the slots of a leaf whose items all live in it already, so that
// no item is touched.
void WriteLeafSlots(TBTreeNode* leaf, TBTreeItem* const* items, int count)
{
    for (int i = 0; i < 4; ++i)
        leaf->slot[i] = i < count ? reinterpret_cast<uintptr_t>(items[i]) : 0;
    leaf->SetItemCount(count);
}

} // namespace

TBTreeMemory::TBTreeMemory(int containerIndex, TBTreeCompare compare, void* context)
    : index_(containerIndex), compare_(compare), context_(context)
{
    if (containerIndex != 0 && containerIndex != 1)
        throw std::invalid_argument("container index must be 0 or 1");
    TBTreeNodePool::Acquire();
}

TBTreeMemory::~TBTreeMemory()
{
    // Only the nodes are released: the items are not the container's, and
    // their owners may already have destroyed them.
    std::vector<TBTreeNode*> pending;
    if (root_ != nullptr)
        pending.push_back(root_);
    while (!pending.empty()) {
        TBTreeNode* node = pending.back();
        pending.pop_back();
        if (!node->IsLeaf())
            for (int i = 0; i < node->ChildCount(); ++i)
                pending.push_back(node->Child(i));
        TBTreeNodePool::Free(node);
    }
    root_ = nullptr;
    TBTreeNodePool::Release();
}

void TBTreeMemory::PutLeaf(TBTreeNode* leaf, TBTreeItem* const* items, int count) const
{
    WriteLeafSlots(leaf, items, count);
    for (int i = 0; i < count; ++i)
        SetHome(items[i], leaf);
}

void TBTreeMemory::PutInternal(TBTreeNode* node, TBTreeNode* const* children, TBTreeItem* const* separators,
    int childCount) const
{
    for (int i = 0; i < 3; ++i)
        node->slot[i] = i < childCount ? reinterpret_cast<uintptr_t>(children[i]) : 0;
    for (int i = 0; i < childCount; ++i)
        children[i]->parent = node;
    node->slot[3] = 0;
    SetSeparator(node, 0, separators[0]);
    if (childCount == 3)
        SetSeparator(node, 1, separators[1]);
}

void TBTreeMemory::SetSeparator(TBTreeNode* node, int index, TBTreeItem* item) const
{
    (index == 0 ? node->countOrSeparator : node->slot[3]) = reinterpret_cast<uintptr_t>(item);
    SetHome(item, node);
}

TBTreeItem* TBTreeMemory::SetCursor(TBTreeNode* node, int slot)
{
    cursorNode_ = node;
    cursorSlot_ = slot;
    if (node == nullptr)
        return nullptr;
    if (node->IsLeaf())
        return node->Item(slot);
    return node->Separator(slot);
}

void TBTreeMemory::Insert(TBTreeItem* item)
{
    if (Home(item) != nullptr)
        throw std::logic_error("item is already in a container of this index");
    cursorNode_ = nullptr;
    if (root_ == nullptr) {
        root_ = TBTreeNodePool::Allocate();
        PutLeaf(root_, &item, 1);
        return;
    }
    TBTreeNode* node = root_;
    while (!node->IsLeaf()) {
        int child = 0;
        if (node->ChildCount() == 3 && !Before(item, node->Separator(1)))
            child = 2;
        else if (!Before(item, node->Separator(0)))
            child = 1;
        node = node->Child(child);
    }
    TBTreeItem* items[5];
    int count = ReadLeaf(node, items);
    int at = 0;
    while (at < count && !Before(item, items[at]))
        ++at;
    InsertAt(items, count, at, item);
    if (count <= 4) {
        WriteLeafSlots(node, items, count);
        SetHome(item, node);
    } else {
        OverfullLeaf(node, items);
    }
}

// A leaf that would hold five items first passes one through the parent to
// a sibling with room; only when none has room does it split.
void TBTreeMemory::OverfullLeaf(TBTreeNode* leaf, TBTreeItem* const* five)
{
    TBTreeNode* parent = leaf->parent;
    if (parent != nullptr) {
        const int i = IndexInParent(leaf);
        const int count = parent->ChildCount();
        auto passRight = [&] {
            if (i + 1 >= count || parent->Child(i + 1)->ItemCount() >= 4)
                return false;
            TBTreeNode* sibling = parent->Child(i + 1);
            TBTreeItem* items[5];
            int n = ReadLeaf(sibling, items);
            InsertAt(items, n, 0, parent->Separator(i));
            PutLeaf(sibling, items, n);
            SetSeparator(parent, i, five[4]);
            PutLeaf(leaf, five, 4);
            return true;
        };
        auto passLeft = [&] {
            if (i == 0 || parent->Child(i - 1)->ItemCount() >= 4)
                return false;
            TBTreeNode* sibling = parent->Child(i - 1);
            TBTreeItem* items[5];
            int n = ReadLeaf(sibling, items);
            items[n++] = parent->Separator(i - 1);
            PutLeaf(sibling, items, n);
            SetSeparator(parent, i - 1, five[0]);
            PutLeaf(leaf, five + 1, 4);
            return true;
        };
        const bool passed = i == 0 ? passRight() : i == 1 ? (passLeft() || passRight()) : passLeft();
        if (passed)
            return;
    }
    TBTreeNode* right = TBTreeNodePool::Allocate();
    PutLeaf(leaf, five, 2);
    PutLeaf(right, five + 3, 2);
    InsertChild(leaf, five[2], right);
}

// Puts `right` beside `left` in left's parent with `separator` between
// them, splitting the parent (and so on upwards) when it overflows.
void TBTreeMemory::InsertChild(TBTreeNode* left, TBTreeItem* separator, TBTreeNode* right)
{
    TBTreeNode* parent = left->parent;
    if (parent == nullptr) {
        TBTreeNode* root = TBTreeNodePool::Allocate();
        TBTreeNode* children[2] = {left, right};
        PutInternal(root, children, &separator, 2);
        root->parent = nullptr;
        root_ = root;
        return;
    }
    const int i = IndexInParent(left);
    TBTreeNode* children[4];
    TBTreeItem* separators[3];
    int count = ReadInternal(parent, children, separators);
    int separatorCount = count - 1;
    InsertAt(children, count, i + 1, right);
    InsertAt(separators, separatorCount, i, separator);
    if (count == 3) {
        PutInternal(parent, children, separators, 3);
        return;
    }
    TBTreeNode* sibling = TBTreeNodePool::Allocate();
    PutInternal(parent, children, separators, 2);
    PutInternal(sibling, children + 2, separators + 2, 2);
    InsertChild(parent, separators[1], sibling);
}

void TBTreeMemory::Remove(TBTreeItem* item)
{
    TBTreeNode* node = Home(item);
    if (node == nullptr)
        return;
    cursorNode_ = nullptr;
    if (!node->IsLeaf()) {
        // A separator first changes places with its in-order successor so
        // that the item to remove always sits in a leaf.
        const int s = SeparatorIndex(node, item);
        TBTreeNode* leaf = LeftmostLeaf(node->Child(s + 1));
        SetSeparator(node, s, leaf->Item(0));
        leaf->slot[0] = reinterpret_cast<uintptr_t>(item);
        node = leaf;
    }
    TBTreeItem* items[4];
    int count = ReadLeaf(node, items);
    EraseAt(items, count, SlotOfItem(node, item));
    SetHome(item, nullptr);
    if (count == 0) {
        // Only a root leaf can run empty.
        TBTreeNodePool::Free(node);
        root_ = nullptr;
        return;
    }
    WriteLeafSlots(node, items, count);
    if (count == 1 && node->parent != nullptr)
        RepairLeaf(node);
}

// A non-root leaf left with one item borrows from, or merges with, a sibling
// under the same parent: the first child always with its right sibling, the
// third with its left; the second merges into a first child of two items,
// else borrows from the first child when there is no third, else repairs
// with the third.
void TBTreeMemory::RepairLeaf(TBTreeNode* leaf)
{
    TBTreeNode* parent = leaf->parent;
    const int i = IndexInParent(leaf);
    const bool withRight = i == 0 || (i == 1 && parent->ChildCount() == 3 && parent->Child(0)->ItemCount() != 2);
    if (withRight)
        RepairLeafFromRight(leaf, i);
    else
        RepairLeafFromLeft(leaf, i);
}

void TBTreeMemory::RepairLeafFromRight(TBTreeNode* leaf, int i)
{
    TBTreeNode* parent = leaf->parent;
    TBTreeNode* right = parent->Child(i + 1);
    TBTreeItem* const x = leaf->Item(0);
    TBTreeItem* const sep = parent->Separator(i);
    TBTreeItem* s[4];
    const int n = ReadLeaf(right, s);
    if (n == 2) {
        TBTreeItem* merged[4] = {x, sep, s[0], s[1]};
        if (i == 0) {
            PutLeaf(leaf, merged, 4);
            TBTreeNodePool::Free(right);
            RemoveChild(parent, 1, 0);
        } else {
            PutLeaf(right, merged, 4);
            TBTreeNodePool::Free(leaf);
            RemoveChild(parent, 1, 1);
        }
        return;
    }
    // Only the first child takes two items from a full sibling; the second
    // child takes one.
    if (n == 4 && i == 0) {
        TBTreeItem* mine[3] = {x, sep, s[0]};
        PutLeaf(leaf, mine, 3);
        SetSeparator(parent, i, s[1]);
        PutLeaf(right, s + 2, 2);
        return;
    }
    TBTreeItem* mine[2] = {x, sep};
    PutLeaf(leaf, mine, 2);
    SetSeparator(parent, i, s[0]);
    PutLeaf(right, s + 1, n - 1);
}

void TBTreeMemory::RepairLeafFromLeft(TBTreeNode* leaf, int i)
{
    TBTreeNode* parent = leaf->parent;
    TBTreeNode* left = parent->Child(i - 1);
    TBTreeItem* const x = leaf->Item(0);
    TBTreeItem* const sep = parent->Separator(i - 1);
    TBTreeItem* s[4];
    const int n = ReadLeaf(left, s);
    if (n == 2) {
        TBTreeItem* merged[4] = {s[0], s[1], sep, x};
        PutLeaf(left, merged, 4);
        TBTreeNodePool::Free(leaf);
        RemoveChild(parent, i, i - 1);
        return;
    }
    // Only the third child takes two items from a full sibling.
    if (n == 4 && i == 2) {
        TBTreeItem* mine[3] = {s[3], sep, x};
        PutLeaf(leaf, mine, 3);
        SetSeparator(parent, i - 1, s[2]);
        PutLeaf(left, s, 2);
        return;
    }
    TBTreeItem* mine[2] = {sep, x};
    PutLeaf(leaf, mine, 2);
    SetSeparator(parent, i - 1, s[n - 1]);
    PutLeaf(left, s, n - 1);
}

// Takes a child and a separator out of an internal node whose child has
// been merged away; a node left with one child is repaired one level up.
void TBTreeMemory::RemoveChild(TBTreeNode* parent, int childIndex, int separatorIndex)
{
    TBTreeNode* children[3];
    TBTreeItem* separators[2];
    int count = ReadInternal(parent, children, separators);
    int separatorCount = count - 1;
    EraseAt(children, count, childIndex);
    EraseAt(separators, separatorCount, separatorIndex);
    if (count == 2)
        PutInternal(parent, children, separators, 2);
    else
        RepairInternal(parent, children[0]);
}

// `node` is an internal node whose only remaining child is `onlyChild`. It
// cannot be stored that way (a node without a separator reads as a leaf),
// so it is mended at once from a sibling, or replaced when it is the root.
void TBTreeMemory::RepairInternal(TBTreeNode* node, TBTreeNode* onlyChild)
{
    TBTreeNode* parent = node->parent;
    if (parent == nullptr) {
        root_ = onlyChild;
        onlyChild->parent = nullptr;
        TBTreeNodePool::Free(node);
        return;
    }
    const int i = IndexInParent(node);
    TBTreeNode* sc[3];
    TBTreeItem* ss[2];
    if (i == 0) {
        TBTreeNode* sibling = parent->Child(1);
        TBTreeItem* const sep = parent->Separator(0);
        const int n = ReadInternal(sibling, sc, ss);
        if (n == 3) {
            TBTreeNode* mine[2] = {onlyChild, sc[0]};
            PutInternal(node, mine, &sep, 2);
            SetSeparator(parent, 0, ss[0]);
            PutInternal(sibling, sc + 1, ss + 1, 2);
            return;
        }
        TBTreeNode* merged[3] = {onlyChild, sc[0], sc[1]};
        TBTreeItem* mergedSeparators[2] = {sep, ss[0]};
        PutInternal(node, merged, mergedSeparators, 3);
        TBTreeNodePool::Free(sibling);
        RemoveChild(parent, 1, 0);
        return;
    }
    TBTreeNode* sibling = parent->Child(i - 1);
    TBTreeItem* const sep = parent->Separator(i - 1);
    const int n = ReadInternal(sibling, sc, ss);
    if (n == 3) {
        TBTreeNode* mine[2] = {sc[2], onlyChild};
        PutInternal(node, mine, &sep, 2);
        SetSeparator(parent, i - 1, ss[1]);
        PutInternal(sibling, sc, ss, 2);
        return;
    }
    TBTreeNode* merged[3] = {sc[0], sc[1], onlyChild};
    TBTreeItem* mergedSeparators[2] = {ss[0], sep};
    PutInternal(sibling, merged, mergedSeparators, 3);
    TBTreeNodePool::Free(node);
    RemoveChild(parent, i, i - 1);
}

// The item that follows the last item of a leaf: the separator after the
// nearest subtree, on the way up, that is not the last child.
TBTreeItem* TBTreeMemory::AfterLeaf(TBTreeNode* leaf)
{
    TBTreeNode* child = leaf;
    while (child->parent != nullptr) {
        TBTreeNode* parent = child->parent;
        const int i = IndexInParent(child);
        if (i + 1 < parent->ChildCount())
            return SetCursor(parent, i);
        child = parent;
    }
    return SetCursor(nullptr, 0);
}

TBTreeItem* TBTreeMemory::Find(const TBTreeItem* key)
{
    TBTreeNode* node = root_;
    if (node == nullptr)
        return SetCursor(nullptr, 0);
    while (!node->IsLeaf()) {
        int child = 0;
        if (Before(node->Separator(0), key)) {
            child = 1;
            if (node->ChildCount() == 3 && Before(node->Separator(1), key))
                child = 2;
        }
        node = node->Child(child);
    }
    for (int i = 0; i < node->ItemCount(); ++i)
        if (!Before(node->Item(i), key))
            return SetCursor(node, i);
    return AfterLeaf(node);
}

TBTreeItem* TBTreeMemory::First()
{
    if (root_ == nullptr)
        return SetCursor(nullptr, 0);
    return SetCursor(LeftmostLeaf(root_), 0);
}

TBTreeItem* TBTreeMemory::Next(const TBTreeItem* item)
{
    TBTreeNode* node = Home(item);
    if (node == nullptr)
        return SetCursor(nullptr, 0);
    if (node->IsLeaf()) {
        const int slot = SlotOfItem(node, item);
        if (slot + 1 < node->ItemCount())
            return SetCursor(node, slot + 1);
        return AfterLeaf(node);
    }
    const int s = SeparatorIndex(node, item);
    return SetCursor(LeftmostLeaf(node->Child(s + 1)), 0);
}
