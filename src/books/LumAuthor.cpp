/*
 * Keeps the remembered authors in a std::list ordered by kind, with two multimaps that index each
 * item by exact and by case-folded name. List nodes never move, so the maps hold raw pointers into
 * the list. Every insert goes through Index, and every removal goes through Unindex or a full
 * Clear, which keeps the list and the maps in step.
 */
#include "books/LumAuthor.h"

#include "books/LumTextCompare.h"
#include "storage/AuthorRecord.h"

#include <algorithm>

void LumAuthor::Forget(const std::u16string& name)
{
    const auto [first, last] = exact_.equal_range(name);
    if (first == last)
        return;
    // All exact-name entries go at once. Folded entries are removed one item at a time below,
    // since other names may fold to the same key.
    exact_.erase(first, last);
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->name == name) {
            Unindex(*it);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
}

LumAuthorObject& LumAuthor::Remember(LumAuthorKind kind, const std::u16string& name)
{
    Forget(name);
    // Kinds run from Typed (3) down to RejectedTitle (0). A new Detected name lands before the
    // first Detected or lower entry, after every Typed one.
    const auto at = std::find_if(items_.begin(), items_.end(),
        [kind](const LumAuthorObject& item) { return int32_t(item.kind) <= int32_t(kind); });
    LumAuthorObject& item = *items_.insert(at, LumAuthorObject{name, kind, false});
    Index(item);
    return item;
}

bool LumAuthor::RememberedExactly(LumAuthorKind kind, std::u16string_view name) const
{
    const auto [first, last] = exact_.equal_range(std::u16string(name));
    return std::any_of(first, last, [kind](const auto& pair) { return pair.second->kind == kind; });
}

bool LumAuthor::RememberedEqual(LumAuthorKind kind, std::u16string_view name) const
{
    const auto [first, last] = folded_.equal_range(LumTextCompare::Fold(name));
    return std::any_of(first, last, [kind](const auto& pair) { return pair.second->kind == kind; });
}

void LumAuthor::ClearApplied()
{
    for (LumAuthorObject& item : items_)
        item.applied = false;
}

LumAuthorObject* LumAuthor::NextToApply()
{
    for (LumAuthorObject& item : items_) {
        if (!item.applied && (item.kind == LumAuthorKind::Detected || item.kind == LumAuthorKind::Typed))
            return &item;
    }
    return nullptr;
}

std::vector<std::u16string> LumAuthor::OfferedNames() const
{
    std::vector<std::u16string> names;
    for (const LumAuthorObject& item : items_) {
        if (item.kind == LumAuthorKind::Detected || item.kind == LumAuthorKind::Typed)
            names.push_back(item.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void LumAuthor::Clear()
{
    items_.clear();
    exact_.clear();
    folded_.clear();
}

void LumAuthor::LoadFrom(const std::vector<AuthorRecord>& records)
{
    Clear();
    for (const AuthorRecord& record : records) {
        // Records are appended in their stored order, which is the kind order SaveTo wrote, so no
        // re-sorting is done.
        items_.push_back(LumAuthorObject{record.text, LumAuthorKind(record.kind), false});
        Index(items_.back());
    }
}

void LumAuthor::SaveTo(std::vector<AuthorRecord>& records) const
{
    records.clear();
    for (const LumAuthorObject& item : items_)
        records.push_back(AuthorRecord{int32_t(item.kind), item.name});
}

void LumAuthor::Index(LumAuthorObject& item)
{
    exact_.emplace(item.name, &item);
    folded_.emplace(LumTextCompare::Fold(item.name), &item);
}

void LumAuthor::Unindex(const LumAuthorObject& item)
{
    const auto [first, last] = folded_.equal_range(LumTextCompare::Fold(item.name));
    // Only the entry that points at this very item is erased; other names with the same folded key
    // stay indexed.
    for (auto it = first; it != last; ++it) {
        if (it->second == &item) {
            folded_.erase(it);
            return;
        }
    }
}
