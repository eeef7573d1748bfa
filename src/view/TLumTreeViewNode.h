#pragma once
// One node of the library tree: a group (an author, the books without an
// author, the files that do not look like text) or a book. The tree view
// owns every node; the links between them are plain pointers into that
// ownership, valid until the node is removed.
#include <QString>

#include <vector>

class LumBrowseFileObject;

enum class TLumTreeNodeKind { Book = 1, Group = 2 };

struct TLumTreeViewNode {
    TLumTreeNodeKind kind = TLumTreeNodeKind::Group;
    TLumTreeViewNode* parent = nullptr;
    std::vector<TLumTreeViewNode*> children;
    bool expanded = false;
    bool selected = false;
    // Roots are at depth 1; each level is indented by one column.
    int depth = 1;
    // The entry of a book node.
    LumBrowseFileObject* entry = nullptr;
    // The caption of a group node.
    QString caption;
    // Where the last layout put the node; meaningful only while it is
    // visible (a root, or a child of an expanded chain).
    int top = 0;
    int height = 0;
    int width = 0;

    bool HasChildren() const { return !children.empty(); }
};
