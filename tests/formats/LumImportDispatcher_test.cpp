// The import run and ImportFile: book names, the branch each extension
// takes, the run's stops (Escape after the current book, "Abort"), files
// that vanished, the RTF, Palm DOC and LIT branches, the archive and
// document hooks, and what a failure leaves behind (no half-written book,
// nothing in Tmp).
#include "books/BookText.h"
#include "books/LumAuthor.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumBookFile.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCharSource.h"
#include "books/LumImportSession.h"
#include "formats/LumImportDispatcher.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Answers "Import" as the companion does, but can be told to answer
// otherwise, to press Escape while asked, or to fail while the book is
// written; it remembers what it was shown.
class ScriptedDialog : public LumAutoImportDialog {
public:
    // The code page and the false flag are passed to the base dialog unchanged.
    explicit ScriptedDialog(int codePage) : LumAutoImportDialog(codePage, false) {}

    void Prepare(LumFile& source, const std::u16string& fileName, int64_t fileSize, SourceKind kind) override
    {
        // Every preview is recorded before the base prepares it, so kinds.back() and shownNames
        // always name the latest file shown.
        shownNames.push_back(fileName);
        kinds.push_back(kind);
        LumAutoImportDialog::Prepare(source, fileName, fileSize, kind);
    }
    LumImportAnswer Ask() override
    {
        ++asked;
        // onAsk runs before the answer is picked, so a stop it requests comes while the current
        // book is still being asked about.
        if (onAsk)
            onAsk();
        // Scripted answers are used up front first; once none are left, every answer is Import.
        if (answers.empty())
            return LumImportAnswer::Import;
        const LumImportAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    LumCharSource& Source() override
    {
        // inner is set again on each call, so the wrapper always reads from the base dialog's
        // current source.
        if (failingSource) {
            failing_.inner = &LumAutoImportDialog::Source();
            return failing_;
        }
        return LumAutoImportDialog::Source();
    }

    std::vector<std::u16string> shownNames;
    std::vector<SourceKind> kinds;
    std::vector<LumImportAnswer> answers;
    std::function<void()> onAsk;
    int asked = 0;
    bool failingSource = false;

private:
    // Fails in the middle of the text, after the writer has begun.
    struct FailingSource : LumCharSource {
        char16_t NextChar(int64_t& position) override
        {
            // The throw comes only after the first half has been served. For example, with Size()
            // 1000, positions up to 500 are read and 501 throws, so the book is already partly
            // written.
            if (position > Size() / 2)
                throw std::runtime_error("the source broke");
            return inner->NextChar(position);
        }
        int64_t Size() const override { return inner->Size(); }
        LumCharSource* inner = nullptr;
    };
    FailingSource failing_;
};

// One reporter call: the message key, the text appended to the message, and the detail for the
// record.
struct Report {
    std::string key;
    std::u16string appended;
    std::string detail;
};

class RecordingReporter : public LumImportReporter {
public:
    void ReportError(std::string_view key, const std::u16string& appended, const std::string& detail) override
    {
        // All three parts are kept, so tests can check the key, the file name and the converter's
        // own account.
        reports.push_back({std::string(key), appended, detail});
    }
    std::vector<Report> reports;
};

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest()
    {
        // Only Books is created, because the library is built on that path; Tmp is left to the
        // dispatcher, which is why TmpIsEmpty also accepts a missing folder.
        fs::create_directories(dir_.Path() / "Books");
        dispatcher_.SetAuthors(&authors_);
        // Every entry the dispatcher adds is kept in added_, in the order it was added.
        dispatcher_.SetBookAddedHandler([this](LumBrowseFileObject& entry) { added_.push_back(&entry); });
    }

    std::u16string Source(const std::string& relative, const std::string& bytes)
    {
        // Sources go under dir_/src, so they never mix with Books or Tmp; any subfolders in the
        // relative name are created.
        const fs::path path = dir_.Path() / "src" / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes exactly as given, including "\r\n" and the byte order mark.
        std::ofstream(path, std::ios::binary) << bytes;
        return FromUtf8(path.string());
    }

    std::vector<std::string> Books() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.Path() / "Books"))
            names.push_back(e.path().filename().string());
        // Sorting makes comparisons independent of the order in which the file system lists the
        // folder.
        std::sort(names.begin(), names.end());
        return names;
    }

    bool TmpIsEmpty() const { return !fs::exists(dir_.Path() / "Tmp") || fs::is_empty(dir_.Path() / "Tmp"); }

    // The book's paragraphs as text lines.
    static std::vector<std::u16string> BookLines(const std::u16string& path)
    {
        LumBookFile book;
        std::vector<std::u16string> lines;
        // An unopened book gives no lines, so a comparison fails instead of reading a book that
        // did not open.
        if (book.Open(path, nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
            return lines;
        WriteBookText(book, [&](std::u16string_view text, bool) { lines.emplace_back(text); });
        return lines;
    }

    TempDir dir_;
    // Members are built in declaration order: library_ needs dir_, and dispatcher_ needs the
    // session, dialog, library and reporter declared above it.
    LumBrowseFile library_{dir_.Wide() + u"/Books/"};
    LumAuthor authors_;
    LumImportSession session_{1252};
    ScriptedDialog dialog_{1252};
    RecordingReporter reporter_;
    LumImportDispatcher dispatcher_{session_, dialog_, library_, reporter_, dir_.Wide() + u"/Tmp/"};
    std::vector<LumBrowseFileObject*> added_;
};

TEST_F(DispatcherTest, BookNamesFromSourceNames)
{
    std::vector<std::u16string> files;
    // Eleven sources all named a.txt, each in its own folder, compete for one book name. One book
    // gets the plain name and the other ten get two-digit suffixes 01 to 10.
    for (int i = 0; i < 11; ++i)
        files.push_back(Source("f" + std::to_string(i) + "/a.txt", "text " + std::to_string(i)));
    // The dots of the source name become underscores in the book name, including the one before
    // the extension.
    files.push_back(Source("story.part.html", "<html><title>T</title><p>Hello</html>"));
    EXPECT_EQ(dispatcher_.RunImport(files), ImportOutcome::Imported);
    const std::vector<std::string> expected = {"a_txt - 01.book", "a_txt - 02.book", "a_txt - 03.book",
        "a_txt - 04.book", "a_txt - 05.book", "a_txt - 06.book", "a_txt - 07.book", "a_txt - 08.book",
        "a_txt - 09.book", "a_txt - 10.book", "a_txt.book", "story_part_html.book"};
    EXPECT_EQ(Books(), expected);
    EXPECT_EQ(library_.Count(), 12u);
    EXPECT_EQ(added_.size(), 12u);
    EXPECT_EQ(dialog_.kinds.back(), SourceKind::Html);
    // The entry of a direct HTML import carries the document's title.
    EXPECT_EQ(added_.back()->htmlTitle, u"T");
    EXPECT_EQ(added_.back()->sourceName, u"story.part.html");
}

TEST_F(DispatcherTest, KindByExtension)
{
    struct Case {
        std::string name;
        SourceKind kind;
    };
    // ImportFile never takes a file for an archive.
    const std::vector<Case> cases = {{"noext", SourceKind::PlainText}, {"x.NFO", SourceKind::PlainText},
        {"y.exe", SourceKind::PlainText}, {"z.zip", SourceKind::PlainText}, {"p.SHTML", SourceKind::Html},
        {"q.htm", SourceKind::Html}};
    for (const Case& c : cases) {
        EXPECT_EQ(dispatcher_.ImportFile(Source(c.name, "some text here")), ImportOutcome::Imported) << c.name;
        EXPECT_EQ(dialog_.kinds.back(), c.kind) << c.name;
    }
}

TEST_F(DispatcherTest, EscapeEndsTheRunAfterTheCurrentBook)
{
    const std::u16string first = Source("one.txt", "first book");
    const std::u16string second = Source("two.txt", "second book");
    // The stop is requested during the first preview, so the second file is never prepared.
    dialog_.onAsk = [this] { dispatcher_.RequestStop(); };
    EXPECT_EQ(dispatcher_.RunImport({first, second}), ImportOutcome::StopRun);
    // The book being written was finished and joined the library.
    EXPECT_EQ(Books(), std::vector<std::string>{"one_txt.book"});
    ASSERT_EQ(library_.Count(), 1u);
    EXPECT_EQ(dispatcher_.LastEntry(), &library_.At(0));
    EXPECT_FALSE(dispatcher_.Running());
    EXPECT_FALSE(session_.StopRequested());

    // The next run starts afresh.
    dialog_.onAsk = nullptr;
    EXPECT_EQ(dispatcher_.RunImport({second}), ImportOutcome::Imported);
}

TEST_F(DispatcherTest, AbortAndImportAll)
{
    const std::u16string a = Source("a.txt", "a");
    const std::u16string b = Source("b.txt", "b");
    const std::u16string c = Source("c.txt", "c");
    // Abort at the first preview ends the run before anything is written, and b is never asked
    // about.
    dialog_.answers = {LumImportAnswer::Abort};
    EXPECT_EQ(dispatcher_.RunImport({a, b}), ImportOutcome::StopRun);
    EXPECT_TRUE(Books().empty());

    // a is declined, and ImportAll on b takes c without a preview, so only two questions are
    // asked.
    dialog_.answers = {LumImportAnswer::DoNotImport, LumImportAnswer::ImportAll};
    dialog_.asked = 0;
    EXPECT_EQ(dispatcher_.RunImport({a, b, c}), ImportOutcome::Imported);
    EXPECT_EQ(dialog_.asked, 2);
    EXPECT_EQ(Books(), (std::vector<std::string>{"b_txt.book", "c_txt.book"}));
    // A new run shows the preview again.
    EXPECT_EQ(dispatcher_.RunImport({a}), ImportOutcome::Imported);
    EXPECT_EQ(dialog_.asked, 3);
}

TEST_F(DispatcherTest, VanishedFilesArePassedOver)
{
    const std::u16string a = Source("a.txt", "a");
    const std::u16string gone = Source("gone.txt", "g");
    const std::u16string b = Source("b.txt", "b");
    // The file is removed after its path was made, so the run sees a name that no longer exists;
    // it is skipped with no report.
    fs::remove(NativePath(gone));
    EXPECT_EQ(dispatcher_.RunImport({a, gone, b}), ImportOutcome::Imported);
    EXPECT_EQ(Books(), (std::vector<std::string>{"a_txt.book", "b_txt.book"}));
    EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(DispatcherTest, RtfBranchAndItsFailure)
{
    const std::u16string good = Source("r.rtf", "{\\rtf1\\ansi First\\par Second line.\\par}");
    const std::u16string bad = Source("broken.rtf", "this is not rich text");
    const std::u16string after = Source("after.txt", "after");
    // A text file of the same name left over in Tmp is replaced, then
    // removed with the rest.
    fs::create_directories(dir_.Path() / "Tmp");
    std::ofstream(dir_.Path() / "Tmp" / "r.TXT") << "stale";
    // broken.rtf fails before any preview, so r.rtf is the first file shown and the first entry in
    // the library.
    EXPECT_EQ(dispatcher_.RunImport({bad, good, after}), ImportOutcome::Imported);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    EXPECT_EQ(reporter_.reports[0].key, "Text03");
    EXPECT_EQ(reporter_.reports[0].appended, u"broken.rtf");
    EXPECT_EQ(Books(), (std::vector<std::string>{"after_txt.book", "r_rtf.book"}));
    // The RTF paragraph marks become separate book paragraphs.
    EXPECT_EQ(BookLines(library_.At(0).bookPath), (std::vector<std::u16string>{u"First", u"Second line."}));
    EXPECT_EQ(library_.At(0).sourceName, u"r.rtf");
    // The preview was shown the intermediate text file.
    EXPECT_EQ(dialog_.shownNames[0], u"r.TXT");
    EXPECT_EQ(dialog_.kinds[0], SourceKind::Rtf);
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(DispatcherTest, FailureWhileWritingLeavesNoBookAndNoIntermediateFile)
{
    std::string text = "{\\rtf1\\ansi ";
    // Two thousand paragraphs make the halfway point fall well inside the writing rather than at
    // its start.
    for (int i = 0; i < 2000; ++i)
        text += "Word number " + std::to_string(i) + "\\par ";
    text += "}";
    const std::u16string rtf = Source("big.rtf", text);
    const std::u16string later = Source("later.txt", "later");
    dialog_.failingSource = true;
    // A failure while writing ends the whole run, so later.txt is never imported. The report's
    // appended text is empty, unlike a failed conversion.
    EXPECT_EQ(dispatcher_.RunImport({rtf, later}), ImportOutcome::StopRun);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    EXPECT_EQ(reporter_.reports[0].key, "Text03");
    EXPECT_EQ(reporter_.reports[0].appended, u"");
    EXPECT_TRUE(Books().empty());
    EXPECT_TRUE(TmpIsEmpty());
    EXPECT_EQ(library_.Count(), 0u);
    EXPECT_FALSE(dispatcher_.Running());
}

TEST_F(DispatcherTest, PalmDocBranch)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "the shared fixtures are not available";
    const std::u16string pdb = FromUtf8((fixtures / "docs/palm/en.txt2pdbdoc.pdb").string());
    const std::u16string damaged = Source("damaged.pdb", "not a database");
    // The damaged database comes first: it is reported with its name and the run goes on to the
    // real one.
    EXPECT_EQ(dispatcher_.RunImport({damaged, pdb}), ImportOutcome::Imported);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    EXPECT_EQ(reporter_.reports[0].key, "Text03");
    EXPECT_EQ(reporter_.reports[0].appended, u"damaged.pdb");
    EXPECT_EQ(Books(), std::vector<std::string>{"en_txt2pdbdoc_pdb.book"});
    EXPECT_EQ(dialog_.kinds.back(), SourceKind::PalmDoc);
    ASSERT_EQ(library_.Count(), 1u);
    EXPECT_EQ(library_.At(0).sourceName, u"en.txt2pdbdoc.pdb");
    // The entry records the size of the .pdb itself, not of any text made from it.
    EXPECT_EQ(library_.At(0).sourceSize, int64_t(fs::file_size(fixtures / "docs/palm/en.txt2pdbdoc.pdb")));

    std::ifstream expected(fixtures / "docs/palm/en.txt2pdbdoc.expected.txt");
    std::string firstLine;
    std::getline(expected, firstLine);
    // Trailing carriage returns and spaces are trimmed from the reference, so "Title \r" is
    // compared as "Title".
    while (!firstLine.empty() && (firstLine.back() == '\r' || firstLine.back() == ' '))
        firstLine.pop_back();
    EXPECT_EQ(ToUtf8(library_.At(0).Line(0).text), firstLine);
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(DispatcherTest, SourcesWithoutTextAreRefusedWithAMessageAndLeaveNothing)
{
    struct Case {
        std::string name;
        std::string bytes;
        // An empty file is refused before the preview is shown.
        bool previewShown;
    };
    const std::vector<Case> cases = {
        {"empty.txt", "", false},
        {"blank.txt", "  \r\n\t\r\n\r", true},
        {"markup.html", "<html><head><title>Only a title</title></head><body><p> </p></body></html>", true},
        {"empty.rtf", "{\\rtf1\\ansi }", true},
        // A byte order mark alone: the decoder's end of text is no letter.
        {"mark-only.txt", "\xFF\xFE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reports and the question count are reset for each case; the library and folders must
        // stay empty, so nothing carries over between cases.
        reporter_.reports.clear();
        dialog_.asked = 0;
        EXPECT_EQ(dispatcher_.RunImport({Source(c.name, c.bytes)}), ImportOutcome::NotImported);
        EXPECT_EQ(dialog_.asked, c.previewShown ? 1 : 0);
        ASSERT_EQ(reporter_.reports.size(), 1u);
        EXPECT_EQ(reporter_.reports[0].key, "EmptySource");
        EXPECT_EQ(reporter_.reports[0].appended, FromUtf8(c.name));
        EXPECT_TRUE(Books().empty());
        EXPECT_TRUE(TmpIsEmpty());
        EXPECT_EQ(library_.Count(), 0u);
        EXPECT_TRUE(added_.empty());
    }
    // The run goes on with the next file; units the decoder drops at the
    // end of a text leave nothing behind either.
    EXPECT_EQ(dispatcher_.RunImport({Source("void.txt", ""), Source("text.txt", "text\x01\x02")}),
        ImportOutcome::Imported);
    EXPECT_EQ(Books(), std::vector<std::string>{"text_txt.book"});
    EXPECT_EQ(BookLines(library_.At(0).bookPath), std::vector<std::u16string>{u"text"});
}

TEST_F(DispatcherTest, SourcePastTheBookLimitIsRefusedBeforeAnythingIsWritten)
{
    // 5 GB of holes: the file system keeps no data for it.
    const std::u16string huge = Source("huge.txt", "");
    std::error_code error;
    // 5 << 30 is 5368709120 bytes. The error_code overload reports failure instead of throwing, so
    // an unsupported file system skips the test.
    fs::resize_file(NativePath(huge), uint64_t(5) << 30, error);
    if (error)
        GTEST_SKIP() << "this file system cannot hold a sparse 5 GB file: " << error.message();
    EXPECT_EQ(dispatcher_.RunImport({huge}), ImportOutcome::NotImported);
    // The size is checked before the preview: the dialog is never asked.
    EXPECT_EQ(dialog_.asked, 0);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    EXPECT_EQ(reporter_.reports[0].key, "SourceTooLarge");
    EXPECT_EQ(reporter_.reports[0].appended, u"huge.txt");
    EXPECT_TRUE(Books().empty());
    EXPECT_TRUE(TmpIsEmpty());
    fs::remove(NativePath(huge));
}

// Paragraphs with white space collapsed, empty ones left out.
std::vector<std::string> Normalised(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // Reading with >> splits on any white space, so "  a \t b " becomes "a b" and blank lines
        // are dropped. Only the words and the order of paragraphs are compared.
        std::istringstream words(line);
        std::string word;
        std::string joined;
        while (words >> word)
            joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty())
            out.push_back(joined);
    }
    return out;
}

TEST_F(DispatcherTest, LitBranchJoinsEveryHtmlDocumentIntoOneBook)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "the shared fixtures are not available";
    // Both the media type today's tools write and the one older ones did.
    for (const char* name : {"chapters-en.lit", "chapters-en.text-html.lit"}) {
        SCOPED_TRACE(name);
        // Each fixture gets its own folder, library, dialog and reporter, so the two books do not
        // compete for the same name.
        TempDir home;
        fs::create_directories(home.Path() / "Books");
        LumBrowseFile library(home.Wide() + u"/Books/");
        LumAuthor authors;
        // The dialog and the session both use code page 65001, UTF-8.
        ScriptedDialog dialog(65001);
        LumImportSession session(65001);
        RecordingReporter reporter;
        LumImportDispatcher dispatcher(session, dialog, library, reporter, home.Wide() + u"/Tmp/");
        dispatcher.SetAuthors(&authors);
        const std::u16string lit = FromUtf8((fixtures / "docs/lit" / name).string());
        EXPECT_EQ(dispatcher.RunImport({lit}), ImportOutcome::Imported);
        EXPECT_TRUE(reporter.reports.empty());

        ASSERT_EQ(library.Count(), 1u);
        const LumBrowseFileObject& entry = library.At(0);
        EXPECT_EQ(entry.Author(), u"King James Version");
        EXPECT_EQ(entry.Title(), u"Three Chapters of Exodus");
        EXPECT_EQ(entry.sourceName, FromUtf8(name));
        // The book is named from the detected author and title, not from the source file's name.
        EXPECT_EQ(WideExtractFileName(entry.bookPath), u"King James Version - Three Chapters of Exodus.book");
        EXPECT_TRUE(authors.RememberedExactly(LumAuthorKind::Detected, u"King James Version"));
        // The whole LIT book, with all its HTML documents, is previewed once.
        EXPECT_EQ(dialog.asked, 1);

        std::vector<std::string> lines;
        for (const std::u16string& line : BookLines(entry.bookPath))
            lines.push_back(ToUtf8(line));
        std::ifstream expectedFile(fixtures / "docs/lit/chapters-en.expected.txt");
        std::vector<std::string> expected;
        for (std::string line; std::getline(expectedFile, line);)
            expected.push_back(line);
        EXPECT_EQ(Normalised(lines), Normalised(expected));
        EXPECT_TRUE(fs::is_empty(home.Path() / "Tmp"));
    }
}

TEST_F(DispatcherTest, LitHeadingWrittenAsReferencesStandsAloneAsAHeading)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "the shared fixtures are not available";
    // Today's tools write every Cyrillic letter as a numeric reference; the
    // heading must still end at its closing tag.
    std::ifstream expectedFile(fixtures / "docs/lit/small-ru.expected.txt");
    std::vector<std::string> expected;
    for (std::string line; std::getline(expectedFile, line);)
        expected.push_back(line);
    for (const char* name : {"small-ru.lit", "small-ru.text-html.lit"}) {
        SCOPED_TRACE(name);
        // Both fixtures go through the shared dispatcher; LastEntry gives the book just made.
        EXPECT_EQ(dispatcher_.RunImport({FromUtf8((fixtures / "docs/lit" / name).string())}), ImportOutcome::Imported);
        ASSERT_NE(dispatcher_.LastEntry(), nullptr);
        LumBookFile book;
        ASSERT_EQ(book.Open(dispatcher_.LastEntry()->bookPath, nullptr, LumBookAccess::ReadOnly),
            LumBookOpenResult::Opened);
        std::vector<std::string> lines;
        std::vector<std::string> headings;
        WriteBookText(book, [&](std::u16string_view text, bool heading) {
            lines.push_back(ToUtf8(std::u16string(text)));
            // Heading paragraphs are collected separately, so the check can show that the title
            // was not merged with the text after it.
            if (heading)
                headings.push_back(lines.back());
        });
        EXPECT_EQ(Normalised(lines), Normalised(expected));
        ASSERT_FALSE(headings.empty());
        EXPECT_EQ(headings.front(), "Малая книга о книгах");
    }
}

TEST_F(DispatcherTest, LitThatIsNotABookIsPassedOverSilently)
{
    // A few bytes that are not a book, given a .lit name, so they take the LIT branch.
    const std::u16string lit = Source("fake.lit", "ITOLITLS but not really");
    const std::u16string after = Source("after.txt", "after");
    EXPECT_EQ(dispatcher_.RunImport({lit, after}), ImportOutcome::Imported);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    // No message in the window: the key is empty.
    EXPECT_EQ(reporter_.reports[0].key, "");
    EXPECT_EQ(Books(), std::vector<std::string>{"after_txt.book"});
    EXPECT_TRUE(TmpIsEmpty());
}

// A LIT book that opens but whose every document is protected gives no
// text: the run ends there, as after a converter that wrote nothing, and
// the window says nothing (the key is empty).
TEST_F(DispatcherTest, LitWithoutAReadableDocumentEndsTheRun)
{
    // This book comes from the test data folder, not the shared fixtures, so this test is never
    // skipped.
    const std::u16string lit = FromUtf8((TestDataDir() / "formats" / "lit" / "all-protected.lit").string());
    const std::u16string after = Source("after.txt", "after");
    // After a LIT book that gives no text, after.txt is not imported, unlike the fake book above.
    EXPECT_EQ(dispatcher_.RunImport({lit, after}), ImportOutcome::StopRun);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    EXPECT_EQ(reporter_.reports[0].key, "");
    EXPECT_EQ(reporter_.reports[0].detail, "the book holds no HTML document");
    EXPECT_TRUE(Books().empty());
    EXPECT_TRUE(TmpIsEmpty());
}

class FakeArchives : public LumArchiveImporter {
public:
    // Only ".ZIP" is accepted, yet "pack.zip" is treated as an archive, so the dispatcher passes
    // the extension upper-cased and with its dot.
    bool IsArchive(const std::u16string& extension) const override { return extension == u".ZIP"; }
    void BeginRun() override { ++runs; }
    ImportOutcome ImportArchive(const std::u16string& path, LumImportDispatcher& dispatcher) override
    {
        archives.push_back(WideExtractFileName(path));
        // The member is written into the dispatcher's own Tmp folder and imported through
        // ImportFile, as a real archive importer would import a member.
        const std::u16string member = dispatcher.TmpFolder() + u"member.txt";
        // Tmp may not exist yet, since no converter has needed it in this run.
        fs::create_directories(NativePath(dispatcher.TmpFolder()));
        std::ofstream(NativePath(member), std::ios::binary) << "member text";
        const ImportOutcome outcome = dispatcher.ImportFile(member);
        // The member is deleted after its import, so Tmp is empty again when the run ends.
        WideDeleteFile(member);
        return outcome;
    }
    int runs = 0;
    std::vector<std::u16string> archives;
};

class FakeDocuments : public LumDocumentConverter {
public:
    LumStatus Convert(const std::u16string&, const std::u16string& textPath) override
    {
        ++converted;
        if (fail)
            return Fail(FailureKind::Damaged, "the fake document is damaged");
        // UTF-16LE with its byte order mark, as a word processor saves it.
        std::ofstream(NativePath(textPath), std::ios::binary) << std::string("\xFF\xFEW\0o\0r\0d\0", 10);
        return LumStatus::Success();
    }
    // released counts Release calls; the test expects one for each run that used the converter.
    void Release() override { ++released; }
    bool fail = false;
    int converted = 0;
    int released = 0;
};

TEST_F(DispatcherTest, ArchiveAndDocumentBranchesPlugIn)
{
    const std::u16string doc = Source("d.doc", "binary document");
    // Without a converter a document cannot be imported.
    EXPECT_EQ(dispatcher_.RunImport({doc}), ImportOutcome::NotImported);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    EXPECT_EQ(reporter_.reports[0].key, "Text07");
    EXPECT_EQ(reporter_.reports[0].appended, u"d.doc");

    FakeArchives archives;
    FakeDocuments documents;
    dispatcher_.SetArchiveImporter(&archives);
    dispatcher_.SetDocumentConverter(&documents);
    const std::u16string zip = Source("pack.zip", "PK");
    // One run holding both an archive and a document: BeginRun is called once, and each hook
    // handles its own file.
    EXPECT_EQ(dispatcher_.RunImport({zip, doc}), ImportOutcome::Imported);
    EXPECT_EQ(archives.runs, 1);
    EXPECT_EQ(archives.archives, std::vector<std::u16string>{u"pack.zip"});
    EXPECT_EQ(documents.converted, 1);
    EXPECT_EQ(documents.released, 1);
    EXPECT_EQ(dialog_.kinds.back(), SourceKind::WordDocument);
    EXPECT_EQ(Books(), (std::vector<std::string>{"d_doc.book", "member_txt.book"}));
    // The document's book is looked up by path, since its place among the library entries is not
    // checked.
    EXPECT_EQ(BookLines(library_.FindByPath(dir_.Wide() + u"/Books/d_doc.book")->bookPath),
        std::vector<std::u16string>{u"Word"});
    EXPECT_TRUE(TmpIsEmpty());

    documents.fail = true;
    EXPECT_EQ(dispatcher_.RunImport({doc}), ImportOutcome::NotImported);
    EXPECT_EQ(reporter_.reports.back().key, "Text07");
    // The converter's own account reaches the record.
    EXPECT_EQ(reporter_.reports.back().detail, "the fake document is damaged");
    EXPECT_EQ(documents.released, 2);
}

} // namespace
