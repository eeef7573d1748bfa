#pragma once
// The library's sort of pointer arrays, with a three-way comparison
// (negative, zero, positive). It works in two phases:
//
// 1. Exchange: the array is cut into runs of four (the last may be
//    shorter); within a run, each position i is compared with every later
//    position j, in order, and the two are exchanged when the comparison
//    of (i, j) is positive.
// 2. Merge: runs of width 4, 8, 16 ... are merged pairwise into a second
//    array, which then swaps roles with the first. A negative comparison
//    takes the left element, a positive one the right, and zero takes the
//    left followed by the right.
//
// Equal elements keep their order through the merges but not through the
// exchanges: B, B', A (B and B' equal, A first) sorts to A, B', B. Callers
// that show the order to the user rely on exactly this result.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

inline constexpr size_t kLumSortRun = 4;

template <class T, class Compare>
void LumSort(std::vector<T*>& items, Compare&& compare)
{
    const size_t n = items.size();
    for (size_t run = 0; run < n; run += kLumSortRun) {
        const size_t end = std::min(run + kLumSortRun, n);
        for (size_t i = run; i < end; ++i) {
            for (size_t j = i + 1; j < end; ++j) {
                if (compare(items[i], items[j]) >= 1)
                    std::swap(items[i], items[j]);
            }
        }
    }
    if (n <= kLumSortRun)
        return;
    std::vector<T*> other(n);
    std::vector<T*>* from = &items;
    std::vector<T*>* to = &other;
    for (size_t width = kLumSortRun; width < n; width *= 2) {
        for (size_t begin = 0; begin < n; begin += 2 * width) {
            const size_t middle = std::min(begin + width, n);
            const size_t end = std::min(begin + 2 * width, n);
            size_t left = begin;
            size_t right = middle;
            size_t out = begin;
            while (left < middle && right < end) {
                const int order = compare((*from)[left], (*from)[right]);
                if (order <= 0)
                    (*to)[out++] = (*from)[left++];
                if (order >= 0)
                    (*to)[out++] = (*from)[right++];
            }
            while (left < middle)
                (*to)[out++] = (*from)[left++];
            while (right < end)
                (*to)[out++] = (*from)[right++];
        }
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(*from);
}
