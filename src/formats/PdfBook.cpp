#include "formats/PdfBook.h"

#include "formats/PdfPageLayout.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Poppler reports every oddity of a damaged file on stderr; the import
// reports what matters itself.
void Quiet(const std::string&, void*) {}

void SilencePoppler()
{
    static std::once_flag silenced;
    std::call_once(silenced, [] { poppler::set_debug_error_function(&Quiet, nullptr); });
}

std::string Utf8(const poppler::ustring& text)
{
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<PdfWord> PageWords(poppler::page& page)
{
    std::vector<PdfWord> words;
    for (const poppler::text_box& box : page.text_list()) {
        const poppler::rectf bounds = box.bbox();
        words.push_back(
            {Utf8(box.text()), bounds.x(), bounds.y(), bounds.width(), bounds.height(), box.has_space_after()});
    }
    return words;
}

// Appends the page's lines; pages join with an empty line only where a
// paragraph ends between them.
void AppendPage(std::string& text, const PdfPageText& page, PdfPageText& previous)
{
    if (page.lines.empty())
        return;
    if (PdfPageLayout::PageStartsParagraph(previous, page))
        text.push_back('\n');
    for (const std::string& line : page.lines) {
        text += line;
        text.push_back('\n');
    }
    previous = page;
}

[[nodiscard]] LumResult<LumEbookText> ReadDocument(poppler::document& document, int maxPages,
    const PdfBook::PageProgress& progress)
{
    LumEbookText book;
    book.title = FromUtf8(Utf8(document.get_title()));
    book.author = FromUtf8(Utf8(document.get_author()));
    const int pages = std::min(document.pages(), maxPages);
    PdfPageText previous;
    bool anyWord = false;
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<poppler::page> page(document.create_page(i));
        if (page) {
            const std::vector<PdfWord> words = PageWords(*page);
            anyWord = anyWord || !words.empty();
            AppendPage(book.text, PdfPageLayout::Layout(words), previous);
        }
        if (progress)
            progress(i + 1, pages);
    }
    if (!anyWord)
        return Fail(FailureKind::NoText, "the PDF holds no text (its pages are pictures)");
    return book;
}

}  // namespace

LumResult<LumEbookText> PdfBook::Read(const std::u16string& path, const PasswordPrompt& prompt,
    const PageProgress& progress)
{
    SilencePoppler();
    const std::string native = NativePath(path);
    std::error_code error;
    const auto size = std::filesystem::file_size(native, error);
    if (error)
        return Fail(FailureKind::Io, "the PDF cannot be read: " + native);
    if (size > uint64_t(kMaxFileSize))
        return Fail(FailureKind::TooLarge, "the PDF file is too large");
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(native));
    if (!document)
        return Fail(FailureKind::Damaged, "not a PDF, or damaged");
    for (bool retry = false; document->is_locked(); retry = true) {
        std::string password;
        if (!prompt || !prompt(retry, password))
            return Fail(FailureKind::Cancelled,
                retry ? "the password given does not open the PDF" : "the PDF needs a password");
        // The password may be the owner's or the user's.
        if (!document->unlock(password, password))
            break;
    }
    return ReadDocument(*document, INT_MAX, progress);
}

LumResult<LumEbookText> PdfBook::ReadMemory(std::string_view bytes, int maxPages)
{
    SilencePoppler();
    if (bytes.size() > size_t(INT_MAX))
        return Fail(FailureKind::TooLarge, "the PDF file is too large");
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    if (!document)
        return Fail(FailureKind::Damaged, "not a PDF, or damaged");
    if (document->is_locked())
        return Fail(FailureKind::Encrypted, "the PDF needs a password");
    return ReadDocument(*document, maxPages, nullptr);
}
