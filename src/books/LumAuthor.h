#pragma once
// The remembered author decisions: authors the detection found or the user
// typed, and author and title texts that were replaced and must never be
// taken again. The list is ordered by kind, highest first, and within a
// kind the most recently remembered name comes first. It is kept in the
// configuration in list order.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct AuthorRecord;

enum class LumAuthorKind : int32_t {
    // A replaced title: never taken as a title again.
    RejectedTitle = 0,
    // A replaced author: never taken as an author again.
    RejectedAuthor = 1,
    // An author the detection found.
    Detected = 2,
    // An author the user typed.
    Typed = 3,
};

struct LumAuthorObject {
    std::u16string name;
    LumAuthorKind kind = LumAuthorKind::Detected;
    // Scratch of one detection: the name has been applied to the library.
    bool applied = false;
};

class LumAuthor {
public:
    using List = std::list<LumAuthorObject>;

    // Removes every entry whose name equals this one exactly.
    void Forget(const std::u16string& name);
    // Forgets the name, then inserts it before the first entry whose kind
    // is not higher than the new one.
    LumAuthorObject& Remember(LumAuthorKind kind, const std::u16string& name);

    // Whether the name is remembered with this kind: code unit by code unit,
    // or ignoring letter case.
    bool RememberedExactly(LumAuthorKind kind, std::u16string_view name) const;
    bool RememberedEqual(LumAuthorKind kind, std::u16string_view name) const;

    void ClearApplied();
    // The first name of kind Detected or Typed not yet applied, or null.
    LumAuthorObject* NextToApply();

    // The names the book properties dialog offers: every Detected and Typed
    // name, in exact (code unit) order.
    std::vector<std::u16string> OfferedNames() const;

    const List& Items() const { return items_; }
    size_t Count() const { return items_.size(); }
    void Clear();

    // The list as the configuration keeps it, in list order, taken and
    // given back as it is.
    void LoadFrom(const std::vector<AuthorRecord>& records);
    void SaveTo(std::vector<AuthorRecord>& records) const;

private:
    void Index(LumAuthorObject& item);
    void Unindex(const LumAuthorObject& item);

    List items_;
    // Every item under its exact name and under its folded name, for the
    // lookups the detection makes for nearly every line it considers.
    std::unordered_multimap<std::u16string, LumAuthorObject*> exact_;
    std::unordered_multimap<std::u16string, LumAuthorObject*> folded_;
};
