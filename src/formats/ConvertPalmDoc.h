#pragma once
// Turns a Palm DOC e-book (.pdb, .prc) into a plain byte text file. Every
// record after the first is taken as text packed with the Palm DOC scheme;
// the bytes are written as they come out, without code-page conversion
// (the import preview chooses the code page later). CR becomes LF.
#include "platform/LumResult.h"

#include <string>

// Writes the text file. Fails when the source cannot be opened or the
// target cannot be created or written (Io), or when the source's record
// table does not fit the file (Damaged). The target is created anew.
[[nodiscard]] LumStatus ConvertPalmDoc(const std::u16string& sourcePath, const std::u16string& targetPath);
