#include "formats/ConvertLitBook.h"

#include "formats/LumLit.h"
#include "formats/LumLitImport.h"
#include "platform/Utf.h"

LumStatus ConvertLitBook(const std::u16string& litPath, const std::u16string& folder, LitBookConversion& result)
{
    result = LitBookConversion();
    LumLit lit;
    if (LumStatus opened = lit.Open(litPath); !opened)
        return Fail(opened.Kind(), "not a LIT book, or damaged: " + ToUtf8(litPath) + " (" + opened.Detail() + ")");
    const LumResult<std::u16string> package = lit.ExtractPackage(folder);
    if (!package)
        return Fail(package.Kind(), "the package of the book is missing or damaged (" + package.Detail() + ")");
    result.packagePath = package.Value();
    const LumLitPackage metadata = LumLitImport::ReadPackage(result.packagePath);
    result.author = metadata.author;
    result.title = metadata.title;
    for (const LumLitManifest& item : lit.Manifest(0)) {
        if (!LumLitImport::IsHtmlMediaType(item.mediaType) || !lit.HasContent(item))
            continue;
        const LumResult<std::u16string> path = lit.ExtractItem(folder, item);
        if (!path)
            return Fail(path.Kind(), "cannot extract " + ToUtf8(item.fileName) + " (" + path.Detail() + ")");
        result.itemPaths.push_back(path.Value());
    }
    if (result.itemPaths.empty())
        return Fail(FailureKind::NoText, "the book holds no HTML document");
    return LumStatus::Success();
}
