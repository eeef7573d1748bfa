/*
 * Groups the library's entries for the tree view and picks the preview lines of a book. Build
 * sorts the entries into special, unknown and per-author groups in one pass, then sorts each
 * author group and the groups themselves. The unknown and special groups are appended last, and
 * only when they hold books. Groups hold raw pointers into the library's entries.
 */
#include "books/LumLibraryTree.h"

#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumSort.h"
#include "books/LumTextCompare.h"

#include <unordered_map>

namespace {

int BySourceName(const LumBrowseFileObject* a, const LumBrowseFileObject* b)
{
    return LumTextCompare::Order(a->sourceName, b->sourceName);
}

int ByTitleThenSourceName(const LumBrowseFileObject* a, const LumBrowseFileObject* b)
{
    const int byTitle = LumTextCompare::Order(a->Title(), b->Title());
    return byTitle != 0 ? byTitle : BySourceName(a, b);
}

} // namespace

std::vector<LumTreeGroup> LumLibraryTree::Build(const LumBrowseFile& library, const LumTreeCaptions& captions)
{
    std::vector<LumTreeGroup> authors;
    std::unordered_map<std::u16string, size_t> groupOfAuthor;
    LumTreeGroup unknown{LumTreeGroupKind::Unknown, captions.author + captions.unknown, {}};
    LumTreeGroup special{LumTreeGroupKind::Special, captions.special, {}};
    for (const auto& owned : library.Entries()) {
        LumBrowseFileObject* entry = owned.get();
        if (entry->special) {
            special.books.push_back(entry);
        } else if (entry->Author().empty()) {
            unknown.books.push_back(entry);
        } else {
            // The key is the case-folded author. emplace leaves an existing key alone, so the
            // first entry of an author fixes the group's index and caption, and opened is true
            // only then.
            const auto [it, opened] = groupOfAuthor.emplace(LumTextCompare::Fold(entry->Author()), authors.size());
            if (opened)
                authors.push_back({LumTreeGroupKind::Author, captions.author + entry->Author(), {}});
            authors[it->second].books.push_back(entry);
        }
    }
    for (LumTreeGroup& group : authors)
        LumSort(group.books, ByTitleThenSourceName);
    // The author groups are sorted through pointers and then moved out once in sorted order, so
    // sorting never moves their book vectors.
    std::vector<LumTreeGroup*> order;
    for (LumTreeGroup& group : authors)
        order.push_back(&group);
    LumSort(order, [](const LumTreeGroup* a, const LumTreeGroup* b) { return LumTextCompare::Order(a->caption, b->caption); });

    std::vector<LumTreeGroup> groups;
    groups.reserve(order.size() + 2);
    for (LumTreeGroup* group : order)
        groups.push_back(std::move(*group));
    for (LumTreeGroup* group : {&unknown, &special}) {
        if (group->books.empty())
            continue;
        LumSort(group->books, BySourceName);
        groups.push_back(std::move(*group));
    }
    return groups;
}

std::vector<const LumBrowseFileText*> LumLibraryTree::VisiblePreview(const LumBrowseFileObject& entry, int visibleLines)
{
    std::vector<const LumBrowseFileText*> lines;
    // Follows the nextNonEmpty chain from FirstNonEmpty until it reaches kNone or visibleLines
    // pointers are taken. A count of zero or less gives an empty list.
    for (int i = entry.FirstNonEmpty(); i != LumBrowseFileText::kNone && int(lines.size()) < visibleLines;
         i = entry.Line(i).nextNonEmpty)
        lines.push_back(&entry.Line(i));
    return lines;
}
