// The e-book branches of the import run, end to end: EPUB, FB2 (plain and
// compressed), MOBI/AZW3 and PDF books become books with their text word
// for word, their headings marked, their title and author; an EPUB inside
// a ZIP archive goes through the same branch; a book that cannot be read
// gets one message and leaves no book and nothing in Tmp.
#include "books/BookText.h"
#include "books/LumAuthor.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumBookFile.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumImportSession.h"
#include "formats/LumArchiveDialogs.h"
#include "formats/LumArchiveFrontEnd.h"
#include "formats/LumImportDispatcher.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Report {
    std::string key;
    std::u16string appended;
    std::string detail;
};

class RecordingReporter : public LumImportReporter {
public:
    void ReportError(std::string_view key, const std::u16string& appended, const std::string& detail) override
    {
        reports.push_back({std::string(key), appended, detail});
    }
    std::vector<Report> reports;
};

// Extracts every member and remembers which archives it was shown.
class ExtractAll : public LumArchiveDialogs {
public:
    LumMemberAnswer ChooseMembers(const std::u16string& archiveName, LumArchive&) override
    {
        shown.push_back(archiveName);
        return LumMemberAnswer::Extract;
    }
    bool AskPassword(const std::u16string&, const std::u16string&, bool, std::u16string&) override { return false; }
    bool ConfirmNextVolume(const std::u16string&) override { return false; }
    void ShowArchiveError(const std::u16string&, const std::u16string&) override {}
    void ShowCrcError(const std::u16string&) override {}
    std::vector<std::u16string> shown;
};

class RecordingDialog : public LumAutoImportDialog {
public:
    RecordingDialog() : LumAutoImportDialog(1252, false) {}
    void Prepare(LumFile& source, const std::u16string& fileName, int64_t fileSize, SourceKind kind) override
    {
        kinds.push_back(kind);
        names.push_back(fileName);
        sizes.push_back(fileSize);
        LumAutoImportDialog::Prepare(source, fileName, fileSize, kind);
    }
    std::vector<SourceKind> kinds;
    std::vector<std::u16string> names;
    std::vector<int64_t> sizes;
};

struct Line {
    std::u16string text;
    bool heading = false;
};

class EbookImportTest : public ::testing::Test {
protected:
    EbookImportTest()
    {
        fs::create_directories(dir_.Path() / "Books");
        dispatcher_.SetAuthors(&authors_);
        dispatcher_.SetArchiveImporter(&archives_);
        dispatcher_.SetBookAddedHandler([this](LumBrowseFileObject& entry) { added_.push_back(&entry); });
    }

    static std::u16string Sample(const std::string& name)
    {
        return FromUtf8((TestDataDir() / "formats" / "ebooks" / name).string());
    }

    std::vector<std::string> Books() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.Path() / "Books"))
            names.push_back(e.path().filename().string());
        return names;
    }

    bool TmpIsEmpty() const { return !fs::exists(dir_.Path() / "Tmp") || fs::is_empty(dir_.Path() / "Tmp"); }

    static std::vector<Line> BookLines(const std::u16string& path)
    {
        LumBookFile book;
        std::vector<Line> lines;
        if (book.Open(path, nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
            return lines;
        WriteBookText(book, [&](std::u16string_view text, bool heading) {
            lines.push_back({std::u16string(text), heading});
        });
        return lines;
    }

    TempDir dir_;
    LumBrowseFile library_{dir_.Wide() + u"/Books/"};
    LumAuthor authors_;
    LumImportSession session_{1252};
    RecordingDialog dialog_;
    RecordingReporter reporter_;
    ExtractAll archiveDialogs_;
    LumArchiveFrontEnd archives_{archiveDialogs_};
    LumImportDispatcher dispatcher_{session_, dialog_, library_, reporter_, dir_.Wide() + u"/Tmp/"};
    std::vector<LumBrowseFileObject*> added_;
};

// Typographic quotes and ellipses as the plain ones of the books' sources, and no soft
// hyphens: pandoc and calibre write the former, and the latter is
// invisible (references to it are dropped by the import).
std::u16string Normalised(std::u16string text)
{
    std::u16string result;
    for (const char16_t c : text) {
        if (c == u'\u201C' || c == u'\u201D' || c == u'\u201E')
            result.push_back(u'"');
        else if (c == u'\u2018' || c == u'\u2019' || c == u'\u201A')
            result.push_back(u'\'');
        else if (c == u'\u2026')
            result += u"...";
        else if (c != u'\u00AD')
            result.push_back(c);
    }
    return result;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Where `part` stops matching `whole` from the first line of `part` on:
// empty when it matches to its end.
template <class T>
std::string Mismatch(const std::vector<T>& whole, const std::vector<T>& part)
{
    auto at = std::find(whole.begin(), whole.end(), part.front());
    if (at == whole.end())
        return "the first line is missing";
    for (size_t i = 0; i < part.size(); ++i, ++at) {
        if (at == whole.end())
            return "the book ends before line " + std::to_string(i);
        if (*at != part[i]) {
            std::ostringstream out;
            out << "line " << i << " differs: got [" << ::testing::PrintToString(*at) << "] want ["
                << ::testing::PrintToString(part[i]) << "]";
            return out.str();
        }
    }
    return {};
}

// The same for the words of laid-out pages, where a word may be split at a
// line end with a hyphen ("hyph-" "en" for "hyphen" or "no-" "break" for
// "no-break"), or without one where the page had no room for it.
std::string WordMismatch(const std::vector<std::string>& got, const std::vector<std::string>& want)
{
    auto at = std::find(got.begin(), got.end(), want.front());
    if (at == got.end())
        return "the first word is missing";
    size_t i = size_t(at - got.begin());
    for (size_t j = 0; j < want.size(); ++j, ++i) {
        if (i >= got.size())
            return "the book ends before word " + std::to_string(j);
        if (got[i] == want[j])
            continue;
        if (i + 1 < got.size() && !got[i].empty() && got[i].back() == '-'
            && (got[i].substr(0, got[i].size() - 1) + got[i + 1] == want[j] || got[i] + got[i + 1] == want[j])) {
            ++i;
            continue;
        }
        std::string joined = got[i];
        while (joined.size() < want[j].size() && want[j].compare(0, joined.size(), joined) == 0 && i + 1 < got.size())
            joined += got[++i];
        if (joined == want[j])
            continue;
        return "word " + std::to_string(j) + " differs: got [" + got[i] + "] want [" + want[j] + "]";
    }
    return {};
}

TEST_F(EbookImportTest, SharedFixtureBooksReadBackWordForWord)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    struct Case {
        const char* file;
        const char* expected;
        std::u16string title;
        std::u16string author;
        std::vector<std::u16string> headings;
        SourceKind kind;
    };
    const std::vector<std::u16string> genesisHeadings = {u"Chapter 1", u"Chapter 2"};
    const std::vector<std::u16string> knigiHeadings = {u"Часть первая", u"Часть вторая"};
    const std::u16string moses = u"The First Book of Moses";
    const std::u16string knigi = u"Изречения о книгах";
    const std::u16string ivanova = u"Иванова Анна Петровна";
    const std::vector<Case> cases = {
        {"genesis.epub", "genesis.expected.txt", moses, u"King James Version", genesisHeadings, SourceKind::BookMarkup},
        {"knigi.epub2.epub", "knigi.expected.txt", knigi, ivanova, knigiHeadings, SourceKind::BookMarkup},
        // FB2 names are written last name first.
        {"genesis.fb2", "genesis.expected.txt", moses, u"Version King James", genesisHeadings, SourceKind::BookMarkup},
        {"knigi.utf8.fb2", "knigi.expected.txt", knigi, ivanova, knigiHeadings, SourceKind::BookMarkup},
        {"knigi.cp1251.fb2", "knigi.expected.txt", knigi, ivanova, knigiHeadings, SourceKind::BookMarkup},
        {"knigi.fb2.zip", "knigi.expected.txt", knigi, ivanova, knigiHeadings, SourceKind::BookMarkup},
        {"genesis.mobi", "genesis.expected.txt", moses, u"King James Version", genesisHeadings, SourceKind::BookMarkup},
        {"knigi.azw3", "knigi.expected.txt", knigi, ivanova, knigiHeadings, SourceKind::BookMarkup},
        {"genesis.pdf", "genesis.expected.txt", moses, u"King James Version", genesisHeadings, SourceKind::PageText},
        {"knigi.pdf", "knigi.expected.txt", knigi, ivanova, knigiHeadings, SourceKind::PageText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        added_.clear();
        reporter_.reports.clear();
        const std::u16string path = FromUtf8((fixtures / "ebooks" / c.file).string());
        ASSERT_EQ(dispatcher_.RunImport({path}), ImportOutcome::Imported);
        ASSERT_EQ(added_.size(), 1u);
        EXPECT_TRUE(reporter_.reports.empty());
        EXPECT_EQ(dialog_.kinds.back(), c.kind);
        // The preview names the reader's book, not the text made from it.
        EXPECT_EQ(dialog_.names.back(), FromUtf8(c.file));
        EXPECT_EQ(dialog_.sizes.back(), int64_t(fs::file_size(fixtures / "ebooks" / c.file)));
        EXPECT_EQ(added_[0]->Title(), c.title);
        EXPECT_EQ(added_[0]->Author(), c.author);
        EXPECT_TRUE(TmpIsEmpty());

        const std::vector<Line> lines = BookLines(added_[0]->bookPath);
        std::vector<std::u16string> texts;
        std::vector<std::u16string> headings;
        std::string all;
        for (const Line& line : lines) {
            texts.push_back(Normalised(line.text));
            if (line.heading)
                headings.push_back(line.text);
            all += ToUtf8(texts.back()) + "\n";
        }
        EXPECT_FALSE(lines.empty());
        for (const std::u16string& heading : c.headings)
            EXPECT_NE(std::find(headings.begin(), headings.end(), heading), headings.end()) << ToUtf8(heading);
        const std::vector<uint8_t> bytes = ReadAllBytes(fixtures / "ebooks" / c.expected);
        const std::string expected = ToUtf8(Normalised(FromUtf8(std::string(bytes.begin(), bytes.end()))));
        if (c.kind == SourceKind::PageText) {
            // Laid-out lines: the words and their order are what counts.
            EXPECT_EQ(WordMismatch(Words(all), Words(expected)), "");
            continue;
        }
        // One paragraph per expected line, after the title page.
        std::vector<std::u16string> wanted;
        std::istringstream in(expected);
        for (std::string line; std::getline(in, line);)
            wanted.push_back(FromUtf8(line));
        EXPECT_EQ(Mismatch(texts, wanted), "");
        // Nothing follows the text: a generated contents page is not read
        // as a last chapter of bare titles.
        EXPECT_EQ(texts.back(), wanted.back());
    }
    EXPECT_EQ(Books().size(), cases.size());
}

TEST_F(EbookImportTest, HostileEpubKeepsItsSafeDocuments)
{
    ASSERT_EQ(dispatcher_.RunImport({Sample("structure.epub")}), ImportOutcome::Imported);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0]->Title(), u"The Structure & Its Cases");
    EXPECT_EQ(added_[0]->Author(), u"Anna Smith, Boris Jones");
    // The package's author joins the remembered authors.
    EXPECT_FALSE(authors_.Items().empty());
    const std::vector<Line> lines = BookLines(added_[0]->bookPath);
    std::vector<std::pair<std::u16string, bool>> got;
    for (const Line& line : lines)
        got.emplace_back(line.text, line.heading);
    const std::vector<std::pair<std::u16string, bool>> expected = {
        {u"Chapter One", true},
        {u"The first chapter\u2019s text & more.", false},
        {u"It's the second paragraph.", false},
        {u"A document with a spaced name.", false},
        {u"Chapter Two", true},
        {u"First block of chapter two.", false},
        {u"Second block.", false},
        {u"Last words.", false},
    };
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(TmpIsEmpty());
    EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(EbookImportTest, Fb2StructureBecomesParagraphsAndHeadings)
{
    ASSERT_EQ(dispatcher_.RunImport({Sample("features.fb2")}), ImportOutcome::Imported);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0]->Author(), u"Толстой Лев Николаевич, Аноним, Petrov Ivan");
    std::vector<std::pair<std::u16string, bool>> got;
    for (const Line& line : BookLines(added_[0]->bookPath))
        got.emplace_back(line.text, line.heading);
    const std::vector<std::pair<std::u16string, bool>> expected = {
        {u"Пример книги", true},
        {u"Эпиграф к книге.", false},
        {u"Автор эпиграфа", false},
        {u"Глава первая", true},
        {u"В которой всё начинается", true},
        {u"Первый абзац с выделением и сноской[1].", false},
        {u"Второй абзац & знаки <тега>.", false},
        {u"Стихи", true},
        {u"Строка первая,", false},
        {u"строка вторая.", false},
        {u"Цитата в тексте.", false},
        {u"Кто-то", false},
        {u"Имя Значение", false},
        {u"Подзаголовок", false},
        {u"Примечания", true},
        {u"1", true},
        {u"Текст примечания.", false},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(EbookImportTest, CompressedFb2IsTheBookAndEpubInAZipIsAMember)
{
    ASSERT_EQ(dispatcher_.RunImport({Sample("features.fb2.zip")}), ImportOutcome::Imported);
    // A compressed FB2 with its one book is no archive to choose from.
    EXPECT_TRUE(archiveDialogs_.shown.empty());
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0]->Title(), u"Пример книги");

    ASSERT_EQ(dispatcher_.RunImport({Sample("in-archive.zip")}), ImportOutcome::Imported);
    EXPECT_EQ(archiveDialogs_.shown, std::vector<std::u16string>{u"in-archive.zip"});
    ASSERT_EQ(added_.size(), 2u);
    EXPECT_EQ(added_[1]->Title(), u"The Structure & Its Cases");
    EXPECT_EQ(added_[1]->sourceName, u"structure.epub");
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(EbookImportTest, ProtectedPdfAsksThroughTheHook)
{
    std::vector<std::u16string> asked;
    std::vector<std::u16string> passwords = {u"wrong", u"user-secret"};
    dispatcher_.SetPasswordPrompt([&](const std::u16string& fileName, bool retry, std::u16string& password) {
        asked.push_back(fileName + (retry ? u" again" : u""));
        if (passwords.empty())
            return false;
        password = passwords.front();
        passwords.erase(passwords.begin());
        return true;
    });
    ASSERT_EQ(dispatcher_.RunImport({Sample("protected.pdf")}), ImportOutcome::Imported);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"protected.pdf", u"protected.pdf again"}));
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0]->Title(), u"Layout Sample");
    const std::vector<Line> lines = BookLines(added_[0]->bookPath);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].heading);
    EXPECT_EQ(lines[0].text, u"Part 1");
    EXPECT_EQ(lines[3].text,
        u"Gamma starts with an indent and goes on without a gap to the end of the page where it "
        u"continues and ends.");

    // Giving up imports nothing, and the window says nothing about it.
    ASSERT_EQ(dispatcher_.RunImport({Sample("protected.pdf")}), ImportOutcome::NotImported);
    ASSERT_EQ(reporter_.reports.size(), 1u);
    EXPECT_EQ(reporter_.reports[0].key, "");
    EXPECT_EQ(added_.size(), 1u);
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(EbookImportTest, UnreadableBooksGetOneMessageAndLeaveNothing)
{
    struct Case {
        const char* file;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"damaged.epub", "TextBookDamaged"},
        {"deep.epub", "TextBookDamaged"},
        {"drm.epub", "TextBookProtected"},
        {"damaged.fb2", "TextBookDamaged"},
        {"deep.fb2", "TextBookDamaged"},
        {"drm.mobi", "TextBookProtected"},
        {"damaged.mobi", "TextBookDamaged"},
        {"pictures.pdf", "TextBookNoText"},
        {"damaged.pdf", "TextBookDamaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        reporter_.reports.clear();
        EXPECT_EQ(dispatcher_.RunImport({Sample(c.file)}), ImportOutcome::NotImported);
        ASSERT_EQ(reporter_.reports.size(), 1u);
        EXPECT_EQ(reporter_.reports[0].key, c.key);
        EXPECT_EQ(reporter_.reports[0].appended, FromUtf8(c.file));
        EXPECT_FALSE(reporter_.reports[0].detail.empty());
        EXPECT_TRUE(Books().empty());
        EXPECT_TRUE(TmpIsEmpty());
    }
    EXPECT_TRUE(added_.empty());
}

TEST_F(EbookImportTest, MobipocketInAPalmDatabaseTakesTheMobiBranch)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    const fs::path prc = dir_.Path() / "genesis.prc";
    fs::copy_file(fixtures / "ebooks" / "genesis.mobi", prc);
    ASSERT_EQ(dispatcher_.RunImport({FromUtf8(prc.string())}), ImportOutcome::Imported);
    EXPECT_EQ(dialog_.kinds.back(), SourceKind::BookMarkup);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0]->Title(), u"The First Book of Moses");
}

}  // namespace
