#pragma once
// Unpacks a LIT book into a folder: the package document as an OPF file
// and the HTML items (LumLitImport::IsHtmlMediaType) of the book's reading
// order (manifest group 0) as HTML files, with the title and the author
// taken from the package. This is what the companion's "convert" command
// does with a LIT book.
#include "platform/LumResult.h"

#include <string>
#include <vector>

struct LitBookConversion {
    std::u16string title;
    std::u16string author;
    std::u16string packagePath;
    std::vector<std::u16string> itemPaths;
};

// Fails when the book cannot be opened or is damaged, its package is
// missing, an HTML item cannot be decoded or written, or it holds no HTML
// item (NoText). `result` keeps what was written before a failure, and
// those files stay.
[[nodiscard]] LumStatus ConvertLitBook(const std::u16string& litPath, const std::u16string& folder,
    LitBookConversion& result);
