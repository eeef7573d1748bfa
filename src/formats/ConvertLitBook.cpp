#include "formats/ConvertLitBook.h"

#include "formats/LumLit.h"
#include "formats/LumLitImport.h"
#include "formats/ReadOpfMetadata.h"
#include "platform/Utf.h"

#include <algorithm>

namespace {

// Titles and authors lose leading and trailing blanks and control codes.
std::u16string Trimmed(const std::u16string& text)
{
    const auto keep = [](char16_t c) { return c > 32; };
    const auto first = std::find_if(text.begin(), text.end(), keep);
    const auto last = std::find_if(text.rbegin(), text.rend(), keep).base();
    return first < last ? std::u16string(first, last) : std::u16string();
}

}  // namespace

bool ConvertLitBook(const std::u16string& litPath, const std::u16string& folder, LitBookConversion& result,
    std::string& error)
{
    result = LitBookConversion();
    LumLit lit;
    if (lit.Open(litPath)) {
        error = "not a LIT book, or damaged: " + ToUtf8(litPath);
        return true;
    }
    result.packagePath = lit.ExtractPackage(folder);
    if (result.packagePath.empty()) {
        error = "the package of the book is missing or damaged";
        return true;
    }
    std::u16string author;
    std::u16string title;
    ReadOpfMetadata(result.packagePath, author, title);
    result.author = Trimmed(author);
    result.title = Trimmed(title);
    for (const LumLitManifest& item : lit.Manifest(0)) {
        if (!LumLitImport::IsHtmlMediaType(item.mediaType) || !lit.HasContent(item))
            continue;
        const std::u16string path = lit.ExtractItem(folder, item);
        if (path.empty()) {
            error = "cannot extract " + ToUtf8(item.fileName) + " (damaged, or an unsafe name)";
            return true;
        }
        result.itemPaths.push_back(path);
    }
    if (result.itemPaths.empty()) {
        error = "the book holds no HTML document";
        return true;
    }
    return false;
}
