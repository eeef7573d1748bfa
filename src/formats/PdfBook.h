#pragma once
// The text of a PDF through Poppler's C++ interface: the words of each
// page in reading order, put back into lines by PdfPageLayout, with an
// empty line where a paragraph ends, so that the import's line analysis
// joins the lines into paragraphs. Title and author come from the
// document information. A PDF without a text layer (scanned pages) holds
// no text; one that needs a password asks for it.
#include "formats/EbookText.h"
#include "platform/LumResult.h"

#include <functional>
#include <string>
#include <string_view>

class PdfBook {
public:
    // Asks for the document's password; false when the user gives up.
    // `retry` is set after a password that did not open it.
    using PasswordPrompt = std::function<bool(bool retry, std::string& password)>;
    // After each page: pages done, page count.
    using PageProgress = std::function<void(int done, int total)>;

    // Larger files are refused before Poppler sees them.
    static constexpr int64_t kMaxFileSize = int64_t(1) << 30;

    [[nodiscard]] static LumResult<LumEbookText> Read(const std::u16string& path, const PasswordPrompt& prompt,
        const PageProgress& progress);
    // The first `maxPages` pages of a document in memory, without asking
    // for a password (the fuzz target's way in).
    [[nodiscard]] static LumResult<LumEbookText> ReadMemory(std::string_view bytes, int maxPages);
};
