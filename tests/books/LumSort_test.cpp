// The library's sort: the exchange phase inside runs of four does not keep
// equal elements in order, the merges do, and the result is sorted for any
// length around the run and merge boundaries.
#include "books/LumSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Item {
    int key;
    std::string name;
};

int ByKey(const Item* a, const Item* b)
{
    return a->key < b->key ? -1 : a->key > b->key ? 1 : 0;
}

std::vector<std::string> Names(const std::vector<Item*>& items)
{
    std::vector<std::string> names;
    for (const Item* item : items)
        names.push_back(item->name);
    return names;
}

TEST(LumSortTest, ExchangePhaseReordersEqualElements)
{
    Item b{2, "B"};
    Item b2{2, "B'"};
    Item a{1, "A"};
    std::vector<Item*> items{&b, &b2, &a};
    LumSort(items, ByKey);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"A", "B'", "B"}));
}

TEST(LumSortTest, MergesKeepEqualElementsInOrder)
{
    // Two runs of four, each already sorted, with equal keys across them:
    // the left run's elements come first.
    std::vector<Item> storage{{1, "a1"}, {2, "a2"}, {3, "a3"}, {4, "a4"}, {1, "b1"}, {2, "b2"}, {3, "b3"}, {4, "b4"}};
    std::vector<Item*> items;
    for (Item& item : storage)
        items.push_back(&item);
    LumSort(items, ByKey);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3", "b3", "a4", "b4"}));
}

TEST(LumSortTest, SortsEveryLengthAroundTheBoundaries)
{
    std::mt19937 random(7);
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 100u, 1000u}) {
        std::vector<Item> storage(n);
        for (Item& item : storage)
            item.key = int(random() % 10);
        std::vector<Item*> items;
        for (Item& item : storage)
            items.push_back(&item);
        LumSort(items, ByKey);
        ASSERT_EQ(items.size(), n);
        EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->key < b->key; }))
            << "length " << n;
        std::vector<Item*> sortedPointers = items;
        std::sort(sortedPointers.begin(), sortedPointers.end());
        EXPECT_EQ(std::adjacent_find(sortedPointers.begin(), sortedPointers.end()), sortedPointers.end())
            << "an element was lost or doubled at length " << n;
    }
}

} // namespace
