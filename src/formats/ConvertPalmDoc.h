#pragma once
// Turns a Palm DOC e-book (.pdb, .prc) into a plain byte text file. Every
// record after the first is taken as text packed with the Palm DOC scheme;
// the bytes are written as they come out, without code-page conversion
// (the import preview chooses the code page later). CR becomes LF.
#include <string>

// Returns true on failure: the source cannot be opened, its record table
// does not fit the file, or the target cannot be created. The target is
// created anew.
bool ConvertPalmDoc(const std::u16string& sourcePath, const std::u16string& targetPath);
