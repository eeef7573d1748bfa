// Structure dump and self-check of TBTreeMemory, used by the tests and by
// anyone chasing a damaged tree.
#include "storage/TBTreeMemory.h"

#include "storage/TBTreeNode.h"

#include <vector>

namespace {

// Writes a leaf's items space-separated in parentheses, and an internal node's children in
// brackets with separator i-1 between child i-1 and child i, so a root over two leaves reads "[(a
// b) c (d e)]".
void DumpNode(const TBTreeNode* node, const std::function<std::string(const TBTreeItem*)>& label,
    std::string& out)
{
    if (node->IsLeaf()) {
        out += '(';
        for (int i = 0; i < node->ItemCount(); ++i) {
            if (i > 0)
                out += ' ';
            out += label(node->Item(i));
        }
        out += ')';
        return;
    }
    out += '[';
    for (int i = 0; i < node->ChildCount(); ++i) {
        if (i > 0)
            out += ' ' + label(node->Separator(i - 1)) + ' ';
        DumpNode(node->Child(i), label, out);
    }
    out += ']';
}

} // namespace

// An empty container gives the empty string, which no leaf can produce, since even a one-item leaf
// yields at least "()".
std::string TBTreeMemory::Dump(const std::function<std::string(const TBTreeItem*)>& label) const
{
    std::string out;
    if (root_ != nullptr)
        DumpNode(root_, label, out);
    return out;
}

// Walks the tree depth first with an explicit stack, collecting items in key order: a leaf adds
// its items, and an internal node adds separator k after finishing child k and before descending
// into child k+1. The collected sequence is then checked for any step backwards.
std::string TBTreeMemory::CheckStructure(size_t* count) const
{
    struct Visit {
        const TBTreeNode* node;
        int depth;
        int next;  // the next child to descend into
    };
    std::vector<const TBTreeItem*> order;
    std::vector<Visit> stack;
    int leafDepth = -1;
    if (count != nullptr)
        *count = 0;
    if (root_ == nullptr)
        return {};
    if (root_->parent != nullptr)
        return "root has a parent";
    stack.push_back({root_, 0, 0});
    while (!stack.empty()) {
        Visit& v = stack.back();
        const TBTreeNode* node = v.node;
        if (node->IsLeaf()) {
            const int n = node->ItemCount();
            // Only the root may be a leaf with a single item; every other leaf needs two to four.
            if (node != root_ && n < 2)
                return "non-root leaf with fewer than two items";
            if (leafDepth < 0)
                leafDepth = v.depth;
            if (leafDepth != v.depth)
                return "leaves at different depths";
            for (int i = 0; i < n; ++i) {
                if (node->Item(i) == nullptr || Home(node->Item(i)) != node)
                    return "leaf item with a wrong back-pointer";
                order.push_back(node->Item(i));
            }
            for (int i = n; i < 4; ++i)
                if (node->slot[i] != 0)
                    return "stale slot in a leaf";
            stack.pop_back();
            continue;
        }
        const int children = node->ChildCount();
        // Both leading children must be present; ChildCount reads a third child from slot 2 alone,
        // so a zero there means two children.
        if (node->Child(0) == nullptr || node->Child(1) == nullptr)
            return "internal node with fewer than two children";
        if ((children == 3) != (node->slot[3] != 0))
            return "second separator does not match the child count";
        if (v.next > 0 && v.next < children) {
            const TBTreeItem* sep = node->Separator(v.next - 1);
            if (Home(sep) != node)
                return "separator with a wrong back-pointer";
            order.push_back(sep);
        }
        if (v.next == children) {
            stack.pop_back();
            continue;
        }
        // v.next is advanced before push_back, because push_back may reallocate the stack and
        // leave v dangling.
        const TBTreeNode* child = node->Child(v.next++);
        if (child->parent != node)
            return "child with a wrong parent link";
        const int depth = v.depth + 1;
        stack.push_back({child, depth, 0});
    }
    // Neighbours may compare equal, since Insert places duplicates after their equals; only a
    // later item that is strictly Before an earlier one fails.
    for (size_t i = 1; i < order.size(); ++i)
        if (Before(order[i], order[i - 1]))
            return "items out of order";
    if (count != nullptr)
        *count = order.size();
    return {};
}
