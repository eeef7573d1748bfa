#pragma once
// What the library window shows, as plain data: one group per author
// (authors that differ only in letter case share a group, captioned after
// the first entry met), a group of books without an author and a group of
// files that do not look like text, each with its books in order.
#include <string>
#include <vector>

class LumBrowseFile;
class LumBrowseFileObject;
struct LumBrowseFileText;

enum class LumTreeGroupKind { Author, Unknown, Special };

struct LumTreeGroup {
    LumTreeGroupKind kind = LumTreeGroupKind::Author;
    std::u16string caption;
    std::vector<LumBrowseFileObject*> books;
};

// The interface texts the captions are made of.
struct LumTreeCaptions {
    std::u16string author = u"Author: ";
    std::u16string unknown = u"Unknown";
    std::u16string special = u"Not Text Files";
};

class LumLibraryTree {
public:
    // Author groups sorted by caption, their books by title and then source
    // name; then the books without an author and the special files, each
    // sorted by source name. Groups without books are left out. Sorting
    // follows the locale and ignores letter case.
    static std::vector<LumTreeGroup> Build(const LumBrowseFile& library, const LumTreeCaptions& captions);

    // The preview lines a book node shows: its first `visibleLines`
    // non-empty lines.
    static std::vector<const LumBrowseFileText*> VisiblePreview(const LumBrowseFileObject& entry, int visibleLines);
};
