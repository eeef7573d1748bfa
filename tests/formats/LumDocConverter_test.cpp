// Word documents through antiword: the shared DOC fixtures become UTF-16
// little-endian text with a byte order mark, equal to antiword's own
// output; a damaged document, a missing antiword and a converter that
// hangs are the failure result with no text file left; and the dispatcher
// reports such failures with "Text07".
#include "books/BookText.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumBookFile.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumImportSession.h"
#include "formats/LumDocConverter.h"
#include "formats/LumImportDispatcher.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every document used here lives in the shared fixtures' docs/doc folder, next to a
// "<name>.antiword.txt" reference that AntiwordText reads.
fs::path DocFixture(const std::string& name)
{
    return FixturesDir() / "docs" / "doc" / name;
}

bool HaveAntiword()
{
    // Only these three folders are searched, not PATH, so an antiword installed anywhere else
    // makes every DocTest skip.
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        if (fs::exists(fs::path(dir) / "antiword"))
            return true;
    }
    return false;
}

// The text of a UTF-16 little-endian file after its byte order mark; the
// mark itself must be there.
std::u16string ReadUtf16(const fs::path& path)
{
    // The EXPECTs record a failure but do not stop the read.
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::u16string text;
    // The loop starts at 2 to step over the mark and joins each low byte with the high byte after
    // it; an odd last byte is dropped by the i + 1 bound. For example, FF FE 41 00 gives u"A".
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

std::string ReadText(const fs::path& path)
{
    // The bytes are copied as they are, with no decoding; callers decode them as UTF-8.
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class DocTest : public ::testing::Test {
protected:
    // A missing fixture folder or antiword skips every test of the fixture rather than failing it.
    void SetUp() override
    {
        if (FixturesDir().empty())
            GTEST_SKIP() << "shared fixtures not found";
        if (!HaveAntiword())
            GTEST_SKIP() << "antiword is not installed";
    }

    // A fresh temporary folder for each test, since the framework builds a new fixture object per
    // test.
    TempDir dir_;
};

// antiword's own text without the empty lines it puts before the first
// paragraph.
std::u16string AntiwordText(const std::string& name)
{
    std::u16string text = FromUtf8(ReadText(DocFixture(name + ".antiword.txt")));
    // If the reference holds only line breaks, find_first_not_of gives npos and the erase clears
    // it all. For example, "\r\n\nHello" becomes "Hello".
    text.erase(0, text.find_first_not_of(u"\r\n"));
    return text;
}

TEST_F(DocTest, DocumentsBecomeUtf16TextEqualToAntiwordsOwn)
{
    LumDocConverter converter;
    for (const char* name : {"en", "ru", "ru-styled"}) {
        SCOPED_TRACE(name);
        const fs::path text = dir_.Path() / (std::string(name) + ".TXT");
        const LumStatus converted =
            converter.Convert(FromUtf8(DocFixture(std::string(name) + ".doc").string()), FromUtf8(text.string()));
        EXPECT_TRUE(converted) << converted.Detail();
        EXPECT_EQ(ReadUtf16(text), AntiwordText(name));
    }
}

TEST_F(DocTest, FailuresLeaveNoTextBehind)
{
    const fs::path hang = dir_.Path() / "hang.sh";
    // exec makes the shell become sleep, so the 30 s wait belongs to the very process the
    // converter started.
    std::ofstream(hang) << "#!/bin/sh\nexec sleep 30\n";
    // owner_all gives the owner read, write and execute, so the script can be run as a program.
    fs::permissions(hang, fs::perms::owner_all);
    struct Case {
        const char* what;
        std::string program;
        fs::path document;
        FailureKind kind;
    };
    const std::vector<Case> cases = {
        {"damaged", "antiword", DocFixture("damaged-truncated.doc"), FailureKind::Damaged},
        {"not found", "/nonexistent/antiword", DocFixture("en.doc"), FailureKind::Unsupported},
        {"no document", "antiword", dir_.Path() / "missing.doc", FailureKind::Io},
        {"hangs", hang.string(), DocFixture("en.doc"), FailureKind::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a fresh converter with its own program and the 500 ms bound that the
        // hanging case relies on.
        LumDocConverter converter(c.program, 500ms);
        const fs::path text = dir_.Path() / "out.TXT";
        const auto start = std::chrono::steady_clock::now();
        const LumStatus converted = converter.Convert(FromUtf8(c.document.string()), FromUtf8(text.string()));
        // 10 s is far below the script's 30 s sleep, so only a converter that stops the program
        // early passes.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        ASSERT_FALSE(converted);
        EXPECT_EQ(converted.Kind(), c.kind) << converted.Detail();
        EXPECT_FALSE(converted.Detail().empty());
        EXPECT_FALSE(fs::exists(text));
    }
}

TEST_F(DocTest, DocumentNamesAreNeverReadByAShell)
{
    // A relative name that starts like an option, full of shell syntax.
    const std::string odd = "-x a;b $(touch pwned) 'q'.doc";
    fs::copy_file(DocFixture("en.doc"), dir_.Path() / odd);
    LumDocConverter converter;
    const fs::path text = dir_.Path() / "odd.TXT";
    const fs::path before = fs::current_path();
    // Switching into dir_ makes the relative name resolve there, and it is also where a shell
    // running the touch would create "pwned". The old directory is restored before any check.
    fs::current_path(dir_.Path());
    const LumStatus converted = converter.Convert(FromUtf8(odd), FromUtf8(text.string()));
    fs::current_path(before);
    EXPECT_TRUE(converted) << converted.Detail();
    EXPECT_FALSE(fs::exists(dir_.Path() / "pwned"));
    EXPECT_EQ(ReadUtf16(text), AntiwordText("en"));
}

class KeyReporter : public LumImportReporter {
public:
    void ReportError(std::string_view key, const std::u16string& appended, const std::string&) override
    {
        // Only the key and the appended text are kept, joined by a space, as in "Text07
        // damaged-truncated.doc"; the detail is dropped.
        reports.push_back(std::string(key) + " " + ToUtf8(appended));
    }
    std::vector<std::string> reports;
};

TEST_F(DocTest, TheDispatcherImportsDocumentsAndReportsFailuresWithText07)
{
    fs::create_directories(dir_.Path() / "Books");
    LumBrowseFile library(dir_.Wide() + u"/Books/");
    LumImportSession session(1252);
    LumAutoImportDialog dialog(1252, false);
    KeyReporter reporter;
    LumImportDispatcher dispatcher(session, dialog, library, reporter, dir_.Wide() + u"/Tmp/");
    LumDocConverter converter;
    dispatcher.SetDocumentConverter(&converter);
    const std::u16string good = FromUtf8(DocFixture("ru.doc").string());
    const std::u16string damaged = FromUtf8(DocFixture("damaged-truncated.doc").string());
    EXPECT_EQ(dispatcher.ImportFile(damaged), ImportOutcome::NotImported);
    // The damaged document is imported first, so the single report also shows that the later good
    // import adds none.
    EXPECT_EQ(reporter.reports, std::vector<std::string>{"Text07 damaged-truncated.doc"});
    EXPECT_EQ(dispatcher.ImportFile(good), ImportOutcome::Imported);
    ASSERT_EQ(library.Count(), 1u);
    // sourceName holds only the file name, not the fixture's full path.
    EXPECT_EQ(library.At(0).sourceName, u"ru.doc");
    // The book holds the document's paragraphs, read as UTF-16.
    LumBookFile book;
    ASSERT_EQ(book.Open(library.At(0).bookPath, nullptr, LumBookAccess::ReadOnly), LumBookOpenResult::Opened);
    std::vector<std::u16string> lines;
    // The callback is called once per paragraph; the heading flag is ignored here.
    WriteBookText(book, [&](std::u16string_view text, bool) { lines.emplace_back(text); });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"Изречения о книгах");
    EXPECT_EQ(lines[1], u"Книга - спасательный круг, кинутый в одиночество. (Рамон Гомес де ла Серна)");
    EXPECT_TRUE(fs::is_empty(dir_.Path() / "Tmp"));
}

}  // namespace
