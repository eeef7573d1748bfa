#pragma once
// Paths inside an EPUB container. A package names its documents by
// relative URL ("text/ch1.xhtml", "../Images/a%20b.png", "ch2.xhtml#top");
// the container's members are named by their full path from its root.
// Resolving keeps every path inside the container's own name space: an
// absolute path, a URL with a scheme, a backslash, a control character or
// a "../" that climbs above the root gives no path at all, so nothing read
// from the container can ever name anything outside it.
#include <optional>
#include <string>
#include <string_view>

// The folder part of a member path, with its trailing '/' ("" at the root).
std::string EpubFolderOf(std::string_view memberPath);

// The member path that `href` names, seen from `folder` (as EpubFolderOf
// gives it): the fragment dropped, %XX escapes decoded, "." and ".."
// folded. Nothing when the href is not a safe relative reference.
std::optional<std::string> EpubResolve(std::string_view folder, std::string_view href);

// A path given from the container's root (the rootfile's full-path): the
// same rules without %XX decoding, since it is a path, not a URL.
std::optional<std::string> EpubRootPath(std::string_view path);
