/*
 * Hands out tree nodes from a process-wide pool of 1024-byte aligned blocks of 17 nodes. Free
 * nodes sit on one doubly linked list threaded through their first two slots, so a node can be
 * unlinked from anywhere when its block is dropped, and each block counts its own free nodes.
 * Allocate takes the list head, adding a block when the list is empty. Free pushes the node back
 * and may drop its block. Acquire and Release count the containers, and the last Release deletes
 * every block.
 */
#include "storage/TBTreeNodePool.h"

#include <cstring>
#include <new>

namespace {

constexpr size_t kBlockAlignment = 1024;

// A block of nodes, aligned so that the block of any node is found by
// masking the node's address.
struct alignas(kBlockAlignment) PoolBlock {
    TBTreeNode nodes[TBTreeNodePool::kBlockNodes];
    PoolBlock* previous = nullptr;
    PoolBlock* next = nullptr;
    int freeCount = 0;
};

// Nodes and bookkeeping must fit in one unit; anything larger rounds up to 2048 bytes, and masking
// in BlockOf would no longer find the block start.
static_assert(sizeof(PoolBlock) == kBlockAlignment, "a block fills its alignment unit");

// Free nodes are chained through their first two slots.
TBTreeNode* NextFree(const TBTreeNode* node)
{
    return reinterpret_cast<TBTreeNode*>(node->slot[0]);
}

TBTreeNode* PreviousFree(const TBTreeNode* node)
{
    return reinterpret_cast<TBTreeNode*>(node->slot[1]);
}

void SetNextFree(TBTreeNode* node, TBTreeNode* next)
{
    node->slot[0] = reinterpret_cast<uintptr_t>(next);
}

void SetPreviousFree(TBTreeNode* node, TBTreeNode* previous)
{
    node->slot[1] = reinterpret_cast<uintptr_t>(previous);
}

struct PoolState {
    size_t users = 0;
    size_t blocks = 0;
    size_t freeNodes = 0;
    TBTreeNode* freeHead = nullptr;
    PoolBlock* blockHead = nullptr;
};

PoolState& State()
{
    static PoolState state;
    return state;
}

PoolBlock* BlockOf(TBTreeNode* node)
{
    // Clears the low ten bits: a node at 0x7090 lies in the block at 0x7000.
    return reinterpret_cast<PoolBlock*>(reinterpret_cast<uintptr_t>(node) & ~uintptr_t(kBlockAlignment - 1));
}

void PushFree(PoolState& s, TBTreeNode* node)
{
    SetNextFree(node, s.freeHead);
    SetPreviousFree(node, nullptr);
    if (s.freeHead != nullptr)
        SetPreviousFree(s.freeHead, node);
    s.freeHead = node;
    ++s.freeNodes;
}

void UnlinkFree(PoolState& s, TBTreeNode* node)
{
    TBTreeNode* next = NextFree(node);
    TBTreeNode* previous = PreviousFree(node);
    if (previous != nullptr)
        SetNextFree(previous, next);
    else
        s.freeHead = next;
    if (next != nullptr)
        SetPreviousFree(next, previous);
    --s.freeNodes;
}

void AddBlock(PoolState& s)
{
    auto* block = new PoolBlock;
    block->next = s.blockHead;
    if (s.blockHead != nullptr)
        s.blockHead->previous = block;
    s.blockHead = block;
    ++s.blocks;
    // Pushed in reverse so that the block's nodes are handed out in
    // address order.
    for (int i = TBTreeNodePool::kBlockNodes - 1; i >= 0; --i)
        PushFree(s, &block->nodes[i]);
    block->freeCount = TBTreeNodePool::kBlockNodes;
}

void DropBlock(PoolState& s, PoolBlock* block)
{
    // Reached only from Free when every node of the block is free, so each of its 17 nodes is on
    // the list and can be unlinked before the memory goes.
    for (TBTreeNode& node : block->nodes)
        UnlinkFree(s, &node);
    if (block->previous != nullptr)
        block->previous->next = block->next;
    else
        s.blockHead = block->next;
    if (block->next != nullptr)
        block->next->previous = block->previous;
    --s.blocks;
    delete block;
}

} // namespace

void TBTreeNodePool::Acquire()
{
    ++State().users;
}

void TBTreeNodePool::Release()
{
    PoolState& s = State();
    // An unmatched Release with no users does nothing.
    if (s.users == 0 || --s.users > 0)
        return;
    // The last container is gone, and with it every node it used.
    while (s.blockHead != nullptr) {
        PoolBlock* next = s.blockHead->next;
        delete s.blockHead;
        s.blockHead = next;
    }
    s = PoolState{};
}

TBTreeNode* TBTreeNodePool::Allocate()
{
    PoolState& s = State();
    if (s.freeHead == nullptr)
        AddBlock(s);
    TBTreeNode* node = s.freeHead;
    UnlinkFree(s, node);
    --BlockOf(node)->freeCount;
    // Zeroing also wipes the free-list links left in slot 0 and slot 1.
    std::memset(node, 0, sizeof *node);
    return node;
}

void TBTreeNodePool::Free(TBTreeNode* node)
{
    PoolState& s = State();
    PushFree(s, node);
    PoolBlock* block = BlockOf(node);
    // Example: a block's 17th node returns while the pool holds 40 free nodes; the block goes and
    // 23 stay free, still at least one block's worth.
    if (++block->freeCount == kBlockNodes && s.freeNodes >= kReleaseThreshold)
        DropBlock(s, block);
}

TBTreeNodePool::Stats TBTreeNodePool::Current()
{
    const PoolState& s = State();
    return Stats{s.blocks, s.freeNodes, s.users};
}
