#pragma once
// The book properties dialog as the library sees it: the window that lets
// the user set a book's author and title (taking preview lines into either
// field with a click), or a stand-in that answers without asking.
#include <string>
#include <vector>

class LumBrowseFileObject;

class LumBookPropDialog {
public:
    virtual ~LumBookPropDialog() = default;
    // Shows the entry with its preview lines, the author and title fields
    // preset from `author` and `title`, and the remembered authors offered
    // in the author field's list. True when the user pressed OK; the two
    // texts then hold the fields as the user left them.
    virtual bool Ask(const LumBrowseFileObject& entry, const std::vector<std::u16string>& authors,
        std::u16string& author, std::u16string& title) = 0;
};
