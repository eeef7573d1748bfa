// lumi import [--codepage N|auto] [--every-line-paragraph] [--password P]
//             [--detect-every-book] FILE...:
// converts documents into books in the data folder's Books folder through
// the same dispatcher as the library window's import, without the preview:
// plain text, HTML, RTF, DOC, Palm DOC, LIT, EPUB, FB2 (and .fb2.zip),
// MOBI/AZW/AZW3 and PDF, and every member of ZIP, RAR, ARJ, LZH and HA
// archives (encrypted ZIP members and protected PDFs with the password
// given). "--codepage auto" reads each plain text in the code page it
// looks like (the preview's hint), the system's ANSI code page when
// nothing is clear, and says on stderr what it chose. Each new book gets
// its author and title as in the window (the HTML title, the LIT package,
// an e-book's metadata, the author detection over the whole library),
// written into the book file, which is then named after them; the final
// path of each book is printed. The detection runs once, after the last
// file, and the books are printed then: a pass over a library of
// thousands of books after every book would cost more than the import.
// "--detect-every-book" runs it after each book instead, each book
// printed as it joins.
#include "LumiArchiveDialogs.h"
#include "LumiCommand.h"
#include "LumiLibrary.h"
#include "LumiProgressBar.h"

#include "books/LumAutoImportDialog.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumImportSession.h"
#include "formats/LumArchiveFrontEnd.h"
#include "formats/LumDocConverter.h"
#include "formats/LumImportDispatcher.h"
#include "platform/CodePageCatalog.h"
#include "platform/DataFolder.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>

namespace {

struct ImportOptions {
    int codePage = 0;
    bool detect = false;
    bool everyLine = false;
    bool detectEveryBook = false;
    std::string password;
    std::vector<std::string> files;
};

// "1251", or "utf-16" / "utf-16be" for the two UTF-16 entries.
bool ParseCodePage(const std::string& text, int& codePage)
{
    if (text == "utf-16" || text == "utf-16le" || text == "1200") {
        codePage = LumPlainDecoder::kUnicode;
        return true;
    }
    if (text == "utf-16be" || text == "1201") {
        codePage = LumPlainDecoder::kUnicodeBigEndian;
        return true;
    }
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, codePage);
    return error == std::errc() && last == end && codePage > 0 && codePage < 65536;
}

bool ParseOptions(const std::vector<std::string>& args, ImportOptions& options, std::string& problem)
{
    options.codePage = SystemAnsiCodePage();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--codepage") {
            options.detect = i + 1 < args.size() && args[i + 1] == "auto";
            if (i + 1 >= args.size() || (!options.detect && !ParseCodePage(args[i + 1], options.codePage))) {
                problem = "--codepage needs a code page number (or utf-16, utf-16be, auto)";
                return false;
            }
            ++i;
        } else if (args[i] == "--every-line-paragraph") {
            options.everyLine = true;
        } else if (args[i] == "--detect-every-book") {
            options.detectEveryBook = true;
        } else if (args[i] == "--password") {
            if (i + 1 >= args.size()) {
                problem = "--password needs the password of the archives";
                return false;
            }
            options.password = args[++i];
        } else if (args[i] == "--") {
            options.files.insert(options.files.end(), args.begin() + long(i) + 1, args.end());
            break;
        } else {
            options.files.push_back(args[i]);
        }
    }
    if (options.files.empty()) {
        problem = "usage: lumi import [--codepage N|auto] [--every-line-paragraph] [--password P] "
                  "[--detect-every-book] FILE...";
        return false;
    }
    return true;
}

// Keeps what the dispatcher reported about the last file, for the one line
// the companion prints when a file fails.
class LumiImportReporter : public LumImportReporter {
public:
    void ReportError(std::string_view, const std::u16string&, const std::string& detail) override
    {
        if (last.empty())
            last = detail;
    }

    std::string last;
};

// "1251 (ANSI - Cyrillic)", as the preview's list names a code page.
std::string CodePageName(int codePage)
{
    if (codePage == LumPlainDecoder::kUnicode)
        return "UTF-16";
    if (codePage == LumPlainDecoder::kUnicodeBigEndian)
        return "UTF-16 big-endian";
    const CodePageInfo* info = CodePageCatalog::Instance().Find(codePage);
    return info != nullptr ? ToUtf8(info->displayName) : std::to_string(codePage);
}

void ReportDetection(const std::u16string& fileName, const CharsetGuess& guess, int codePage)
{
    if (guess.codePage != 0) {
        std::fprintf(stderr, "%s: code page %s, detected (confidence %d)\n", ToUtf8(fileName).c_str(),
            CodePageName(codePage).c_str(), guess.confidence);
    } else {
        std::fprintf(stderr, "%s: code page %s, nothing detected\n", ToUtf8(fileName).c_str(),
            CodePageName(codePage).c_str());
    }
}

} // namespace

static int RunImport(const std::vector<std::string>& args)
{
    ImportOptions options;
    std::string problem;
    if (!ParseOptions(args, options, problem))
        return LumiFail(problem);
    LumiProgressBar progress = LumiProgressBar::ForTerminal();
    LumiLibrary library(&progress);
    if (!library.ConfigurationProblem().empty())
        LumiFail(library.ConfigurationProblem() + "; the library is read without it");

    LumImportSession session(options.codePage);
    LumAutoImportDialog dialog(options.codePage, options.everyLine);
    if (options.detect)
        dialog.DetectCodePages(&ReportDetection);
    LumiImportReporter reporter;
    LumImportDispatcher dispatcher(session, dialog, library.Library(), reporter, TmpFolder());
    LumiArchiveDialogs archiveDialogs(FromUtf8(options.password));
    LumArchiveFrontEnd archives(archiveDialogs);
    LumDocConverter documents;
    dispatcher.SetProgress(&progress);
    dispatcher.SetAuthors(&library.Authors());
    dispatcher.SetArchiveImporter(&archives);
    dispatcher.SetDocumentConverter(&documents);
    // A protected PDF is offered the --password once; the dispatcher's
    // failure then says what was wrong, on one line.
    dispatcher.SetPasswordPrompt([&](const std::u16string&, bool retry, std::u16string& password) {
        if (retry || options.password.empty())
            return false;
        password = FromUtf8(options.password);
        return true;
    });
    // An archive gives a book for each member, so every book is printed,
    // under the name the detection gave it.
    const auto print = [](const LumBrowseFileObject& entry) {
        std::printf("%s\n", ToUtf8(entry.bookPath).c_str());
        std::fflush(stdout);
    };
    int booksOfFile = 0;
    std::vector<LumBrowseFileObject*> added;
    dispatcher.SetBookAddedHandler([&](LumBrowseFileObject& entry) {
        if (options.detectEveryBook) {
            library.Detection().DetectAuthors(&entry);
            print(entry);
        } else {
            added.push_back(&entry);
        }
        ++booksOfFile;
    });

    int failures = 0;
    for (const std::string& file : options.files) {
        const std::u16string path = FromUtf8(file);
        reporter.last.clear();
        booksOfFile = 0;
        std::string failure;
        try {
            // The run passes over a missing file without a word; the
            // companion says so.
            if (!WideFileExists(path))
                failure = "no such file";
            else
                dispatcher.RunImport({path});
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (failure.empty()) {
            if (booksOfFile > 0)
                continue;
            failure = reporter.last.empty() ? "not imported" : reporter.last;
        }
        LumiFail(file + ": " + failure);
        ++failures;
    }
    if (!added.empty()) {
        library.Detection().DetectAuthors(added.back());
        for (const LumBrowseFileObject* entry : added)
            print(*entry);
    }
    return failures == 0 ? 0 : 1;
}

static LumiCommand importCommand{"import",
    "[--codepage N|auto] [--every-line-paragraph] [--password P] [--detect-every-book] FILE...",
    "convert documents (plain text, HTML, RTF, DOC, Palm DOC, LIT, EPUB, FB2, MOBI, AZW, PDF, and the members of "
    "ZIP, RAR, ARJ, LZH and HA archives) into books in the data folder",
    RunImport,
    "  --codepage N             read plain texts in code page N (1251, 866,\n"
    "                           20866 ...; utf-16 or utf-16be for UTF-16); the\n"
    "                           default is the system's code page; auto reads\n"
    "                           each plain text in the code page it looks like\n"
    "  --every-line-paragraph   every source line becomes a paragraph (for texts\n"
    "                           whose paragraphs are single lines)\n"
    "  --password P             the password of encrypted archive members\n"
    "  --detect-every-book      detect authors after each book and print it at\n"
    "                           once, rather than once after the last file\n"
    "                           (slower in a large library)\n"
    "  --                       the arguments after it are files, even when\n"
    "                           they begin with '-'\n"
    "  FILE...                  the documents and archives to import\n"
    "  The path of every book written is printed, once the authors are\n"
    "  detected. Exit status 1 when a file\n"
    "  could not be imported; the others are imported all the same.\n"};
