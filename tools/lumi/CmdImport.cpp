// lumi import [--codepage N] [--every-line-paragraph] FILE...: converts
// texts into books in the data folder's Books folder, as the library's
// import does, without the preview: plain text, HTML and RTF.
#include "LumiCommand.h"
#include "LumiProgressBar.h"

#include "books/BookNaming.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumImportSession.h"
#include "books/LumRtfConverter.h"
#include "platform/DataFolder.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

struct ImportOptions {
    int codePage = 0;
    bool everyLine = false;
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
            if (i + 1 >= args.size() || !ParseCodePage(args[i + 1], options.codePage)) {
                problem = "--codepage needs a code page number (or utf-16, utf-16be)";
                return false;
            }
            ++i;
        } else if (args[i] == "--every-line-paragraph") {
            options.everyLine = true;
        } else if (args[i] == "--") {
            options.files.insert(options.files.end(), args.begin() + long(i) + 1, args.end());
            break;
        } else {
            options.files.push_back(args[i]);
        }
    }
    if (options.files.empty()) {
        problem = "usage: lumi import [--codepage N] [--every-line-paragraph] FILE...";
        return false;
    }
    return true;
}

std::u16string UpperExtension(const std::u16string& path)
{
    std::u16string ext = WideExtractFileExt(path);
    for (char16_t& c : ext)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return ext;
}

SourceKind KindOf(const std::u16string& path)
{
    const std::u16string ext = UpperExtension(path);
    if (ext == u".HTM" || ext == u".HTML" || ext == u".SHTML")
        return SourceKind::Html;
    if (ext == u".RTF")
        return SourceKind::Rtf;
    return SourceKind::PlainText;
}

int64_t FileSizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The text file an RTF source is converted into: the Tmp folder, the
// source's name with the extension ".TXT".
std::u16string RtfTextPath(const std::u16string& rtfPath)
{
    return TmpFolder() + WideChangeFileExt(WideExtractFileName(rtfPath), u".TXT");
}

// Removes an intermediate file whatever way the import ends.
class TemporaryFile {
public:
    explicit TemporaryFile(std::u16string path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            WideDeleteFile(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

private:
    std::u16string path_;
};

// Imports one file; returns an empty string or the reason it failed.
std::string ImportOne(LumImportSession& session, const ImportOptions& options, const std::string& file,
    LumProgressSink& progress)
{
    const std::u16string path = FromUtf8(file);
    if (!WideFileExists(path))
        return "no such file";
    const std::u16string books = BooksFolder();
    if (!WideDirExists(books) && !WideForceDirectories(books))
        return "cannot create the book folder " + ToUtf8(books);

    LumImportRequest request;
    request.sourcePath = path;
    request.sourceName = path;
    request.sourceSize = FileSizeOf(file);
    request.kind = KindOf(path);
    std::u16string intermediate;
    if (request.kind == SourceKind::Rtf) {
        const std::u16string tmp = TmpFolder();
        if (!WideDirExists(tmp) && !WideForceDirectories(tmp))
            return "cannot create the folder " + ToUtf8(tmp);
        intermediate = RtfTextPath(path);
        request.sourcePath = intermediate;
    }
    const TemporaryFile cleanup(intermediate);
    if (!intermediate.empty() && LumRtfConverter::ConvertFile(path, intermediate))
        return "not rich text, or it cannot be converted";

    request.bookPath = BookPathForSource(books, path);
    LumAutoImportDialog dialog(options.codePage, options.everyLine);
    const ImportOutcome outcome = session.ImportText(dialog, request, &progress);
    if (outcome == ImportOutcome::Imported) {
        std::printf("%s\n", ToUtf8(request.bookPath).c_str());
        std::fflush(stdout);
        return {};
    }
    if (session.LastWriteResult() == LumWriteResult::TooLarge)
        return "too large: a book file cannot pass 2 GiB, and this text would";
    return "not imported";
}

} // namespace

static int RunImport(const std::vector<std::string>& args)
{
    ImportOptions options;
    std::string problem;
    if (!ParseOptions(args, options, problem))
        return LumiFail(problem);
    LumImportSession session(options.codePage);
    session.BeginRun();
    LumiProgressBar progress = LumiProgressBar::ForTerminal();
    int failures = 0;
    for (const std::string& file : options.files) {
        std::string failure;
        try {
            failure = ImportOne(session, options, file, progress);
        } catch (const IoFailure& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            LumiFail(file + ": " + failure);
            ++failures;
        }
    }
    session.EndRun();
    return failures == 0 ? 0 : 1;
}

static LumiCommand importCommand{"import", "[--codepage N] [--every-line-paragraph] FILE...",
    "convert texts (plain, HTML, RTF) into books in the data folder", RunImport};
