/*
 * Reads the three XML documents of an EPUB that describe the book: the container document gives
 * the package's path, the package gives title, authors, manifest and spine, and the encryption
 * document gives the set of encrypted member paths. Each reader is a loop over LumXmlReader nodes,
 * and any reader error ends it with a Damaged failure. The package walk hands every start element
 * to TakeElement, which fills one PackageWalk and itself consumes the text of the elements it
 * needs. Only when the document ends does ChooseAuthors turn the collected creators and role
 * refinements into the author list. Manifest hrefs are resolved with EpubResolve against the
 * package's own folder.
 */
#include "formats/EpubPackage.h"

#include "formats/EpubPaths.h"
#include "formats/LumXmlReader.h"
#include "platform/Utf.h"

#include <array>

namespace {

constexpr std::string_view kPackageMediaType = "application/oebps-package+xml";
// Matched as a prefix, so any namespace URI that begins with it is accepted, one ending in "1.1/"
// among them.
constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/";
// Font obfuscation of the IDPF and of Adobe: fonts only, never text.
constexpr std::array<std::string_view, 2> kFontObfuscation = {"http://www.idpf.org/2008/embedding",
    "http://ns.adobe.com/pdf/enc#RC"};

// Only A to Z are lowered, so any other byte, including those of UTF-8 sequences, must match
// exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsDublinCore(const LumXmlReader& xml, std::string_view name)
{
    // The namespace must begin with the Dublin Core prefix and the local name is compared without
    // case, so an element named "Title" matches "title".
    return xml.Namespace().substr(0, kDublinCore.size()) == kDublinCore && EqualNoCase(xml.Name(), name);
}

std::u16string Collapsed(std::string_view text)
{
    return FromUtf8(CollapsedXmlSpace(text));
}

// The text inside the element the reader stands on (nested text too); the
// reader is left on its end.
[[nodiscard]] LumResult<std::string> ElementText(LumXmlReader& xml)
{
    std::string text;
    // The matching end tag is taken to be the EndElement reported at this same depth; end tags of
    // nested elements come at other depths and are passed over, while their text is still
    // appended.
    const int depth = xml.Depth();
    for (;;) {
        switch (xml.Next()) {
        case LumXmlReader::Node::Text:
            text += xml.Text();
            break;
        case LumXmlReader::Node::EndElement:
            if (xml.Depth() == depth)
                return text;
            break;
        case LumXmlReader::Node::Element:
            break;
        case LumXmlReader::Node::End:
            // A document that ends inside the element yields the text gathered so far rather than
            // a failure.
            return text;
        case LumXmlReader::Node::Error:
            return Fail(FailureKind::Damaged, xml.Problem());
        }
    }
}

// One dc:creator as found: its collapsed name, its id for EPUB 3 refinements and its EPUB 2
// opf:role attribute.
struct Creator {
    std::u16string name;
    std::string id;
    std::string role;
};

// What the package's walk collects besides the package itself.
struct PackageWalk {
    EpubPackage package;
    std::vector<Creator> creators;
    // EPUB 3 gives a creator's role in a meta element refining its id.
    std::map<std::string, std::string> roles;
    // The package's folder with its trailing '/', the base every manifest href is resolved from.
    std::string folder;
};

// Where a branch reads text, ElementText leaves the reader on the element's end, so the caller's
// loop resumes after it; only damage inside that text gives a failure.
[[nodiscard]] LumStatus TakeElement(LumXmlReader& xml, PackageWalk& walk)
{
    const std::string_view name = xml.Name();
    // Only the first title is kept; a title that collapses to nothing leaves the field empty, so a
    // later title can still fill it.
    if (IsDublinCore(xml, "title") && walk.package.title.empty()) {
        LumResult<std::string> text = ElementText(xml);
        if (!text)
            return text.Failure();
        walk.package.title = Collapsed(text.Value());
    } else if (IsDublinCore(xml, "creator")) {
        Creator creator;
        creator.id = xml.Attribute("id");
        // Looked up in the OPF namespace; a role refinement naming this creator's id overrides it
        // in ChooseAuthors.
        creator.role = xml.Attribute("role", "http://www.idpf.org/2007/opf");
        LumResult<std::string> text = ElementText(xml);
        if (!text)
            return text.Failure();
        creator.name = Collapsed(text.Value());
        // A creator whose name collapses to nothing is dropped and can never become an author.
        if (!creator.name.empty())
            walk.creators.push_back(std::move(creator));
    } else if (name == "meta" && xml.Attribute("property") == "role") {
        std::string refines = xml.Attribute("refines");
        LumResult<std::string> text = ElementText(xml);
        if (!text)
            return text.Failure();
        // Only refinements written "#id" count; the key is the id without '#', the form
        // Creator::id holds, and a later refinement of the same id replaces an earlier one.
        if (!refines.empty() && refines.front() == '#')
            walk.roles[refines.substr(1)] = ToUtf8(Collapsed(text.Value()));
    } else if (name == "item") {
        EpubManifestItem item;
        item.mediaType = xml.Attribute("media-type");
        // An href that does not resolve to a safe member path leaves item.path empty, but the item
        // is still recorded so its id and media type stay known.
        if (const std::optional<std::string> path = EpubResolve(walk.folder, xml.Attribute("href")))
            item.path = *path;
        const std::string id = xml.Attribute("id");
        // Items without an id are dropped, since the spine cannot name them; for a repeated id,
        // emplace keeps the first item.
        if (!id.empty())
            walk.package.manifest.emplace(id, std::move(item));
    } else if (name == "itemref") {
        const std::string idref = xml.Attribute("idref");
        // Ids are kept in document order, repeats included; whether each names a manifest item is
        // not checked here.
        if (!idref.empty())
            walk.package.spine.push_back(idref);
    }
    return LumStatus::Success();
}

// Example: creator A with role "aut", B refined to "ill" and C with no role give authors A and C;
// if every creator has a role other than "aut", all are taken in their order.
void ChooseAuthors(PackageWalk& walk)
{
    for (const Creator& creator : walk.creators) {
        const auto refined = walk.roles.find(creator.id);
        // A role from an EPUB 3 refinement wins over the opf:role attribute.
        const std::string& role = refined != walk.roles.end() ? refined->second : creator.role;
        if (role.empty() || role == "aut")
            walk.package.authors.push_back(creator.name);
    }
    if (walk.package.authors.empty()) {
        for (const Creator& creator : walk.creators)
            walk.package.authors.push_back(creator.name);
    }
}

}  // namespace

LumResult<std::string> ReadEpubContainer(std::string_view document)
{
    LumXmlReader xml(document);
    std::string first;
    for (;;) {
        switch (xml.Next()) {
        case LumXmlReader::Node::Element:
            if (xml.Name() == "rootfile") {
                const std::string path = xml.Attribute("full-path");
                // A rootfile with the package media type and a non-empty path wins at once, even
                // after other rootfiles.
                if (!path.empty() && xml.Attribute("media-type") == kPackageMediaType)
                    return path;
                // Otherwise the first rootfile with a non-empty path becomes the fallback returned
                // at the document's end.
                if (first.empty())
                    first = path;
            }
            break;
        case LumXmlReader::Node::End:
            if (first.empty())
                return Fail(FailureKind::Damaged, "the container document names no package");
            return first;
        case LumXmlReader::Node::Error:
            return Fail(FailureKind::Damaged, "the container document is damaged: " + xml.Problem());
        case LumXmlReader::Node::EndElement:
        case LumXmlReader::Node::Text:
            break;
        }
    }
}

LumResult<EpubPackage> ReadEpubPackage(std::string_view document, std::string_view packagePath)
{
    LumXmlReader xml(document);
    PackageWalk walk;
    // For "OEBPS/content.opf" the folder is "OEBPS/", so href "text/ch1.xhtml" resolves to
    // "OEBPS/text/ch1.xhtml"; a package at the root gives "".
    walk.folder = EpubFolderOf(packagePath);
    for (;;) {
        switch (xml.Next()) {
        case LumXmlReader::Node::Element:
            if (LumStatus taken = TakeElement(xml, walk); !taken)
                return Fail(FailureKind::Damaged, "the package document is damaged: " + taken.Detail());
            break;
        case LumXmlReader::Node::End:
            // Authors are chosen only at the end, since a role refinement may come after the
            // creator it refines.
            ChooseAuthors(walk);
            return std::move(walk.package);
        case LumXmlReader::Node::Error:
            return Fail(FailureKind::Damaged, "the package document is damaged: " + xml.Problem());
        case LumXmlReader::Node::EndElement:
        case LumXmlReader::Node::Text:
            break;
        }
    }
}

LumResult<std::set<std::string>> ReadEpubEncryption(std::string_view document)
{
    LumXmlReader xml(document);
    std::set<std::string> encrypted;
    std::string algorithm;
    for (;;) {
        switch (xml.Next()) {
        case LumXmlReader::Node::Element:
            if (xml.Name() == "EncryptedData") {
                // Each EncryptedData starts with no algorithm, so one entry's method never carries
                // over to the next.
                algorithm.clear();
            } else if (xml.Name() == "EncryptionMethod") {
                algorithm = xml.Attribute("Algorithm");
            } else if (xml.Name() == "CipherReference") {
                bool font = false;
                for (const std::string_view scheme : kFontObfuscation)
                    font = font || algorithm == scheme;
                // The URIs are relative to the container's root.
                if (const std::optional<std::string> path = EpubResolve("", xml.Attribute("URI")); path && !font)
                    encrypted.insert(*path);
            }
            break;
        case LumXmlReader::Node::End:
            return encrypted;
        case LumXmlReader::Node::Error:
            return Fail(FailureKind::Damaged, "the encryption document is damaged: " + xml.Problem());
        case LumXmlReader::Node::EndElement:
        case LumXmlReader::Node::Text:
            break;
        }
    }
}
