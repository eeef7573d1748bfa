#include "formats/EpubBook.h"

#include "formats/EpubPackage.h"
#include "formats/EpubPaths.h"
#include "platform/ZipMemberReader.h"

#include <array>
#include <map>
#include <set>

namespace {

constexpr std::string_view kContainerPath = "META-INF/container.xml";
constexpr std::string_view kEncryptionPath = "META-INF/encryption.xml";
// OEB 1 packages name their documents text/x-oeb1-document.
constexpr std::array<std::string_view, 3> kTextMediaTypes = {"application/xhtml+xml", "text/html",
    "text/x-oeb1-document"};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// The members of the container that are plain files, by their names; a
// few packers change the case of META-INF, so those are looked up again
// without regard to case.
class MemberNames {
public:
    explicit MemberNames(const std::vector<ZipMemberInfo>& members)
    {
        for (const ZipMemberInfo& member : members) {
            if (member.isFile)
                names_.insert(member.name);
        }
    }

    bool Has(const std::string& name) const { return names_.count(name) != 0; }

    std::string Find(std::string_view name) const
    {
        if (names_.count(std::string(name)) != 0)
            return std::string(name);
        for (const std::string& candidate : names_) {
            if (EqualNoCase(candidate, name))
                return candidate;
        }
        return {};
    }

private:
    std::set<std::string> names_;
};

// The one member, or its failure; Damaged (with `missing`) when absent.
[[nodiscard]] LumResult<std::string> ReadOne(const ZipMemberReader& container, const std::string& name,
    const char* missing)
{
    if (name.empty())
        return Fail(FailureKind::Damaged, missing);
    std::set<std::string> tooLarge;
    LumResult<std::map<std::string, std::string>> read = container.Read({name}, &tooLarge);
    if (!read)
        return read.Failure();
    if (!tooLarge.empty())
        return Fail(FailureKind::TooLarge, name + " is too large");
    auto found = read.Value().find(name);
    if (found == read.Value().end())
        return Fail(FailureKind::Damaged, missing);
    return std::move(found->second);
}

// The spine's documents as member paths, in order; entries that name no
// safe text document of the container are counted in `passedOver`.
std::vector<std::string> SpinePaths(const EpubPackage& package, const MemberNames& names, size_t& passedOver)
{
    std::vector<std::string> paths;
    for (const std::string& id : package.spine) {
        const auto item = package.manifest.find(id);
        if (item != package.manifest.end() && !EpubBook::IsTextDocument(item->second.mediaType))
            continue;
        if (item == package.manifest.end() || item->second.path.empty() || !names.Has(item->second.path)) {
            ++passedOver;
            continue;
        }
        paths.push_back(item->second.path);
    }
    return paths;
}

[[nodiscard]] LumStatus RefuseEncrypted(const ZipMemberReader& container, const MemberNames& names,
    const std::vector<std::string>& paths)
{
    const std::string encryptionPath = names.Find(kEncryptionPath);
    if (encryptionPath.empty())
        return LumStatus::Success();
    LumResult<std::string> document = ReadOne(container, encryptionPath, "");
    if (!document)
        return document.Failure();
    LumResult<std::set<std::string>> encrypted = ReadEpubEncryption(document.Value());
    if (!encrypted)
        return encrypted.Failure();
    for (const std::string& path : paths) {
        if (encrypted.Value().count(path) != 0)
            return Fail(FailureKind::Encrypted, "the book is protected by DRM (" + path + " is encrypted)");
    }
    return LumStatus::Success();
}

[[nodiscard]] LumResult<std::string> JoinDocuments(const ZipMemberReader& container,
    const std::vector<std::string>& paths, size_t& passedOver)
{
    std::set<std::string> tooLarge;
    const std::set<std::string> wanted(paths.begin(), paths.end());
    LumResult<std::map<std::string, std::string>> documents = container.Read(wanted, &tooLarge);
    if (!documents)
        return documents.Failure();
    std::string markup;
    size_t total = 0;
    for (const std::string& path : paths) {
        if (const auto document = documents.Value().find(path); document != documents.Value().end())
            total += document->second.size() + 1;
    }
    markup.reserve(total);
    // A document the spine names twice is read once and given twice.
    for (const std::string& path : paths) {
        const auto document = documents.Value().find(path);
        if (document == documents.Value().end()) {
            ++passedOver;
            continue;
        }
        AppendDocument(markup, document->second);
    }
    return markup;
}

}  // namespace

bool EpubBook::IsTextDocument(std::string_view mediaType)
{
    for (const std::string_view type : kTextMediaTypes) {
        if (EqualNoCase(mediaType, type))
            return true;
    }
    return false;
}

LumResult<LumEbookText> EpubBook::Read(const ZipMemberReader& container)
{
    LumResult<std::vector<ZipMemberInfo>> members = container.List();
    if (!members)
        return Fail(members.Kind(), "not an EPUB container: " + members.Detail());
    const MemberNames names(members.Value());

    LumResult<std::string> containerDocument = ReadOne(container, names.Find(kContainerPath),
        "the book has no container document (META-INF/container.xml)");
    if (!containerDocument)
        return containerDocument.Failure();
    LumResult<std::string> rootfile = ReadEpubContainer(containerDocument.Value());
    if (!rootfile)
        return rootfile.Failure();
    const std::optional<std::string> packagePath = EpubRootPath(rootfile.Value());
    if (!packagePath)
        return Fail(FailureKind::Damaged, "the package path leaves the container: " + rootfile.Value());
    LumResult<std::string> packageDocument = ReadOne(container, names.Find(*packagePath),
        "the package document is missing");
    if (!packageDocument)
        return packageDocument.Failure();
    LumResult<EpubPackage> package = ReadEpubPackage(packageDocument.Value(), *packagePath);
    if (!package)
        return package.Failure();

    LumEbookText book;
    book.title = package.Value().title;
    book.author = JoinAuthors(package.Value().authors);
    const std::vector<std::string> paths = SpinePaths(package.Value(), names, book.passedOver);
    if (LumStatus allowed = RefuseEncrypted(container, names, paths); !allowed)
        return allowed.Failure();
    LumResult<std::string> markup = JoinDocuments(container, paths, book.passedOver);
    if (!markup)
        return markup.Failure();
    book.text = markup.TakeValue();
    if (book.text.empty() && book.passedOver > 0)
        return Fail(FailureKind::Damaged, "none of the book's documents can be read");
    if (!HasVisibleText(book.text))
        return Fail(FailureKind::NoText, "the book holds no text");
    return book;
}
