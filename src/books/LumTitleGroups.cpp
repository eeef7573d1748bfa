/*
 * Keeps decided books in groups keyed by folded author and title, each group ordered by the list
 * position stored in the entry, and collects the keys touched since the last TakeChanged. Build
 * numbers every entry and inserts it; Update moves one entry only when its key differs from the
 * groupKey stored on it; TakeChanged hands out copies of touched groups that still hold two or
 * more books. An entry's groupKey always names the group holding it, which is what lets Erase find
 * it without recomputing the key.
 */
#include "books/LumTitleGroups.h"

#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumTextCompare.h"

#include <algorithm>

// An empty key marks a book that is undecided or lacks an author or a title; such a book joins no
// group.
std::u16string LumTitleGroups::KeyOf(const LumBrowseFileObject& entry)
{
    if (!entry.detection.done || entry.Author().empty() || entry.Title().empty())
        return {};
    // U+0000 cannot end a folded author, so no two pairs share a key.
    return LumTextCompare::Fold(entry.Author()) + u'\0' + LumTextCompare::Fold(entry.Title());
}

void LumTitleGroups::Build(const LumBrowseFile& library)
{
    groups_.clear();
    changed_.clear();
    for (size_t i = 0; i < library.Count(); ++i) {
        LumBrowseFileObject& entry = library.At(i);
        // Positions are set before the insert because lower_bound in Insert orders each group by
        // them.
        entry.detection.position = i;
        entry.detection.groupKey.clear();
        Insert(entry);
    }
}

void LumTitleGroups::Update(LumBrowseFileObject& entry)
{
    // A title changed only in letter case folds to the same key, so nothing moves and no group is
    // marked.
    if (KeyOf(entry) == entry.detection.groupKey)
        return;
    Erase(entry);
    Insert(entry);
}

std::vector<LumTitleGroups::Group> LumTitleGroups::TakeChanged()
{
    std::vector<Group> taken;
    for (const std::u16string& key : changed_) {
        const auto it = groups_.find(key);
        // A touched group that has since emptied or shrunk to one book is left out.
        if (it != groups_.end() && it->second.size() > 1)
            taken.push_back(it->second);
    }
    changed_.clear();
    return taken;
}

void LumTitleGroups::Insert(LumBrowseFileObject& entry)
{
    std::u16string key = KeyOf(entry);
    entry.detection.groupKey = key;
    if (key.empty())
        return;
    Group& group = groups_[key];
    // Binary search by position keeps each group in list order whatever order the inserts come in.
    const auto at = std::lower_bound(group.begin(), group.end(), &entry,
        [](const LumBrowseFileObject* a, const LumBrowseFileObject* b) {
            return a->detection.position < b->detection.position;
        });
    group.insert(at, &entry);
    changed_.insert(std::move(key));
}

void LumTitleGroups::Erase(const LumBrowseFileObject& entry)
{
    const std::u16string& key = entry.detection.groupKey;
    if (key.empty())
        return;
    const auto it = groups_.find(key);
    if (it == groups_.end())
        return;
    Group& group = it->second;
    group.erase(std::remove(group.begin(), group.end(), &entry), group.end());
    // A book leaving can let the others be compared as they were not before.
    changed_.insert(key);
    if (group.empty())
        groups_.erase(it);
}
