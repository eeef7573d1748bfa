// One file imported end to end through the import dispatcher, as the
// library's import button and the companion do: the extension's branch
// (plain text, HTML, RTF, Palm DOC, LIT, EPUB, FB2, MOBI, PDF, a document
// without a converter),
// the character source, the line scan, the book writer, the headings and
// the library's scan of the new book, all in a data folder of its own that
// is emptied after every input.
//
// Input: byte 0 picks the file's extension, byte 1 the code page and the
// "Every line - new paragraph" box, the rest is the file.
//
// Besides not crashing, every input must leave a book that opens and reads
// to its end, or no book at all; and nothing in Tmp, no partly written
// book and no records journal.
#include "books/BookText.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumBookFile.h"
#include "books/LumBrowseFile.h"
#include "books/LumImportSession.h"
#include "books/LumPlainDecoder.h"
#include "formats/LumImportDispatcher.h"
#include "platform/Utf.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Larger inputs reach no branch that smaller ones do not.
constexpr size_t kMaxFileBytes = 1 << 16;

// The e-book extensions come last so that the inputs made for the first
// ten keep their meaning.
constexpr std::array<std::string_view, 16> kExtensions = {".txt", ".html", ".HTM", ".shtml", ".rtf", ".pdb", ".PRC",
    ".lit", ".doc", "", ".epub", ".fb2", ".fb2.zip", ".mobi", ".azw3", ".pdf"};
constexpr std::array<int, 8> kCodePages = {1252, 1251, 65001, 932, 866, LumPlainDecoder::kUnicode,
    LumPlainDecoder::kUnicodeBigEndian, 54936};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A folder in memory when the system has one: the import writes and
// removes several files per input.
const fs::path& Home()
{
    static const fs::path home = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "lum-dispatcher-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return fs::path(pattern);
    }();
    return home;
}

class SilentReporter : public LumImportReporter {
public:
    void ReportError(std::string_view, const std::u16string&, const std::string&) override {}
};

// Opens the book the import wrote and reads every line of it.
void CheckBook(const fs::path& path)
{
    LumBookFile book(12, 4);
    Check(book.Open(FromUtf8(path.string()), nullptr, LumBookAccess::ReadOnly) == LumBookOpenResult::Opened);
    Check(WriteBookText(book, [](std::u16string_view, bool) {}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size - 2 > kMaxFileBytes)
        return 0;
    const fs::path home = Home() / "run";
    std::error_code error;
    fs::remove_all(home, error);
    fs::create_directories(home / "Books");

    const std::string name = "source" + std::string(kExtensions[data[0] % kExtensions.size()]);
    const int codePage = kCodePages[data[1] % kCodePages.size()];
    const bool everyLine = (data[1] & 0x80) != 0;
    std::ofstream(home / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));

    LumBrowseFile library(FromUtf8((home / "Books").string()) + u"/");
    LumImportSession session(codePage);
    LumAutoImportDialog dialog(codePage, everyLine);
    SilentReporter reporter;
    LumImportDispatcher dispatcher(session, dialog, library, reporter, FromUtf8((home / "Tmp").string()) + u"/");
    const ImportOutcome outcome = dispatcher.RunImport({FromUtf8((home / name).string())});

    size_t books = 0;
    for (const auto& entry : fs::directory_iterator(home / "Books")) {
        // Only finished books, never a part of one or a journal.
        Check(entry.path().extension() == ".book");
        CheckBook(entry.path());
        ++books;
    }
    Check(books <= 1);
    Check((books == 1) == (outcome == ImportOutcome::Imported));
    Check(library.Count() == books);
    Check(!fs::exists(home / "Tmp") || fs::is_empty(home / "Tmp"));
    fs::remove_all(home, error);
    return 0;
}
