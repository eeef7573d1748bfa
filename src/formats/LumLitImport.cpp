#include "formats/LumLitImport.h"

#include "books/LumBookWriter.h"
#include "books/Trimmed.h"
#include "formats/LumLit.h"
#include "formats/ReadOpfMetadata.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::array<std::u16string_view, 3> kHtmlMediaTypes = {
    u"text/html", u"application/xhtml+xml", u"text/x-oeb1-document"};
// Documents are read through 64 KiB clusters.
constexpr int kCopyClusterBits = 16;
constexpr int kCopyClusterCount = 2;

std::u16string Lowered(const std::u16string& text)
{
    std::u16string lowered = text;
    for (char16_t& c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    return lowered;
}

// Appends the file to the text; false when the text would grow past what
// a book can hold.
bool Append(const std::u16string& from, std::string& text)
{
    const FileHandle handle = WideOpenFile(from, false);
    if (handle == kInvalidFileHandle)
        return true;
    LumFile in;
    in.Attach(handle, kCopyClusterBits, kCopyClusterCount);
    const int64_t size = in.Size();
    if (int64_t(text.size()) + size > kBookSizeLimit)
        return false;
    const size_t start = text.size();
    text.resize(start + size_t(size));
    for (int64_t done = 0; done < size;) {
        const auto step = uint32_t(std::min<int64_t>(int64_t(1) << kCopyClusterBits, size - done));
        in.Read(text.data() + start + size_t(done), step, done);
        done += step;
    }
    return true;
}

void WriteText(const std::u16string& path, const std::string& text)
{
    const FileHandle handle = WideCreateFile(path);
    if (handle == kInvalidFileHandle)
        throw IoFailure("the joined document cannot be created");
    LumFile out;
    out.Attach(handle, kCopyClusterBits, kCopyClusterCount);
    constexpr size_t kStep = size_t(1) << 30;
    for (size_t done = 0; done < text.size(); done += std::min(kStep, text.size() - done))
        out.Write(text.data() + done, uint32_t(std::min(kStep, text.size() - done)), int64_t(done));
    out.Close();
}

} // namespace

bool LumLitImport::IsHtmlMediaType(const std::u16string& mediaType)
{
    const std::u16string type = Lowered(mediaType);
    for (std::u16string_view html : kHtmlMediaTypes) {
        if (type == html)
            return true;
    }
    return false;
}

LumLitPackage LumLitImport::ReadPackage(const std::u16string& opfPath)
{
    std::u16string author;
    std::u16string title;
    ReadOpfMetadata(opfPath, author, title);
    LumLitPackage package;
    package.read = true;
    package.author = Trimmed(author);
    package.title = Trimmed(title);
    return package;
}

LumResult<LumLitPackage> LumLitImport::Unpack(const std::u16string& litPath, const std::u16string& folder,
    const std::u16string& htmlPath)
{
    LumLit lit;
    if (LumStatus opened = lit.Open(litPath); !opened)
        return opened.Failure();
    LumLitPackage package;
    // A book without a readable package is still imported, under the
    // author and title the detection finds.
    if (const LumResult<std::u16string> opf = lit.ExtractPackage(folder)) {
        package = ReadPackage(opf.Value());
        WideDeleteFile(opf.Value());
    }

    // The documents are gathered before the joined file is written, so
    // that a document of the same name can never overwrite it.
    std::string text;
    int documents = 0;
    for (const LumLitManifest& item : lit.Manifest(0)) {
        if (!IsHtmlMediaType(item.mediaType) || !lit.HasContent(item))
            continue;
        // A document that cannot be extracted is passed over, as a member
        // of an archive would be.
        const LumResult<std::u16string> itemPath = lit.ExtractItem(folder, item);
        if (!itemPath)
            continue;
        const bool fits = Append(itemPath.Value(), text);
        WideDeleteFile(itemPath.Value());
        if (!fits)
            return Fail(FailureKind::TooLarge, "the book's text is too large for a book file");
        ++documents;
    }
    lit.Close();
    if (documents == 0)
        return Fail(FailureKind::NoText, "the book holds no HTML document");
    WriteText(htmlPath, text);
    return package;
}
