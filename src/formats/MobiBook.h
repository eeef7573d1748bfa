#pragma once
// A Mobipocket book (MOBI, AZW, AZW3 and the PRC/PDB files whose database
// type is BOOKMOBI) read through libmobi, which knows the MOBI and KF8
// headers, PalmDOC and HUFF/CDIC compression and the trailing entries.
// Its reconstructed markup, in UTF-8 and in reading order, goes to the tag
// converter's e-book rules; title and authors come from the book's
// metadata (EXTH). A book with DRM is refused.
#include "formats/EbookText.h"
#include "platform/LumResult.h"

#include <string>
#include <string_view>

class MobiBook {
public:
    // Larger files are refused before libmobi sees them.
    static constexpr int64_t kMaxFileSize = int64_t(512) << 20;

    [[nodiscard]] static LumResult<LumEbookText> Read(const std::u16string& path);
    [[nodiscard]] static LumResult<LumEbookText> ReadMemory(std::string_view bytes);

    // Whether the file is a Palm database of type BOOKMOBI (a PRC or PDB
    // that holds a Mobipocket book rather than a Palm DOC text).
    static bool IsMobipocketDatabase(const std::u16string& path);
};
