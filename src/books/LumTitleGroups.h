#pragma once
// The decided books of the library grouped by author and title (letter
// case ignored), for the detection's separation of books that ended up
// alike. It notes which groups changed (a book joined or left) since they
// were last looked at, so that the separation, which follows every
// remembered author applied, looks only at groups where something can
// have changed instead of sorting the whole library each time.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class LumBrowseFile;
class LumBrowseFileObject;

class LumTitleGroups {
public:
    using Group = std::vector<LumBrowseFileObject*>;

    // Groups every entry (numbering them in list order) and marks every
    // group changed.
    void Build(const LumBrowseFile& library);
    // Regroups an entry after its author, title or decided state changed.
    void Update(LumBrowseFileObject& entry);
    // The changed groups of two or more books, each in list order, and
    // forgets the marks.
    std::vector<Group> TakeChanged();

private:
    static std::u16string KeyOf(const LumBrowseFileObject& entry);
    void Insert(LumBrowseFileObject& entry);
    void Erase(const LumBrowseFileObject& entry);

    std::unordered_map<std::u16string, Group> groups_;
    std::set<std::u16string> changed_;
};
