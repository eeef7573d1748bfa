#pragma once
// The XML documents of an EPUB that say what the book is: the container
// document (META-INF/container.xml) names the package; the package (OPF)
// gives the metadata, the manifest of files and the spine, the reading
// order; META-INF/encryption.xml lists the files that are encrypted.
//
// Older packages (OEB 1, EPUB 2) and today's (EPUB 3) are read alike:
// element names are compared without their namespace, Dublin Core names
// without regard to case ("dc:Title" of OEB 1, "dc:title" since).
#include "platform/LumResult.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct EpubManifestItem {
    // The member path the item names, or empty when its href is not a safe
    // path inside the container.
    std::string path;
    std::string mediaType;
};

struct EpubPackage {
    std::u16string title;
    // The creators who are authors (role "aut" or none given), in order;
    // every creator when none of them is.
    std::vector<std::u16string> authors;
    std::map<std::string, EpubManifestItem> manifest;  // by id
    std::vector<std::string> spine;                    // item ids in order
};

// The package's path from the container's root, as the first rootfile of
// the package media type (or the first rootfile at all) names it.
[[nodiscard]] LumResult<std::string> ReadEpubContainer(std::string_view xml);

// The package at member path `packagePath`; hrefs are resolved from its
// folder.
[[nodiscard]] LumResult<EpubPackage> ReadEpubPackage(std::string_view xml, std::string_view packagePath);

// The member paths that are encrypted other than by the font obfuscation
// of the EPUB and Adobe schemes (which hides fonts, not text): DRM.
[[nodiscard]] LumResult<std::set<std::string>> ReadEpubEncryption(std::string_view xml);
