#pragma once
// An EPUB book read from its ZIP container in memory: the container
// document names the package, the package gives title, authors and the
// spine, and the spine's XHTML documents, in order, are joined into one
// markup for the tag converter's e-book rules.
//
// A book whose documents are encrypted (DRM) is refused. A spine entry
// whose document is missing, names a path outside the container, or is
// too large is passed over and the rest of the book kept.
#include "formats/EbookText.h"
#include "platform/LumResult.h"

class ZipMemberReader;

class EpubBook {
public:
    [[nodiscard]] static LumResult<LumEbookText> Read(const ZipMemberReader& container);

    // Whether a manifest media type is a document of text.
    static bool IsTextDocument(std::string_view mediaType);
};
