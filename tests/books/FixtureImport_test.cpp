// Imports the shared document fixtures the way the companion does (no
// preview, a fixed code page) and compares the book's text with the text a
// reader should get.
#include "books/BookNaming.h"
#include "books/BookText.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumBookFile.h"
#include "books/LumImportSession.h"
#include "books/LumRtfConverter.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Compare {
    // The same words in the same order (plain text keeps the source's line
    // wrapping out of the book, so only the words can be compared).
    Words,
    // The same non-empty lines, white space collapsed: one paragraph each.
    Lines,
};

struct FixtureCase {
    const char* file;
    int codePage;
    const char* expected;
    Compare compare;
};

struct ImportedBook {
    std::vector<std::string> lines;  // UTF-8, "# " kept off
    std::vector<std::string> headings;
    std::u16string title;
};

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::vector<std::string> NonEmptyLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::string collapsed;
        for (const auto& w : Words(line))
            collapsed += (collapsed.empty() ? "" : " ") + w;
        if (!collapsed.empty())
            out.push_back(collapsed);
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Imports one fixture into a fresh folder and reads its text back.
ImportedBook Import(const std::filesystem::path& source, int codePage, bool everyLine = false)
{
    TempDir dir;
    const std::u16string sourcePath = FromUtf8(source.string());
    LumImportRequest request;
    request.sourcePath = sourcePath;
    request.sourceName = sourcePath;
    request.sourceSize = int64_t(std::filesystem::file_size(source));
    request.kind = SourceKind::PlainText;
    const std::string ext = source.extension().string();
    if (ext == ".html")
        request.kind = SourceKind::Html;
    if (ext == ".rtf") {
        request.kind = SourceKind::Rtf;
        request.sourcePath = dir.File("converted.TXT");
        EXPECT_TRUE(LumRtfConverter::ConvertFile(sourcePath, request.sourcePath));
    }
    request.bookPath = BookPathForSource(dir.Wide() + u"/", sourcePath);

    LumImportSession session(codePage);
    LumAutoImportDialog dialog(codePage, everyLine);
    ImportedBook result;
    EXPECT_EQ(session.ImportText(dialog, request, nullptr), ImportOutcome::Imported);
    result.title = session.LastTitle();
    LumBookFile book;
    EXPECT_EQ(book.Open(request.bookPath), LumBookOpenResult::Opened);
    EXPECT_TRUE(WriteBookText(book, [&result](std::u16string_view text, bool heading) {
        result.lines.push_back(ToUtf8(text));
        if (heading)
            result.headings.push_back(ToUtf8(text));
    }));
    return result;
}

class FixtureImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        docs_ = FixturesDir() / "docs";
        if (FixturesDir().empty() || !std::filesystem::is_directory(docs_))
            GTEST_SKIP() << "the shared document fixtures are not present";
    }

    std::filesystem::path docs_;
};

TEST_F(FixtureImport, EveryCodePageAndFormatGivesTheExpectedText)
{
    const std::vector<FixtureCase> cases = {
        {"text/ru.cp1251.txt", 1251, "text/ru.expected.txt", Compare::Words},
        {"text/ru.koi8r.txt", 20866, "text/ru.expected.txt", Compare::Words},
        {"text/ru.cp866.txt", 866, "text/ru.expected.txt", Compare::Words},
        {"text/ru.iso8859-5.txt", 28595, "text/ru.expected.txt", Compare::Words},
        {"text/ru.utf8.txt", 65001, "text/ru.expected.txt", Compare::Words},
        // The byte order mark wins over the code page given.
        {"text/ru.utf16le-bom.txt", 1251, "text/ru.expected.txt", Compare::Words},
        {"text/ru.utf16be-bom.txt", 1251, "text/ru.expected.txt", Compare::Words},
        {"text/en.cp1252.txt", 1252, "text/en.expected.txt", Compare::Words},
        {"text/ja.cp932.txt", 932, "text/ja.expected.txt", Compare::Words},
        {"text/zh.cp936.txt", 936, "text/zh.expected.txt", Compare::Words},
        {"text/el.cp1253.txt", 1253, "text/el.expected.txt", Compare::Words},
        {"html/entities.utf8.html", 65001, "html/entities.utf8.expected.txt", Compare::Lines},
        {"html/pre.cp1251.html", 1251, "html/pre.cp1251.expected.txt", Compare::Lines},
        {"html/style.utf8.html", 65001, "html/style.utf8.expected.txt", Compare::Lines},
        {"html/comments.cp1251.html", 1251, "html/comments.cp1251.expected.txt", Compare::Lines},
        {"html/comment-unterminated.utf8.html", 65001, "html/comment-unterminated.utf8.expected.txt",
            Compare::Lines},
        {"html/title-author.cp1251.html", 1251, "html/title-author.cp1251.expected.txt", Compare::Lines},
        {"html/title-author.utf8.html", 65001, "html/title-author.utf8.expected.txt", Compare::Lines},
        {"html/lowercase-start.cp1251.html", 1251, "html/lowercase-start.cp1251.expected.txt", Compare::Lines},
        // A text that starts with the HTML tag is read as HTML.
        {"html/lowercase-start.cp1251.txt", 1251, "html/lowercase-start.cp1251.txt.expected.txt", Compare::Lines},
        {"html/doctype-start.utf8.html", 65001, "html/doctype-start.utf8.expected.txt", Compare::Lines},
        // A document type declaration first: the text stays plain.
        {"html/doctype-start.utf8.txt", 65001, "html/doctype-start.utf8.txt.expected.txt", Compare::Words},
        // This page opens its PRE element in the middle of a line, and PRE
        // does not break lines, so the first code line joins the paragraph
        // before it; the words are all there.
        {"html/real-Complex-Type-Example.html", 65001, "html/real-Complex-Type-Example.expected.txt",
            Compare::Words},
        // Line ends of every kind give the same paragraphs, word for word.
        {"structure/cr-only.txt", 1252, "structure/cr-only.paragraphs.txt", Compare::Lines},
        {"structure/crlf.txt", 1252, "structure/crlf.paragraphs.txt", Compare::Lines},
        {"rtf/ru.rtf", 1252, "rtf/ru.expected.txt", Compare::Lines},
        {"rtf/en.rtf", 1252, "rtf/en.expected.txt", Compare::Lines},
        {"rtf/ru-styled.rtf", 1252, "rtf/ru-styled.expected.txt", Compare::Lines},
        {"rtf/hand.cp1251.rtf", 1252, "rtf/hand.cp1251.expected.txt", Compare::Lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ImportedBook book = Import(docs_ / c.file, c.codePage);
        const std::string expected = ReadText(docs_ / c.expected);
        if (c.compare == Compare::Words) {
            std::string all;
            for (const auto& line : book.lines)
                all += line + "\n";
            EXPECT_EQ(Words(all), Words(expected));
        } else {
            EXPECT_EQ(NonEmptyLines(book.lines), NonEmptyLines(SplitLines(expected)));
        }
    }
}

TEST_F(FixtureImport, HtmlTitleIsKeptForTheLibrary)
{
    EXPECT_EQ(Import(docs_ / "html/title-author.cp1251.html", 1251).title, u"Иванов И. И. Книга о книгах");
    EXPECT_EQ(Import(docs_ / "text/en.cp1252.txt", 1252).title, u"");
}

TEST_F(FixtureImport, StructureOfPlainTexts)
{
    struct StructureCase {
        const char* file;
        int codePage;
        size_t paragraphs;
        std::vector<std::string> headings;
    };
    const std::vector<StructureCase> cases = {
        {"structure/indent-spaces.txt", 1252, 6, {}},
        {"structure/indent-tabs.ru.txt", 65001, 6, {}},
        {"structure/blank-lines.txt", 1252, 6, {}},
        // Each run of a long word counts as a word: the 600-letter word
        // alone on its line reads as three words and is taken for a
        // heading.
        {"structure/longword600.txt", 1252, 3, {"NowthesearethenamesofthechildrenofIsrael"}},
        {"structure/crlf.txt", 1252, 5, {"CHAPTER 8"}},
        {"structure/headings.txt", 1252, 19, {"THE BOOK OF EXODUS", "CHAPTER 12", "1.", "2", "* * *", "PART II"}},
        {"structure/headings-ru.cp1251.txt", 1251, 18, {"ГЛАВА ПЕРВАЯ", "Глава 2", "Часть третья", "3."}},
        // Nothing to tell the lines apart: one paragraph, unless every line
        // is made a paragraph.
        {"structure/lines-as-paragraphs.txt", 1252, 1, {}},
        // Carriage returns alone end lines as line feeds do.
        {"structure/cr-only.txt", 1252, 5, {"CHAPTER 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ImportedBook book = Import(docs_ / c.file, c.codePage);
        EXPECT_EQ(book.lines.size(), c.paragraphs);
        // Headings are compared by their first 40 bytes.
        std::vector<std::string> headings;
        for (const auto& h : book.headings)
            headings.push_back(h.substr(0, 40));
        EXPECT_EQ(headings, c.headings);
    }
    EXPECT_EQ(Import(docs_ / "structure/lines-as-paragraphs.txt", 1252, true).lines.size(), 12u);
}

} // namespace
