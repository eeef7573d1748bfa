// The e-book readers on their own: EPUB paths and packages, EPUB, FB2,
// MOBI and PDF books into text with title and author, and the ways each
// refuses a book (damage, DRM, passwords, no text, hostile containers).
#include "formats/EpubBook.h"
#include "formats/EpubPackage.h"
#include "formats/EpubPaths.h"
#include "formats/Fb2Book.h"
#include "formats/MobiBook.h"
#include "formats/MobiContentsPage.h"
#include "formats/PdfBook.h"
#include "formats/PdfPageLayout.h"
#include "platform/Utf.h"
#include "platform/ZipMemberReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::filesystem::path Sample(const std::string& name)
{
    return TestDataDir() / "formats" / "ebooks" / name;
}

std::u16string SamplePath(const std::string& name)
{
    return FromUtf8(Sample(name).string());
}

std::string Bytes(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The positions of the texts in the markup, in the order given; npos for
// a missing one.
std::vector<size_t> Positions(const std::string& markup, const std::vector<std::string>& texts)
{
    std::vector<size_t> at;
    for (const std::string& text : texts)
        at.push_back(markup.find(text));
    return at;
}

bool InOrder(const std::vector<size_t>& positions)
{
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] == std::string::npos || (i > 0 && positions[i] < positions[i - 1]))
            return false;
    }
    return true;
}

// ---- EPUB ---------------------------------------------------------------------------

TEST(EpubPaths, ResolvesInsideTheContainerOnly)
{
    struct Case {
        const char* folder;
        const char* href;
        std::optional<std::string> path;
    };
    const std::vector<Case> cases = {
        {"OEBPS/", "ch1.xhtml", "OEBPS/ch1.xhtml"},
        {"OEBPS/", "text/../ch2.xhtml#start", "OEBPS/ch2.xhtml"},
        {"OEBPS/", "./x/./y.xhtml", "OEBPS/x/y.xhtml"},
        {"OEBPS/", "../Images/a%20b.png", "Images/a b.png"},
        {"", "content.opf", "content.opf"},
        {"OEBPS/", "../../escape.xhtml", std::nullopt},
        {"", "../x.xhtml", std::nullopt},
        {"OEBPS/", "%2e%2e/%2E%2E/x.xhtml", std::nullopt},
        {"OEBPS/", "/etc/passwd", std::nullopt},
        {"OEBPS/", "http://example.org/x.xhtml", std::nullopt},
        {"OEBPS/", "file:///etc/passwd", std::nullopt},
        {"OEBPS/", "C:\\x.xhtml", std::nullopt},
        {"OEBPS/", "a\\..\\..\\b.xhtml", std::nullopt},
        {"OEBPS/", "a%00b.xhtml", std::nullopt},
        {"OEBPS/", "a%zzb.xhtml", std::nullopt},
        {"OEBPS/", "a%2", std::nullopt},
        {"OEBPS/", "", std::nullopt},
        {"OEBPS/", "#fragment-only", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EpubResolve(c.folder, c.href), c.path) << c.folder << " + " << c.href;

    EXPECT_EQ(EpubRootPath("OEBPS/content.opf"), "OEBPS/content.opf");
    // A path, not a URL: "%20" stays as written.
    EXPECT_EQ(EpubRootPath("a%20b/c.opf"), "a%20b/c.opf");
    EXPECT_EQ(EpubRootPath("../content.opf"), std::nullopt);
    EXPECT_EQ(EpubRootPath("/content.opf"), std::nullopt);
    EXPECT_EQ(EpubFolderOf("OEBPS/text/content.opf"), "OEBPS/text/");
    EXPECT_EQ(EpubFolderOf("content.opf"), "");
}

TEST(EpubPackage, OebOnePackageWithCapitalisedDublinCore)
{
    // OEB 1 writes dc:Title and dc:Creator, in Dublin Core 1.0.
    const std::string opf = R"(<?xml version="1.0"?>
<package xmlns="http://openebook.org/namespaces/oeb-package/1.0/">
 <metadata><dc-metadata xmlns:dc="http://purl.org/dc/elements/1.0/">
  <dc:Title>An   Old
   Book</dc:Title><dc:Creator role="aut">First Writer</dc:Creator><dc:Creator>Second Writer</dc:Creator>
 </dc-metadata></metadata>
 <manifest><item id="a" href="a.htm" media-type="text/x-oeb1-document"/></manifest>
 <spine><itemref idref="a"/></spine>
</package>)";
    const LumResult<EpubPackage> package = ReadEpubPackage(opf, "book/package.opf");
    ASSERT_TRUE(package.Ok()) << package.Detail();
    EXPECT_EQ(package.Value().title, u"An Old Book");
    EXPECT_EQ(package.Value().authors, (std::vector<std::u16string>{u"First Writer", u"Second Writer"}));
    EXPECT_EQ(package.Value().manifest.at("a").path, "book/a.htm");
    EXPECT_EQ(package.Value().spine, std::vector<std::string>{"a"});
    EXPECT_TRUE(EpubBook::IsTextDocument("text/x-oeb1-document"));
    EXPECT_FALSE(EpubBook::IsTextDocument("image/svg+xml"));

    // Only editors and translators: they are named rather than no one.
    const std::string editors = R"(<package xmlns="http://www.idpf.org/2007/opf"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:opf="http://www.idpf.org/2007/opf"><metadata>
 <dc:creator opf:role="edt">Ed</dc:creator><dc:creator opf:role="trl">Tra</dc:creator></metadata></package>)";
    const LumResult<EpubPackage> edited = ReadEpubPackage(editors, "p.opf");
    ASSERT_TRUE(edited.Ok()) << edited.Detail();
    EXPECT_EQ(edited.Value().authors, (std::vector<std::u16string>{u"Ed", u"Tra"}));
}

TEST(EpubBook, HostileContainerKeepsWhatIsSafe)
{
    const LumResult<LumEbookText> book = EpubBook::Read(ZipMemberReader::FromFile(SamplePath("structure.epub")));
    ASSERT_TRUE(book.Ok()) << book.Detail();
    EXPECT_EQ(book.Value().title, u"The Structure & Its Cases");
    // The editor is no author.
    EXPECT_EQ(book.Value().author, u"Anna Smith, Boris Jones");
    // Missing, climbing out, absolute, remote, a link and an unknown id.
    EXPECT_EQ(book.Value().passedOver, 6u);
    EXPECT_TRUE(InOrder(Positions(book.Value().text, {"Chapter One", "spaced name", "Chapter <em>Two</em>"})));
    EXPECT_EQ(book.Value().text.find("text-indent"), std::string::npos);

    // A declared size of 3 GB: that document is passed over, not read.
    const LumResult<LumEbookText> huge = EpubBook::Read(ZipMemberReader::FromFile(SamplePath("huge-declared.epub")));
    ASSERT_TRUE(huge.Ok()) << huge.Detail();
    EXPECT_EQ(huge.Value().passedOver, 7u);
    EXPECT_EQ(huge.Value().text.find("Chapter <em>Two</em>"), std::string::npos);
    EXPECT_NE(huge.Value().text.find("Chapter One"), std::string::npos);
}

TEST(EpubBook, RefusedBooks)
{
    struct Case {
        const char* file;
        FailureKind kind;
    };
    const std::vector<Case> cases = {
        {"drm.epub", FailureKind::Encrypted},
        {"damaged.epub", FailureKind::Damaged},
        {"deep.epub", FailureKind::Damaged},
        // A ZIP file that is no EPUB.
        {"features.fb2.zip", FailureKind::Damaged},
    };
    for (const Case& c : cases) {
        const LumResult<LumEbookText> book = EpubBook::Read(ZipMemberReader::FromFile(SamplePath(c.file)));
        ASSERT_FALSE(book.Ok()) << c.file;
        EXPECT_EQ(book.Kind(), c.kind) << c.file << ": " << book.Detail();
    }
}

TEST(EpubBook, SharedFixturesGiveTheirMetadata)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    struct Case {
        const char* file;
        std::u16string title;
        std::u16string author;
        const char* heading;
    };
    const std::vector<Case> cases = {
        {"genesis.epub", u"The First Book of Moses", u"King James Version", "Chapter 1"},
        {"knigi.epub2.epub", u"Изречения о книгах", u"Иванова Анна Петровна", "Часть первая"},
    };
    for (const Case& c : cases) {
        const auto path = FromUtf8((fixtures / "ebooks" / c.file).string());
        const LumResult<LumEbookText> book = EpubBook::Read(ZipMemberReader::FromFile(path));
        ASSERT_TRUE(book.Ok()) << c.file << ": " << book.Detail();
        EXPECT_EQ(book.Value().title, c.title) << c.file;
        EXPECT_EQ(book.Value().author, c.author) << c.file;
        EXPECT_EQ(book.Value().passedOver, 0u) << c.file;
        EXPECT_NE(book.Value().text.find(c.heading), std::string::npos) << c.file;
    }
}

// ---- FB2 ----------------------------------------------------------------------------

TEST(Fb2Book, FeaturesBecomeMarkupInOrder)
{
    for (const bool compressed : {false, true}) {
        const LumResult<LumEbookText> book = compressed
            ? Fb2Book::ReadCompressed(ZipMemberReader::FromFile(SamplePath("features.fb2.zip")))
            : Fb2Book::Read(Bytes(Sample("features.fb2")));
        ASSERT_TRUE(book.Ok()) << book.Detail();
        EXPECT_EQ(book.Value().title, u"Пример книги");
        EXPECT_EQ(book.Value().author, u"Толстой Лев Николаевич, Аноним, Petrov Ivan");
        const std::string& text = book.Value().text;
        // The notes body comes first in the file and last in the book.
        EXPECT_TRUE(InOrder(Positions(text,
            {"<h2>Пример книги</h2>", "<p>Эпиграф к книге.</p>", "<h2>Глава первая<br/>В которой всё начинается</h2>",
                "сноской[1].", "&amp; знаки &lt;тега&gt;.", "<h2>Стихи</h2>", "<p>Строка первая,</p>", "<p>Кто-то</p>",
                "<p> Имя Значение</p>", "<p>Подзаголовок</p>", "<h2>Примечания</h2>", "<p>Текст примечания.</p>"})))
            << text;
        // Pictures and binary data leave nothing; the FB2's maker is no author.
        EXPECT_EQ(text.find("iVBOR"), std::string::npos);
        EXPECT_EQ(text.find("maker"), std::string::npos);
    }
}

TEST(Fb2Book, DeclaredEncodingIsRead)
{
    // "Книга" in windows-1251, as the declaration says.
    const std::string document = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                                 "<FictionBook><description><title-info><book-title>\xCA\xED\xE8\xE3\xE0"
                                 "</book-title></title-info></description><body><p>\xF2\xE5\xEA\xF1\xF2</p>"
                                 "</body></FictionBook>";
    const LumResult<LumEbookText> book = Fb2Book::Read(document);
    ASSERT_TRUE(book.Ok()) << book.Detail();
    EXPECT_EQ(book.Value().title, u"Книга");
    EXPECT_NE(book.Value().text.find("<p>текст</p>"), std::string::npos);
}

TEST(Fb2Book, HostileAndBrokenDocuments)
{
    struct Case {
        const char* what;
        std::string document;
        bool ok;
        FailureKind kind;
    };
    const std::string head = "<?xml version=\"1.0\"?>";
    const std::vector<Case> cases = {
        {"cut short", Bytes(Sample("damaged.fb2")), false, FailureKind::Damaged},
        {"300 nested sections", Bytes(Sample("deep.fb2")), false, FailureKind::Damaged},
        {"not FictionBook", head + "<html><body><p>x</p></body></html>", false, FailureKind::Damaged},
        {"only a picture", head + "<FictionBook><body><image/></body></FictionBook>", false, FailureKind::NoText},
        // An external entity is never fetched; nested internal ones are
        // refused by the parser's guard against expansion.
        {"external entity",
            head
                + "<!DOCTYPE FictionBook [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                  "<FictionBook><body><p>a&x;b</p></body></FictionBook>",
            true, FailureKind::Damaged},
        {"entity expansion",
            head
                + "<!DOCTYPE FictionBook [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;"
                  "&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                  "<FictionBook><body><p>x&c;y</p></body></FictionBook>",
            false, FailureKind::Damaged},
    };
    for (const Case& c : cases) {
        const LumResult<LumEbookText> book = Fb2Book::Read(c.document);
        ASSERT_EQ(book.Ok(), c.ok) << c.what << ": " << (book.Ok() ? book.Value().text : book.Detail());
        if (!c.ok) {
            EXPECT_EQ(book.Kind(), c.kind) << c.what << ": " << book.Detail();
            continue;
        }
        EXPECT_EQ(book.Value().text.find("root:"), std::string::npos) << c.what;
        EXPECT_EQ(book.Value().text.find("aaaa"), std::string::npos) << c.what;
    }
    EXPECT_EQ(Fb2Book::ReadCompressed(ZipMemberReader::FromFile(SamplePath("structure.epub"))).Kind(),
        FailureKind::Damaged);
}

TEST(Fb2Book, CompressedNames)
{
    EXPECT_TRUE(Fb2Book::IsCompressedName(u"/books/knigi.FB2.Zip"));
    EXPECT_FALSE(Fb2Book::IsCompressedName(u"/books/knigi.zip"));
    EXPECT_FALSE(Fb2Book::IsCompressedName(u"fb2.zip.txt"));
    EXPECT_TRUE(Fb2Book::IsSingleBookArchive(SamplePath("features.fb2.zip")));
    EXPECT_FALSE(Fb2Book::IsSingleBookArchive(SamplePath("in-archive.zip")));
    EXPECT_FALSE(Fb2Book::IsSingleBookArchive(SamplePath("features.fb2")));
}

// ---- MOBI ---------------------------------------------------------------------------

TEST(MobiBook, SharedFixturesGiveTextAndMetadata)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    struct Case {
        const char* file;
        std::u16string title;
        std::u16string author;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"genesis.mobi", u"The First Book of Moses", u"King James Version", "In the beginning God created"},
        {"knigi.azw3", u"Изречения о книгах", u"Иванова Анна Петровна", "Слово не имеет крыльев"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = fixtures / "ebooks" / c.file;
        for (const bool memory : {false, true}) {
            const std::string bytes = Bytes(path);
            const LumResult<LumEbookText> book = memory ? MobiBook::ReadMemory(bytes)
                                                        : MobiBook::Read(FromUtf8(path.string()));
            ASSERT_TRUE(book.Ok()) << c.file << ": " << book.Detail();
            EXPECT_EQ(book.Value().title, c.title) << c.file;
            EXPECT_EQ(book.Value().author, c.author) << c.file;
            EXPECT_NE(book.Value().text.find(c.text), std::string::npos) << c.file;
        }
        EXPECT_TRUE(MobiBook::IsMobipocketDatabase(FromUtf8(path.string()))) << c.file;
    }
}

TEST(MobiBook, RefusedBooksAndPalmDocDatabases)
{
    EXPECT_EQ(MobiBook::Read(SamplePath("drm.mobi")).Kind(), FailureKind::Encrypted);
    EXPECT_EQ(MobiBook::Read(SamplePath("damaged.mobi")).Kind(), FailureKind::Damaged);
    // Record offsets out of order and past the end (found by fuzzing: the
    // library allocated and cleared gigabytes for it).
    EXPECT_EQ(MobiBook::Read(SamplePath("record-offsets.mobi")).Kind(), FailureKind::Damaged);
    EXPECT_EQ(MobiBook::Read(SamplePath("features.fb2")).Kind(), FailureKind::Damaged);
    EXPECT_EQ(MobiBook::ReadMemory("").Kind(), FailureKind::Damaged);
    EXPECT_EQ(MobiBook::Read(SamplePath("no-such.mobi")).Kind(), FailureKind::Io);

    // A Palm DOC text is a database of type TEXtREAd.
    TempDir dir;
    std::vector<uint8_t> palm(78, 0);
    const std::string type = "TEXtREAd";
    std::copy(type.begin(), type.end(), palm.begin() + 60);
    WriteAllBytes(dir.Path() / "palm.prc", palm);
    EXPECT_FALSE(MobiBook::IsMobipocketDatabase(dir.File("palm.prc")));
    EXPECT_FALSE(MobiBook::IsMobipocketDatabase(dir.File("missing.prc")));
}

TEST(MobiContentsPage, GuideNamedPageIsCutToTheNextPageBreak)
{
    const std::string body = "<p>" + std::string(200, 'x') + "</p>";
    const std::string head = "<html><head><guide><reference type=\"toc\" title=\"Contents\" href=\"#0042\" /></guide>"
                             "</head><body>";
    const std::string page = "<a id=\"0042\"></a><ol><li><a href=\"#0001\">Chapter 1</a></li></ol>";
    struct Case {
        const char* name;
        std::string markup;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"page at the end", head + body + "<mbp:pagebreak/>" + page + "<mbp:pagebreak/></body></html>",
            head + body + "<mbp:pagebreak/><mbp:pagebreak/></body></html>"},
        {"page without a break after it", head + body + page + "</body></html>", head + body + "</body></html>"},
        {"page in front", head + page + "<mbp:pagebreak/>" + body + "</body></html>",
            head + "<mbp:pagebreak/>" + body + "</body></html>"},
        // Kept: no guide, another guide type, a missing anchor, a page
        // without links, a "page" that would take most of the book.
        {"no guide", "<html><body>" + body + page + "</body></html>", "<html><body>" + body + page + "</body></html>"},
        {"other type", "<guide><reference type=\"text\" href=\"#0042\"/></guide>" + body + page,
            "<guide><reference type=\"text\" href=\"#0042\"/></guide>" + body + page},
        {"missing anchor", head + body + "</body></html>", head + body + "</body></html>"},
        {"no links", head + body + "<a id=\"0042\"></a><p>Contents</p><mbp:pagebreak/>",
            head + body + "<a id=\"0042\"></a><p>Contents</p><mbp:pagebreak/>"},
        {"most of the book", head + page + body + "</body></html>", head + page + body + "</body></html>"},
    };
    for (const Case& c : cases) {
        std::string markup = c.markup;
        MobiContentsPage::CutFromMarkup(markup);
        EXPECT_EQ(markup, c.expected) << c.name;
    }
}

// ---- PDF ----------------------------------------------------------------------------

PdfWord Word(const char* text, double x, double y, double height = 10, bool spaceAfter = true)
{
    return PdfWord{text, x, y, 6.0 * double(std::string(text).size()), height, spaceAfter};
}

TEST(PdfPageLayout, LinesGapsIndentsAndPageNumbers)
{
    struct Case {
        const char* what;
        std::vector<PdfWord> words;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"words on a baseline, then a line at the usual pitch",
            {Word("one", 72, 100), Word("two", 100, 100, 10, false), Word("three", 72, 113), Word("four", 72, 126)},
            {"one two", "three", "four"}},
        {"a larger gap ends a paragraph",
            {Word("a", 72, 100), Word("b", 72, 113), Word("c", 72, 126), Word("d", 72, 149)}, {"a", "b", "c", "", "d"}},
        {"another type size is another block",
            {Word("Title", 72, 80, 18), Word("text", 72, 106), Word("more", 72, 119)}, {"Title", "", "text", "more"}},
        {"a first-line indent becomes spaces",
            {Word("x", 72, 100), Word("y", 72, 113), Word("z", 92, 126), Word("w", 72, 139)}, {"x", "y", "    z", "w"}},
        {"a new column starts higher up",
            {Word("left", 72, 100), Word("col", 72, 113), Word("right", 300, 100), Word("col", 300, 113)},
            {"left", "col", "", "right", "col"}},
        {"page numbers alone at the bottom and top are dropped",
            {Word("7", 300, 40), Word("body", 72, 100), Word("text", 72, 113), Word("8", 300, 800)}, {"body", "text"}},
        {"pieces of one word join without a space", {Word("com", 72, 100, 10, false), Word("bined", 90.1, 100)},
            {"combined"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfPageLayout::Lines(c.words), c.lines) << c.what;

    for (const char* ending : {"It ends.", "Does it?", "Said so.\"", "Так и было.»", "List:", "Сказано. (Автор)"})
        EXPECT_TRUE(PdfPageLayout::EndsParagraph(ending)) << ending;
    for (const char* open : {"and goes on", "a comma,", "", "    ", "the value (see above)", "(note)"})
        EXPECT_FALSE(PdfPageLayout::EndsParagraph(open)) << open;

    // Pages join into one paragraph unless one ends there or the type
    // changes, as a heading at the top of a page does.
    const PdfPageText going{{"and it goes on"}, 10, 10};
    const PdfPageText ended{{"It ended."}, 10, 10};
    const PdfPageText body{{"more text"}, 10, 10};
    const PdfPageText heading{{"Part Two", "", "text"}, 18, 10};
    EXPECT_FALSE(PdfPageLayout::PageStartsParagraph(going, body));
    EXPECT_TRUE(PdfPageLayout::PageStartsParagraph(ended, body));
    EXPECT_TRUE(PdfPageLayout::PageStartsParagraph(going, heading));
    EXPECT_FALSE(PdfPageLayout::PageStartsParagraph(PdfPageText{}, body));
}

TEST(PdfBook, LaidOutPagesBecomeLines)
{
    int progressCalls = 0;
    const LumResult<LumEbookText> book = PdfBook::Read(SamplePath("layout.pdf"), nullptr, [&](int done, int total) {
        ++progressCalls;
        EXPECT_EQ(total, 2);
        EXPECT_EQ(done, progressCalls);
    });
    ASSERT_TRUE(book.Ok()) << book.Detail();
    EXPECT_EQ(book.Value().title, u"Layout Sample");
    EXPECT_EQ(book.Value().author, u"Pat Writer");
    EXPECT_EQ(progressCalls, 2);
    // The third paragraph runs on to the next page: no empty line between.
    EXPECT_EQ(book.Value().text,
        "Part 1\n\nAlpha line one of the first paragraph\nalpha line two of the first "
        "paragraph\nalpha line three ends it.\n\nBeta line one of the second paragraph\n"
        "beta line two of the second paragraph\nbeta line three ends it.\n    Gamma starts "
        "with an indent\nand goes on without a gap\nto the end of the page\nwhere it "
        "continues and ends.\n");
}

TEST(PdfBook, PasswordsAndRefusals)
{
    // Asked again after a wrong password; the right one opens it.
    std::vector<std::string> offered = {"wrong", "user-secret"};
    std::vector<bool> retries;
    const auto prompt = [&](bool retry, std::string& password) {
        retries.push_back(retry);
        if (offered.empty())
            return false;
        password = offered.front();
        offered.erase(offered.begin());
        return true;
    };
    const LumResult<LumEbookText> book = PdfBook::Read(SamplePath("protected.pdf"), prompt, nullptr);
    ASSERT_TRUE(book.Ok()) << book.Detail();
    EXPECT_EQ(retries, (std::vector<bool>{false, true}));
    EXPECT_NE(book.Value().text.find("Gamma starts"), std::string::npos);

    // Giving up, and no one to ask.
    EXPECT_EQ(PdfBook::Read(SamplePath("protected.pdf"), prompt, nullptr).Kind(), FailureKind::Cancelled);
    EXPECT_EQ(PdfBook::Read(SamplePath("protected.pdf"), nullptr, nullptr).Kind(), FailureKind::Cancelled);
    EXPECT_EQ(PdfBook::ReadMemory(Bytes(Sample("protected.pdf")), 10).Kind(), FailureKind::Encrypted);

    EXPECT_EQ(PdfBook::Read(SamplePath("pictures.pdf"), nullptr, nullptr).Kind(), FailureKind::NoText);
    EXPECT_EQ(PdfBook::Read(SamplePath("damaged.pdf"), nullptr, nullptr).Kind(), FailureKind::Damaged);
    EXPECT_EQ(PdfBook::Read(SamplePath("features.fb2"), nullptr, nullptr).Kind(), FailureKind::Damaged);
    // Only the pages asked for are read.
    const LumResult<LumEbookText> first = PdfBook::ReadMemory(Bytes(Sample("layout.pdf")), 1);
    ASSERT_TRUE(first.Ok()) << first.Detail();
    EXPECT_EQ(first.Value().text.find("continues"), std::string::npos);
}

}  // namespace
