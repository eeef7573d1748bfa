#pragma once
// Reads one book file into a library entry: its source name and size, its
// author and title, its preview lines and whether it looks like ordinary
// text. A record area of the older 16-bit format is converted on the way,
// and so is one whose digest is lost while the text's holds.
#include <memory>
#include <string>

class LumBookFile;
class LumBrowseFileObject;

// Null when the file cannot be opened, is not a book, or its records can
// be verified neither way. The book the reading view has open (which may
// be null) is read through the view's own file and record tree.
std::unique_ptr<LumBrowseFileObject> ScanBookFile(const std::u16string& path, LumBookFile* openBook);

// Whether a source of this name is unlikely to be text (programs, pictures,
// archives, release notes), by its extension.
bool IsSpecialSourceName(const std::u16string& sourceName);
