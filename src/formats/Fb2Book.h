#pragma once
// A FictionBook 2 document turned into markup for the tag converter's
// e-book rules. The document is read by libxml2 in the encoding its XML
// declaration names (UTF-8 and windows-1251 are the common ones).
//
// title-info gives the book's title and its authors, each written "Last
// First Middle" as Russian-language catalogues do (a missing part left
// out, the nickname when there is no name), several joined with ", ".
// The sections' paragraphs, epigraphs, poems and citations become
// paragraphs, every title a heading; the bodies of notes and comments
// follow the main text, and pictures and binary data are left out.
#include "formats/EbookText.h"
#include "platform/LumResult.h"

#include <string>
#include <string_view>

class ZipMemberReader;

class Fb2Book {
public:
    [[nodiscard]] static LumResult<LumEbookText> Read(std::string_view document);

    // The FB2 document inside a compressed book (".fb2.zip"): its first
    // member whose name ends in ".fb2".
    [[nodiscard]] static LumResult<LumEbookText> ReadCompressed(const ZipMemberReader& archive);

    // Whether a path names a compressed FB2 (".fb2.zip", any case).
    static bool IsCompressedName(const std::u16string& path);
    // Whether the archive holds exactly one member, an FB2 document: only
    // then is a ".fb2.zip" read as the book it names rather than as an
    // archive whose members the user chooses.
    static bool IsSingleBookArchive(const std::u16string& path);
};
