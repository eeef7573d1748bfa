#pragma once
// Stores a library entry's changed author and title into its book file and
// renames the file after them: "<author> - <title>.book", or the source's
// name (full stops made underscores) when there is no author, with
// " - 01", " - 02" ... inserted when another book holds the name.
#include <string>

class LumBookFile;
class LumBrowseFileObject;

enum class LumWriteBack {
    // The entry was not modified, or its file is gone.
    Nothing,
    // The entry is the open book: its records took the texts, and the next
    // save of the reading state writes them.
    OpenBook,
    // The records were rewritten (and the file renamed when the name
    // changed).
    Rewritten,
    // The file could not be verified or written: the texts stay in memory
    // and the file keeps its name.
    Failed,
};

// Clears the modified mark first, so a failure is not retried at every
// later write-back.
LumWriteBack WriteBackEntry(LumBrowseFileObject& entry, LumBookFile* openBook);

// The name part of the book file an entry should have. The characters a
// file name on the original system cannot hold, '/', and leading full
// stops are left out, so neither a title such as "../../x" nor an author
// can move a book out of its folder or hide it.
std::u16string EntryBookStem(const std::u16string& author, const std::u16string& title,
    const std::u16string& sourceName);

// The path the book at currentPath gets for the stem: the plain name when
// it is free (or already the book's own), else the first numbered name that
// is. The name is shortened to fit the file system.
std::u16string RenamedBookPath(const std::u16string& currentPath, const std::u16string& stem);
