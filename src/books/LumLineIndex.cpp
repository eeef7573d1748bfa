/*
 * Narrows the library's lines to those that may begin with a searched text. Build files each
 * non-empty line of at least kKeyLength units under a key built from its first kKeyLength
 * case-folded units. Lines with a surrogate among those units go into a separate list. Candidates
 * returns the key's hits merged with that list.
 */
#include "books/LumLineIndex.h"

#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <iterator>

namespace {

char16_t FoldedUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    // ASCII letters are folded directly; other units go through ICU's default case folding.
    return char16_t(u_foldCase(unit, U_FOLD_CASE_DEFAULT));
}

bool HitBefore(const LumLineIndex::Hit& a, const LumLineIndex::Hit& b)
{
    return a.entry != b.entry ? a.entry < b.entry : a.line < b.line;
}

} // namespace

bool LumLineIndex::Indexable(std::u16string_view text)
{
    if (text.size() < kKeyLength)
        return false;
    for (size_t i = 0; i < kKeyLength; ++i) {
        if (U16_IS_SURROGATE(text[i]))
            return false;
    }
    return true;
}

uint64_t LumLineIndex::Key(std::u16string_view text)
{
    // Each folded unit is shifted in 16 bits at a time, so the first unit ends up highest.
    uint64_t key = 0;
    for (size_t i = 0; i < kKeyLength; ++i)
        key = key << 16 | FoldedUnit(text[i]);
    return key;
}

void LumLineIndex::Build(const LumBrowseFile& library)
{
    Clear();
    for (size_t e = 0; e < library.Count(); ++e) {
        const LumBrowseFileObject& entry = library.At(e);
        for (int i = entry.FirstNonEmpty(); i != LumBrowseFileText::kNone; i = entry.Line(i).nextNonEmpty) {
            const std::u16string_view text = entry.Line(i).text;
            // A line shorter than the key can only begin with a text shorter
            // than the key, and such texts are never looked up here.
            if (text.size() < kKeyLength)
                continue;
            const Hit hit{uint32_t(e), uint32_t(i)};
            if (Indexable(text))
                hits_[Key(text)].push_back(hit);
            else
                unindexed_.push_back(hit);
        }
    }
    built_ = true;
}

void LumLineIndex::Clear()
{
    hits_.clear();
    unindexed_.clear();
    built_ = false;
}

const std::vector<LumLineIndex::Hit>& LumLineIndex::Candidates(std::u16string_view text) const
{
    const auto it = hits_.find(Key(text));
    // A text whose key has no hits can still match a line in unindexed_, because those lines never
    // got a key.
    if (it == hits_.end())
        return unindexed_;
    if (unindexed_.empty())
        return it->second;
    // Build walks entries and lines in order, so both lists are ordered by entry, then line, and
    // the merge keeps that order. The result lives in merged_, which the next call overwrites.
    merged_.clear();
    std::merge(it->second.begin(), it->second.end(), unindexed_.begin(), unindexed_.end(), std::back_inserter(merged_),
        HitBefore);
    return merged_;
}
