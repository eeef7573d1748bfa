// The record container against std::multiset on the same items, and a
// record tree of 100k records saved and loaded again.
#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/MemorySink.h"
#include "storage/MemorySource.h"
#include "storage/TBTreeMemory.h"
#include "storage/WidePath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Item : TBTreeItem {
    int key = 0;
};

// A three-way compare returning -1, 0 or 1 without subtracting keys, so large keys cannot
// overflow. The first argument is unused, and nullptr is passed for it.
int ByKey(void*, const TBTreeItem* a, const TBTreeItem* b)
{
    const int x = static_cast<const Item*>(a)->key;
    const int y = static_cast<const Item*>(b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Orders by the same key as ByKey, so both containers sort the items alike.
struct ByKeyLess {
    bool operator()(const Item* a, const Item* b) const { return a->key < b->key; }
};

// Seed 5 makes the keys repeat across runs. Keys fall in [0, 4n), so duplicates occur: for n =
// 1000000 they lie in 0 to 3999999.
std::vector<int> Keys(size_t n)
{
    std::mt19937 rng(5);
    std::vector<int> keys(n);
    for (auto& k : keys)
        k = int(rng() % (n * 4));
    return keys;
}

void BM_TBTreeInsertFind(benchmark::State& state)
{
    const auto keys = Keys(size_t(state.range(0)));
    for (auto _ : state) {
        // Building the items and the empty tree is untimed. The timed part inserts all n items,
        // then looks up each key once.
        state.PauseTiming();
        auto items = std::make_unique<Item[]>(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            items[i].key = keys[i];
        auto tree = std::make_unique<TBTreeMemory>(0, ByKey, nullptr);
        state.ResumeTiming();
        for (size_t i = 0; i < keys.size(); ++i)
            tree->Insert(&items[i]);
        // probe carries only a key, which is all ByKey reads.
        Item probe;
        for (int k : keys) {
            probe.key = k;
            benchmark::DoNotOptimize(tree->Find(&probe));
        }
        // Freeing the tree and the items is kept out of the timing, and the tree is reset before
        // the items it points to.
        state.PauseTiming();
        tree.reset();
        items.reset();
        state.ResumeTiming();
    }
    // One item is counted per key, covering its insert and its find.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TBTreeInsertFind)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MultisetInsertFind(benchmark::State& state)
{
    const auto keys = Keys(size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto items = std::make_unique<Item[]>(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            items[i].key = keys[i];
        auto set = std::make_unique<std::multiset<const Item*, ByKeyLess>>();
        state.ResumeTiming();
        for (size_t i = 0; i < keys.size(); ++i)
            set->insert(&items[i]);
        Item probe;
        for (int k : keys) {
            probe.key = k;
            // lower_bound stands in for Find, returning the first item whose key is not less than
            // the probe's.
            benchmark::DoNotOptimize(set->lower_bound(&probe));
        }
        state.PauseTiming();
        set.reset();
        items.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MultisetInsertFind)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 groups of 99 records: numbers, narrow and wide texts, like the
// catalogue and profiles of a configuration file.
std::unique_ptr<LumOpt> BuildTree()
{
    auto root = std::make_unique<LumOpt>();
    for (uint32_t g = 0; g < 1000; ++g) {
        // Group ids start at 0x1000, so group g is number 0x1000 + g.
        LumOpt* group = root->AddChild(0x1000 + g);
        for (uint32_t r = 0; r < 98; ++r) {
            // Record kinds cycle by r % 3: numbers g * 1000 + r, narrow texts, and wide texts
            // ending in r % 7 copies of 'x'. Example: r = 5 is wide with 5 x's.
            if (r % 3 == 0)
                group->SetChildNumber(r, int32_t(g * 1000 + r));
            else if (r % 3 == 1)
                group->SetChildText(r, "Name of a book " + std::to_string(r));
            else
                group->SetChildWideText(r, u"\u0410\u0432\u0442\u043e\u0440 " + std::u16string(size_t(r % 7), u'x'));
        }
    }
    return root;
}

size_t CountRecords(LumOpt& node)
{
    // Starts at 1 to count the node itself, then adds every descendant reached through First and
    // Next.
    size_t n = 1;
    for (LumOpt* c = node.First(); c != nullptr; c = node.Next(c))
        n += CountRecords(*c);
    return n;
}

void BM_LumOptSaveLoadMemory(benchmark::State& state)
{
    // The tree is built once outside the loop. Each iteration saves it whole to memory and loads
    // it into a fresh LumOpt.
    auto root = BuildTree();
    const size_t records = CountRecords(*root);
    size_t bytes = 0;
    for (auto _ : state) {
        MemorySink sink;
        root->SaveTo(sink);
        // bytes keeps the image size of the last save.
        bytes = sink.Bytes().size();
        MemorySource source(sink.Bytes());
        LumOpt back;
        back.LoadFrom(source);
        benchmark::DoNotOptimize(back.ChildCount());
    }
    state.counters["records"] = double(records);
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * int64_t(records));
}
BENCHMARK(BM_LumOptSaveLoadMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through a file with the configuration file's geometry (4 MiB x 4).
void BM_LumOptSaveLoadFile(benchmark::State& state)
{
    auto root = BuildTree();
    const size_t records = CountRecords(*root);
    // mkstemp creates a uniquely named file, which is closed at once and recreated through
    // WideCreateFile on every iteration.
    std::string path = (std::filesystem::temp_directory_path() / "lumbench-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        std::abort();
    ::close(fd);
    // The path is widened one char at a time into UTF-16.
    const std::u16string wide(path.begin(), path.end());
    for (auto _ : state) {
        LumFile file;
        // 22 cluster bits with 4 clusters gives 4 MiB clusters, 1 << 22 bytes each.
        file.Attach(WideCreateFile(wide), 22, 4);
        FileSink sink(file, 0);
        root->SaveTo(sink);
        // The load reads from offset 0, where the save began, after the flush.
        file.Flush();
        FileSource source(file, 0);
        LumOpt back;
        back.LoadFrom(source);
        benchmark::DoNotOptimize(back.ChildCount());
    }
    // The file is removed only after the loop ends.
    std::remove(path.c_str());
    state.counters["records"] = double(records);
    state.SetItemsProcessed(state.iterations() * int64_t(records));
}
BENCHMARK(BM_LumOptSaveLoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
