#pragma once
// The process-wide pool of tree nodes shared by every TBTreeMemory. It is
// created with the first container and destroyed with the last, grows in
// blocks of 17 nodes and gives a block back once all of its nodes are free
// while the pool still holds at least 34 free nodes. Like the containers it
// serves, it is used from the interface thread only and takes no lock.
#include "storage/TBTreeNode.h"

#include <cstddef>

class TBTreeNodePool {
public:
    static constexpr int kBlockNodes = 17;
    static constexpr size_t kReleaseThreshold = 2 * kBlockNodes;

    // Reference counting by the containers.
    static void Acquire();
    static void Release();

    static TBTreeNode* Allocate();
    static void Free(TBTreeNode* node);

    struct Stats {
        size_t blocks = 0;
        size_t freeNodes = 0;
        size_t users = 0;
    };
    static Stats Current();
};
