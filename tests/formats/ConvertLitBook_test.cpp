/*
 * Checks the LIT converter against fixture books and small sample files. Each fixture book is
 * converted into a temporary folder, and its title, author and HTML item count are compared with a
 * table. The text of its HTML items is reduced to paragraphs by VisibleText and compared line by
 * line with an expected text file. The raw LumLit reader is then used to check manifest media
 * types and large multi-window entries. The sample tests check the package and item paths, and the
 * failure kinds for damaged and protected books.
 */
#include "formats/ConvertLitBook.h"
#include "formats/LumLitImport.h"
#include "formats/LumLit.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Appends a code point as UTF-8 by going through UTF-16. Code points above the 16-bit range become
// a surrogate pair; for example, 0x1F600 gives 0xD7C0 + 0x7D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
void AppendUtf8(std::string& out, uint32_t cp)
{
    out += ToUtf8(cp < 0x10000 ? std::u16string(1, char16_t(cp))
                               : std::u16string{char16_t(0xD7C0 + (cp >> 10)), char16_t(0xDC00 | (cp & 0x3FF))});
}

// The visible text of the HTML the LIT reader writes, one paragraph per
// line: head, title and style are skipped, block tags end a paragraph,
// white space is collapsed and references are decoded.
class VisibleText {
public:
    // Scans once, left to right: a '<' runs to the next '>' and an '&' runs to the next ';', and
    // all other characters are kept only outside hidden elements. The final Flush keeps trailing
    // text that no block tag ends.
    explicit VisibleText(const std::string& html)
    {
        size_t i = 0;
        while (i < html.size()) {
            if (html[i] == '<') {
                const size_t end = html.find('>', i);
                Tag(html.substr(i + 1, end - i - 1));
                i = end + 1;
            } else if (html[i] == '&') {
                const size_t end = html.find(';', i);
                Reference(html.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                if (hidden_ == 0)
                    current_ += html[i];
                ++i;
            }
        }
        Flush();
    }
    const std::vector<std::string>& Paragraphs() const { return paragraphs_; }

private:
    // The name runs from after an optional leading '/' up to the first space or '/' after index 0.
    // So "p class=x" gives "p", "br/" gives "br" and "/p" gives "p". Block tags end a paragraph
    // whether they open or close.
    void Tag(std::string tag)
    {
        const bool closing = !tag.empty() && tag[0] == '/';
        std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" /", 1) - (closing ? 1 : 0));
        // hidden_ counts nesting, so text stays hidden until every opened head, title or style
        // element has closed again.
        if (name == "head" || name == "title" || name == "style")
            hidden_ += closing ? -1 : 1;
        for (const char* block : {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "br", "li", "tr"}) {
            if (name == block)
                Flush();
        }
    }
    // References inside hidden elements are dropped. "#233" is read as a decimal code point, and
    // names other than amp, lt and gt give a double quote.
    void Reference(const std::string& name)
    {
        if (hidden_ != 0)
            return;
        if (name[0] == '#')
            AppendUtf8(current_, uint32_t(std::stoul(name.substr(1))));
        else
            current_ += name == "amp" ? "&" : name == "lt" ? "<" : name == "gt" ? ">" : "\"";
    }
    // Reading words with >> splits on any run of white space, so tabs, newlines and repeated
    // spaces all become a single space. A paragraph with no words is not stored.
    void Flush()
    {
        std::istringstream words(current_);
        std::string word;
        std::string line;
        while (words >> word)
            line += (line.empty() ? "" : " ") + word;
        if (!line.empty())
            paragraphs_.push_back(line);
        current_.clear();
    }

    std::vector<std::string> paragraphs_;
    std::string current_;
    // Depth of open head, title or style elements; text is collected only while it is zero.
    int hidden_ = 0;
};

// Reads the expected text as lines and drops a trailing CR, so CRLF and LF files compare the same.
// Blank lines are skipped so that the result lines up with VisibleText's paragraphs.
std::vector<std::string> ExpectedParagraphs(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> result;
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            result.push_back(line);
    }
    return result;
}

// The LIT entries of the shared fixtures' MANIFEST.json: title, author,
// the number of HTML items and the expected text of each book. The
// *.text-html.lit copies name their HTML items "text/html"; calibre's own
// files say "application/xhtml+xml".
struct FixtureBook {
    const char* file;
    const char* title;
    const char* author;
    size_t htmlItems;
    // True for the copies whose manifest gives every HTML item the exact type "text/html".
    bool textHtml;
    // Name of the expected text file beside the book, shared by a book and its text-html copy.
    const char* expected;
};

const FixtureBook kFixtureBooks[] = {
    {"small-ru.lit", "Книга о книгах", "Иванов И. И.", 1, false, "small-ru.expected.txt"},
    {"small-ru.text-html.lit", "Книга о книгах", "Иванов И. И.", 1, true, "small-ru.expected.txt"},
    {"small-en.lit", "The Passover", "King James Version", 1, false, "small-en.expected.txt"},
    {"chapters-en.lit", "Three Chapters of Exodus", "King James Version", 3, false, "chapters-en.expected.txt"},
    {"chapters-en.text-html.lit", "Three Chapters of Exodus", "King James Version", 3, true,
        "chapters-en.expected.txt"},
    {"large-en.lit", "The Law and the Judges", "King James Version", 1, false, "large-en.expected.txt"},
    {"large-en.text-html.lit", "The Law and the Judges", "King James Version", 1, true, "large-en.expected.txt"},
};

// Skips rather than fails when the fixture folder is not found. Each book gets a fresh TempDir so
// items from earlier books cannot be read by mistake.
TEST(ConvertLitBook, FixturesGiveTheirTitleAuthorItemsAndText)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixtures not found (set LUM_FIXTURES)";
    for (const FixtureBook& book : kFixtureBooks) {
        const fs::path path = fixtures / "docs" / "lit" / book.file;
        TempDir dir;
        LitBookConversion result;
        const LumStatus converted = ConvertLitBook(FromUtf8(path.string()), dir.Wide(), result);
        ASSERT_TRUE(converted) << book.file << ": " << converted.Detail();
        EXPECT_EQ(ToUtf8(result.title), book.title) << book.file;
        EXPECT_EQ(ToUtf8(result.author), book.author) << book.file;
        ASSERT_EQ(result.itemPaths.size(), book.htmlItems) << book.file;
        std::vector<std::string> paragraphs;
        // Paragraphs from all items are joined in the order of itemPaths, so a wrong item order
        // fails the comparison just as wrong text does.
        for (const std::u16string& item : result.itemPaths) {
            const std::vector<uint8_t> html = ReadAllBytes(fs::path(ToUtf8(item)));
            const VisibleText text(std::string(html.begin(), html.end()));
            paragraphs.insert(paragraphs.end(), text.Paragraphs().begin(), text.Paragraphs().end());
        }
        EXPECT_EQ(paragraphs, ExpectedParagraphs(fixtures / "docs" / "lit" / book.expected)) << book.file;

        // Counts manifest items typed exactly "text/html", compared case-sensitively. The
        // text-html copies must have one per HTML item, and the other books none, which shows that
        // those copies reach conversion through a different media type.
        LumLit lit;
        ASSERT_TRUE(lit.Open(FromUtf8(path.string())));
        size_t strictHtml = 0;
        for (const LumLitManifest& item : lit.Manifest(0))
            strictHtml += item.mediaType == u"text/html" ? 1 : 0;
        EXPECT_EQ(strictHtml, book.textHtml ? book.htmlItems : 0u) << book.file;
    }
}

TEST(ConvertLitBook, LargeBookSpansManyWindows)
{
    const fs::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixtures not found (set LUM_FIXTURES)";
    // 128 KiB windows of four 32 KiB frames each; the section needs eleven
    // of them, so ten reset points are crossed.
    LumLit lit;
    ASSERT_TRUE(lit.Open(FromUtf8((fixtures / "docs" / "lit" / "large-en.lit").string())));
    const LumLitEntry* content = lit.FindEntry(u"/data/html/content");
    ASSERT_NE(content, nullptr);
    const LumResult<std::vector<uint8_t>> bytes = lit.ReadEntry(*content);
    ASSERT_TRUE(bytes.Ok()) << bytes.Detail();
    // The decoded length must equal the size recorded in the directory entry, so a window that is
    // cut short or decoded twice shows up here.
    EXPECT_EQ(bytes.Value().size(), content->size);
    EXPECT_GT(bytes.Value().size(), 10u * 131072u);
}

TEST(ConvertLitBook, SampleAndDamagedBooks)
{
    const fs::path samples = TestDataDir() / "formats" / "lit";
    TempDir dir;
    LitBookConversion result;
    // The same TempDir and result object serve all three conversions, so each later call writes
    // over the earlier one.
    const LumStatus sample = ConvertLitBook(FromUtf8((samples / "sample.lit").string()), dir.Wide(), result);
    ASSERT_TRUE(sample) << sample.Detail();
    EXPECT_EQ(result.title, u"Caf\u00e9 <Book> & Co");  // trimmed
    EXPECT_EQ(result.author, u"Ann Author");
    EXPECT_EQ(result.packagePath, dir.File("sample.opf"));
    EXPECT_EQ(result.itemPaths, (std::vector<std::u16string>{dir.File("one.html"), dir.File("two.html")}));

    const LumStatus damaged = ConvertLitBook(FromUtf8((samples / "four-pieces.lit").string()), dir.Wide(), result);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.Kind(), FailureKind::Damaged);
    // The message must contain the word "damaged" as well as carrying the Damaged kind.
    EXPECT_NE(damaged.Detail().find("damaged"), std::string::npos);
    // The package comes out before the protected item stops the rest.
    const LumStatus protectedBook = ConvertLitBook(FromUtf8((samples / "protected.lit").string()), dir.Wide(), result);
    ASSERT_FALSE(protectedBook);
    EXPECT_EQ(protectedBook.Kind(), FailureKind::Encrypted);
    // The failure detail must name the protected item, "one.html".
    EXPECT_NE(protectedBook.Detail().find("one.html"), std::string::npos);
    EXPECT_FALSE(result.packagePath.empty());
}

// Matching ignores case, as "Text/HTML" shows. CSS is not treated as HTML.
TEST(ConvertLitBook, HtmlMediaTypes)
{
    EXPECT_TRUE(LumLitImport::IsHtmlMediaType(u"text/html"));
    EXPECT_TRUE(LumLitImport::IsHtmlMediaType(u"Text/HTML"));
    EXPECT_TRUE(LumLitImport::IsHtmlMediaType(u"application/xhtml+xml"));
    EXPECT_TRUE(LumLitImport::IsHtmlMediaType(u"text/x-oeb1-document"));
    EXPECT_FALSE(LumLitImport::IsHtmlMediaType(u"text/css"));
}

}  // namespace
