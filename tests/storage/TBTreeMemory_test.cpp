#include "storage/TBTreeMemory.h"
#include "storage/TBTreeNodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Item : TBTreeItem {
    Item(int k, int s) : key(k), serial(s) {}
    int key;
    int serial;
};

int ByKey(void*, const TBTreeItem* a, const TBTreeItem* b)
{
    const int x = static_cast<const Item*>(a)->key;
    const int y = static_cast<const Item*>(b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}

int ByKeyDescending(void*, const TBTreeItem* a, const TBTreeItem* b)
{
    return ByKey(nullptr, b, a);
}

std::string Label(const TBTreeItem* item)
{
    return std::to_string(static_cast<const Item*>(item)->key);
}

std::vector<const Item*> Walk(TBTreeMemory& tree)
{
    std::vector<const Item*> out;
    for (TBTreeItem* it = tree.First(); it != nullptr; it = tree.Next(it))
        out.push_back(static_cast<const Item*>(it));
    return out;
}

std::vector<std::unique_ptr<Item>> MakeItems(int n)
{
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < n; ++i)
        items.push_back(std::make_unique<Item>(i, i));
    return items;
}

TEST(TBTreeMemory, InsertionExampleSplitsThenPassesToTheLeftSibling)
{
    auto items = MakeItems(9);
    TBTreeMemory tree(0, ByKey, nullptr);
    const std::pair<int, const char*> steps[] = {
        {1, "(1)"},
        {2, "(1 2)"},
        {3, "(1 2 3)"},
        {4, "(1 2 3 4)"},
        {5, "[(1 2) 3 (4 5)]"},
        {6, "[(1 2) 3 (4 5 6)]"},
        {7, "[(1 2) 3 (4 5 6 7)]"},
        {8, "[(1 2 3) 4 (5 6 7 8)]"},
    };
    for (const auto& [key, shape] : steps) {
        tree.Insert(items[key].get());
        EXPECT_EQ(tree.Dump(Label), shape) << "after inserting " << key;
    }
}

// Each scenario runs steps of inserts ("+k") and removals ("-k") and pins
// the node structure after each step, so that every passing, splitting,
// borrowing and merging rule is held to its exact shape.
struct ShapeStep {
    const char* ops;
    const char* shape;
};

std::string Ascending(int from, int to, int step)
{
    std::string ops;
    for (int k = from; k <= to; k += step)
        ops += "+" + std::to_string(k) + " ";
    return ops;
}

void RunShapes(const std::vector<ShapeStep>& steps)
{
    auto items = MakeItems(301);
    TBTreeMemory tree(0, ByKey, nullptr);
    for (const ShapeStep& step : steps) {
        std::istringstream in(step.ops);
        std::string op;
        while (in >> op) {
            Item* item = items[size_t(std::stoi(op.substr(1)))].get();
            if (op[0] == '+')
                tree.Insert(item);
            else
                tree.Remove(item);
        }
        ASSERT_EQ(tree.Dump(Label), step.shape) << "after " << step.ops;
        ASSERT_EQ(tree.CheckStructure(), "") << "after " << step.ops;
    }
}

TEST(TBTreeMemory, InsertAndRemoveRulesKeepTheirExactShapes)
{
    const std::string upTo8 = Ascending(1, 8, 1);
    const std::string upTo200 = Ascending(10, 200, 10);
    const std::string upTo100 = Ascending(10, 100, 10);
    const std::string upTo10 = Ascending(1, 10, 1);
    // Ascending keys: passing left, splitting into a parent of two and of
    // three children; then removals that borrow and merge at both levels.
    RunShapes({
        {upTo8.c_str(), "[(1 2 3) 4 (5 6 7 8)]"},
        {"+9", "[(1 2 3 4) 5 (6 7 8 9)]"},
        {"+10", "[(1 2 3 4) 5 (6 7) 8 (9 10)]"},
        {"+11 +12 +13", "[(1 2 3 4) 5 (6 7 8) 9 (10 11 12 13)]"},
        {"+14", "[(1 2 3 4) 5 (6 7 8 9) 10 (11 12 13 14)]"},
        {"+15", "[[(1 2 3 4) 5 (6 7 8 9)] 10 [(11 12) 13 (14 15)]]"},
        {"+16 +17 +18", "[[(1 2 3 4) 5 (6 7 8 9)] 10 [(11 12 13) 14 (15 16 17 18)]]"},
        {"+19 +20", "[[(1 2 3 4) 5 (6 7 8 9)] 10 [(11 12 13 14) 15 (16 17) 18 (19 20)]]"},
        {"-1 -2 -3", "[[(4 5 6) 7 (8 9)] 10 [(11 12 13 14) 15 (16 17) 18 (19 20)]]"},
        {"-4 -5", "[[(6 7 8 9) 10 (11 12 13 14)] 15 [(16 17) 18 (19 20)]]"},
        {"-20", "[(6 7 8 9) 10 (11 12 13 14) 15 (16 17 18 19)]"},
        {"-10", "[(6 7 8 9) 11 (12 13 14) 15 (16 17 18 19)]"},
        {"-12 -13", "[(6 7 8 9) 11 (14 15) 16 (17 18 19)]"},
        {"-14", "[(6 7 8 9) 11 (15 16) 17 (18 19)]"},
        {"-19", "[(6 7 8 9) 11 (15 16 17 18)]"},
        {"-15 -16 -17", "[(6 7 8) 9 (11 18)]"},
        {"-6 -7", "(8 9 11 18)"},
        {"-8 -9 -11 -18", ""},
    });
    // Passing right from a middle child, and the repairs of the second and
    // third child.
    RunShapes({
        {upTo100.c_str(), "[(10 20 30 40) 50 (60 70) 80 (90 100)]"},
        {"+65 +75", "[(10 20 30 40) 50 (60 65 70 75) 80 (90 100)]"},
        {"+66", "[(10 20 30 40) 50 (60 65 66 70) 75 (80 90 100)]"},
        {"-100 -90", "[(10 20 30 40) 50 (60 65) 66 (70 75 80)]"},
        {"+61", "[(10 20 30 40) 50 (60 61 65) 66 (70 75 80)]"},
        {"-80 -75", "[(10 20 30 40) 50 (60 61) 65 (66 70)]"},
        {"-10 -20 -60", "[(30 40 50 61) 65 (66 70)]"},
        {"+67", "[(30 40 50 61) 65 (66 67 70)]"},
        {"-30 -40 -50", "[(61 65) 66 (67 70)]"},
    });
    // Borrowing a child from the left internal sibling, and merging the
    // first internal child with its right sibling.
    RunShapes({
        {upTo200.c_str(),
            "[[(10 20 30 40) 50 (60 70 80 90)] 100 [(110 120 130 140) 150 (160 170) 180 (190 200)]]"},
        {"+95", "[[(10 20 30 40) 50 (60 70) 80 (90 95)] 100 [(110 120 130 140) 150 (160 170) 180 (190 200)]]"},
        {"-200", "[[(10 20 30 40) 50 (60 70) 80 (90 95)] 100 [(110 120 130 140) 150 (160 170 180 190)]]"},
        {"-190 -180 -170", "[[(10 20 30 40) 50 (60 70) 80 (90 95)] 100 [(110 120 130) 140 (150 160)]]"},
        {"-110 -120", "[[(10 20 30 40) 50 (60 70)] 80 [(90 95) 100 (130 140 150 160)]]"},
        {"-10 -20 -60", "[(30 40 50 70) 80 (90 95) 100 (130 140 150 160)]"},
    });
    // The second of three children merges into the third.
    RunShapes({
        {upTo10.c_str(), "[(1 2 3 4) 5 (6 7) 8 (9 10)]"},
        {"-6", "[(1 2 3 4) 5 (7 8 9 10)]"},
    });
    // A full middle child tries its left sibling before its right one.
    RunShapes({
        {upTo100.c_str(), "[(10 20 30 40) 50 (60 70) 80 (90 100)]"},
        {"-10 +65 +75", "[(20 30 40) 50 (60 65 70 75) 80 (90 100)]"},
        {"+66", "[(20 30 40 50) 60 (65 66 70 75) 80 (90 100)]"},
    });
}

TEST(TBTreeMemory, RemovingEverythingInAnyOrderLeavesNoRoot)
{
    std::mt19937 rng(7);
    for (int n : {1, 2, 5, 9, 17, 64, 300, 2000}) {
        auto items = MakeItems(n);
        TBTreeMemory tree(0, ByKey, nullptr);
        std::vector<Item*> order;
        for (auto& item : items)
            order.push_back(item.get());
        std::shuffle(order.begin(), order.end(), rng);
        for (Item* item : order)
            tree.Insert(item);
        ASSERT_EQ(tree.CheckStructure(), "") << n;
        std::shuffle(order.begin(), order.end(), rng);
        size_t left = size_t(n);
        for (Item* item : order) {
            tree.Remove(item);
            size_t count = 0;
            ASSERT_EQ(tree.CheckStructure(&count), "") << "n=" << n << " removed " << item->key;
            ASSERT_EQ(count, --left);
        }
        EXPECT_TRUE(tree.Empty());
        EXPECT_EQ(tree.First(), nullptr);
        EXPECT_EQ(tree.Dump(Label), "");
    }
}

TEST(TBTreeMemory, EqualKeysKeepInsertionOrder)
{
    std::mt19937 rng(11);
    std::vector<std::unique_ptr<Item>> items;
    TBTreeMemory tree(0, ByKey, nullptr);
    for (int i = 0; i < 500; ++i) {
        items.push_back(std::make_unique<Item>(int(rng() % 4), i));
        tree.Insert(items.back().get());
    }
    const auto walked = Walk(tree);
    ASSERT_EQ(walked.size(), items.size());
    for (size_t i = 1; i < walked.size(); ++i) {
        ASSERT_LE(walked[i - 1]->key, walked[i]->key);
        if (walked[i - 1]->key == walked[i]->key) {
            ASSERT_LT(walked[i - 1]->serial, walked[i]->serial);
        }
    }
}

TEST(TBTreeMemory, FindReturnsTheFirstItemNotBeforeTheKey)
{
    std::vector<std::unique_ptr<Item>> items;
    TBTreeMemory tree(0, ByKey, nullptr);
    for (int k = 0; k < 100; ++k) {
        items.push_back(std::make_unique<Item>(k * 10, k));
        tree.Insert(items.back().get());
    }
    // Every gap between stored keys, including those whose answer sits in
    // an internal node above the leaf the search ends in.
    for (int probe = -5; probe <= 1000; ++probe) {
        Item key(probe, -1);
        const auto* found = static_cast<const Item*>(tree.Find(&key));
        if (probe > 990) {
            EXPECT_EQ(found, nullptr) << probe;
        } else {
            ASSERT_NE(found, nullptr) << probe;
            EXPECT_EQ(found->key, (std::max(probe, 0) + 9) / 10 * 10) << probe;
        }
    }
}

TEST(TBTreeMemory, NextWorksWhileOtherLookupsRunBetweenItsSteps)
{
    auto items = MakeItems(200);
    TBTreeMemory tree(0, ByKey, nullptr);
    for (auto& item : items)
        tree.Insert(item.get());
    int expected = 0;
    for (TBTreeItem* it = tree.First(); it != nullptr; it = tree.Next(it)) {
        EXPECT_EQ(static_cast<Item*>(it)->key, expected++);
        Item key(199 - expected, -1);
        tree.Find(&key);
        tree.First();
    }
    EXPECT_EQ(expected, 200);
}

TEST(TBTreeMemory, AnItemSitsInOneContainerOfEachIndex)
{
    auto items = MakeItems(50);
    TBTreeMemory ascending(0, ByKey, nullptr);
    TBTreeMemory descending(1, ByKeyDescending, nullptr);
    for (auto& item : items) {
        ascending.Insert(item.get());
        descending.Insert(item.get());
    }
    TBTreeMemory another(0, ByKey, nullptr);
    EXPECT_THROW(another.Insert(items[3].get()), std::logic_error);
    for (int k = 0; k < 50; k += 3) {
        ascending.Remove(items[k].get());
        // Removing twice, or from a container it is not in, does nothing.
        ascending.Remove(items[k].get());
    }
    EXPECT_EQ(Walk(ascending).size(), 33u);
    const auto down = Walk(descending);
    ASSERT_EQ(down.size(), 50u);
    EXPECT_EQ(down.front()->key, 49);
    EXPECT_EQ(down.back()->key, 0);
    EXPECT_EQ(ascending.CheckStructure(), "");
    EXPECT_EQ(descending.CheckStructure(), "");
}

// Random inserts, removals and lookups against std::multiset, checking the
// structure after every step.
TEST(TBTreeMemory, AgreesWithMultisetUnderRandomOperations)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        using Key = std::pair<int, int>;  // key, insertion serial
        std::multiset<Key> reference;
        std::vector<std::unique_ptr<Item>> pool;
        std::vector<Item*> inside;
        TBTreeMemory tree(0, ByKey, nullptr);
        const int keyRange = seed == 1 ? 20 : 2000;
        for (int step = 0; step < 6000; ++step) {
            const uint32_t op = rng() % 10;
            if (op < 5 || inside.empty()) {
                pool.push_back(std::make_unique<Item>(int(rng() % keyRange), step));
                tree.Insert(pool.back().get());
                inside.push_back(pool.back().get());
                reference.insert({pool.back()->key, step});
            } else if (op < 9) {
                const size_t at = rng() % inside.size();
                Item* victim = inside[at];
                tree.Remove(victim);
                reference.erase(reference.find({victim->key, victim->serial}));
                inside.erase(inside.begin() + long(at));
            } else {
                Item key(int(rng() % (keyRange + 2)) - 1, -1);
                const auto* found = static_cast<const Item*>(tree.Find(&key));
                const auto expected = reference.lower_bound({key.key, -1});
                if (expected == reference.end()) {
                    ASSERT_EQ(found, nullptr);
                } else {
                    ASSERT_NE(found, nullptr);
                    ASSERT_EQ(std::make_pair(found->key, found->serial), *expected);
                }
            }
            size_t count = 0;
            ASSERT_EQ(tree.CheckStructure(&count), "") << "seed " << seed << " step " << step;
            ASSERT_EQ(count, reference.size());
        }
        const auto walked = Walk(tree);
        ASSERT_EQ(walked.size(), reference.size());
        auto ref = reference.begin();
        for (const Item* item : walked)
            ASSERT_EQ(std::make_pair(item->key, item->serial), *ref++);
    }
}

TEST(TBTreeMemory, PoolGrowsInBlocksAndGivesThemBack)
{
    const size_t usersBefore = TBTreeNodePool::Current().users;
    {
        auto items = MakeItems(5000);
        TBTreeMemory tree(0, ByKey, nullptr);
        for (auto& item : items)
            tree.Insert(item.get());
        const auto full = TBTreeNodePool::Current();
        EXPECT_EQ(full.users, usersBefore + 1);
        EXPECT_GT(full.blocks, 50u);
        EXPECT_LT(full.freeNodes, size_t(TBTreeNodePool::kBlockNodes));
        for (auto& item : items)
            tree.Remove(item.get());
        // Fully free blocks go back while at least 34 nodes are free.
        const auto empty = TBTreeNodePool::Current();
        EXPECT_LE(empty.blocks, 2u);
        EXPECT_EQ(empty.freeNodes, empty.blocks * TBTreeNodePool::kBlockNodes);
    }
    if (usersBefore == 0) {
        EXPECT_EQ(TBTreeNodePool::Current().blocks, 0u);
    }
}

} // namespace
