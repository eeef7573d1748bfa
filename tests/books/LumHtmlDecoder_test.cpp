// HTML to text: markup, white space, references, PRE blocks and the title.
#include "books/LumHtmlDecoder.h"
#include "books/LumHtmlEntities.h"
#include "books/LumPlainDecoder.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/LumFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

class HtmlSource {
public:
    HtmlSource(const std::string& bytes, int codePage)
        : html_(plain_)
    {
        WriteAllBytes(dir_.Path() / "page.html", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        file_.Attach(PlatformOpenFile(dir_.File("page.html"), false), 20, 3);
        plain_.Attach(&file_);
        plain_.SetCodePage(codePage);
    }

    LumHtmlDecoder& Html() { return html_; }

    // The whole decoded text, read the way the import reads it.
    std::u16string DecodeAll()
    {
        std::u16string text;
        int64_t position = 0;
        while (position < html_.Size()) {
            const int64_t before = position;
            const char16_t unit = html_.DecodeHtml(position);
            if (position <= before)
                ADD_FAILURE() << "position did not advance at " << before;
            if (position <= before || (unit == 0 && position >= html_.Size()))
                break;
            text.push_back(unit);
        }
        return text;
    }

private:
    TempDir dir_;
    LumFile file_;
    LumPlainDecoder plain_;
    LumHtmlDecoder html_;
};

std::u16string Decode(const std::string& html)
{
    HtmlSource source(html, 65001);
    return source.Html().Size() == 0 ? std::u16string() : source.DecodeAll();
}

// The same with the e-book rules; the heading mark is shown as '#'.
std::string DecodeBook(const std::string& html)
{
    HtmlSource source(html, 65001);
    source.Html().SetBookMarkup(true);
    source.Html().Reset();
    std::u16string text = source.DecodeAll();
    for (char16_t& c : text) {
        if (c == LumCharSource::kHeadingMark)
            c = u'#';
    }
    return ToUtf8(text);
}

struct HtmlCase {
    const char* html;
    const char16_t* text;
};

TEST(LumHtmlDecoder, CharacterReferences)
{
    const HtmlCase cases[] = {
        {"a&nbsp;b", u"a\u00A0b"},
        {"AT&T rocks", u"AT&T rocks"},
        {"x&#173;y", u"xy"},
        {"&#8212;&#x2014;&#X2014;&#0x2014;&#$2014;&#+8212;", u"\u2014\u2014\u2014\u2014\u2014\u2014"},
        {"[&#abc;][&#;][&#-65;][&#31;][&#65536;][&#4294967361;][&#2147483713;]", u"[][][][][][][]"},
        {"&#65;&#x42;&#32;", u"AB "},
        {"&AMP;&amp;&Auml;&auml;&AUML;", u"&&\u00C4\u00E4&AUML;"},
        {"&NBSP;&Amp;&foobar;&zzz;", u"\u00A0&Amp;&foobar;&zzz;"},
        {"a&;b", u"ab"},
        {"x &lt;P&gt; &quot;q&quot;", u"x <P> \"q\""},
        // A reference cut off by the end of the input stays as written.
        {"fish &amp", u"fish &amp"},
        {"end&", u"end&"},
    };
    for (const HtmlCase& c : cases)
        EXPECT_EQ(Decode(c.html), c.text) << c.html;
}

TEST(LumHtmlDecoder, TagsAndWhiteSpace)
{
    const HtmlCase cases[] = {
        // Two breaking tags in a row give one line end.
        {"a<P><P>b<BR>", u"a\nb\n"},
        {"<p>a</p><p>b</p>", u"\na\nb"},
        {"a \r\n\t b", u"a b"},
        {"a\tb\nc", u"a\tb c"},
        {"a<b>b</b>c<i >d</I>", u"abcd"},
        // The style sheet is dropped; its closing tag still breaks the line.
        {"x<STYLE>p { color: red }</STYLE>y", u"x\ny"},
        {"x<style type=\"text/css\">p > b {}</style>y", u"x\ny"},
        {"<PRE>a  b\r\n  c</PRE>d", u"\x02" u"a  b\r\n  c\x01" u"d"},
        {"<pre class=\"example\">&lt;x&gt;\n<b>y</b></pre>", u"\x02<x>\ny\x01"},
        {"a<!-- x > y <P> -->b", u"ab"},
        {"a<!---->b<!-->c", u"abc"},
        {"a<!-- never closed <P>b", u"a"},
        {"a<P unclosed", u"a\n"},
        {"a<P class=\"x TITLE y\">b", u"a\nb"},
        // A '<' that no letter, '/', '!' or '?' follows is text, as in
        // every browser.
        {"<>x", u"<>x"},
        {"zpipe < foo.txt > foo.txt.z", u"zpipe < foo.txt > foo.txt.z"},
        {"if a<3 && b <= 4 then", u"if a<3 && b <= 4 then"},
        {"a<<P>b", u"a<\nb"},
        {"< P>x", u"< P>x"},
        {"end <", u"end <"},
        {"<?xml version=\"1.0\"?><!DOCTYPE html><P>x</P>", u"\nx"},
        {"a<b>b</b>c", u"abc"},
        {"<pre>for (i = 0; i < n; i++)</pre>", u"\x02" u"for (i = 0; i < n; i++)\x01"},
        {"a<DIV>b</DIV>c", u"abc"},
        // A tag written over two lines, and a tag written as XML.
        {"a<P\r\nclass=x>b<br/>c", u"a\nb\nc"},
    };
    for (const HtmlCase& c : cases)
        EXPECT_EQ(Decode(c.html), c.text) << c.html;
}

TEST(LumHtmlDecoder, ReferencesAreTextForSpacingAndLineBreaks)
{
    // A character written as a reference ends a run of line breaks exactly
    // as a literal one does: the next breaking tag gives its line end.
    const HtmlCase cases[] = {
        {"<h1>&#1052;&#1072;&#1083;</h1><p>&#1053;&#1080; one.</p><p>&eacute;&eacute;</p><p>Three.</p>",
            u"\nМал\nНи one.\néé\nThree."},
        {"<p>&#x41;</p><p>&amp;</p><p>&unknown;</p><p>&#65 x</p>", u"\nA\n&\n&unknown;\n&#65 x"},
        {"<p>&nbsp;<p>x", u"\n\u00A0\nx"},
        // What a reference gives takes part in white-space collapsing.
        {"AT&T  rocks", u"AT&T rocks"},
        {"x&#32;\r\n y", u"x y"},
        // A reference that gives nothing leaves the state as it was.
        {"<p>&#173;<p>x", u"\nx"},
        // Inside the title nothing reaches the text.
        {"<title>&#1052;</title><p>x", u"\nx"},
    };
    for (const HtmlCase& c : cases)
        EXPECT_EQ(Decode(c.html), c.text) << c.html;
}

TEST(LumHtmlDecoder, CapturesTheTitleWithoutShowingIt)
{
    HtmlSource page("<HTML><HEAD><TITLE>\xC8\xE2\xE0\xED\xEE\xE2 \xC8. \xC8. \xCA\xED\xE8\xE3\xE0</TITLE></HEAD>"
                    "<BODY>text",
        1251);
    EXPECT_EQ(page.DecodeAll(), u"\ntext");
    EXPECT_EQ(page.Html().Title(), u"Иванов И. И. Книга");
    page.Html().Reset();
    EXPECT_EQ(page.Html().Title(), u"");
    EXPECT_EQ(page.DecodeAll(), u"\ntext");

    // A line-breaking tag inside an unclosed title gives the title up.
    HtmlSource unclosed("<title>lost<P>body</title>", 65001);
    EXPECT_EQ(unclosed.DecodeAll(), u"\nbody");
    EXPECT_EQ(unclosed.Html().Title(), u"");

    std::string longTitle = "<TITLE>" + std::string(10000, 'x') + "</TITLE>";
    HtmlSource capped(longTitle, 65001);
    EXPECT_EQ(capped.DecodeAll(), u"");
    EXPECT_EQ(capped.Html().Title().size(), LumHtmlDecoder::kMaxTitleLength);
}

TEST(LumHtmlDecoder, PositionsEndAtTheSourceSize)
{
    // Trailing markup decodes to nothing; the position reaches the size
    // with the last unit, so a reader looping up to it stops.
    HtmlSource trailing("ab</BODY></X>", 65001);
    int64_t position = 0;
    EXPECT_EQ(trailing.Html().DecodeHtml(position), u'a');
    EXPECT_EQ(position, 1);
    EXPECT_EQ(trailing.Html().DecodeHtml(position), u'b');
    EXPECT_EQ(position, trailing.Html().Size());
    // Asking past the text gives 0 and the size, never a position that
    // stays where it was.
    position = 5;
    EXPECT_EQ(trailing.Html().DecodeHtml(position), 0);
    EXPECT_EQ(position, trailing.Html().Size());

    HtmlSource exact("ab", 65001);
    position = 1;
    EXPECT_EQ(exact.Html().DecodeHtml(position), u'b');
    EXPECT_EQ(position, 2);

    HtmlSource markupOnly("<!-- nothing -->", 65001);
    position = 0;
    EXPECT_EQ(markupOnly.Html().DecodeHtml(position), 0);
    EXPECT_EQ(position, markupOnly.Html().Size());

    // Earlier positions can be read again, as the import's second pass does.
    HtmlSource again("x<P>y", 65001);
    EXPECT_EQ(again.DecodeAll(), u"x\ny");
    position = 1;
    EXPECT_EQ(again.Html().DecodeHtml(position), u'\n');
}

TEST(LumHtmlDecoder, EntityTableIsComplete)
{
    ASSERT_EQ(HtmlEntityCount(), 252u);
    const struct {
        const char16_t* name;
        char16_t character;
    } samples[] = {
        {u"nbsp", 0xA0}, {u"yuml", 0xFF}, {u"fnof", 0x192}, {u"Omega", 0x3A9}, {u"piv", 0x3D6},
        {u"alefsym", 0x2135}, {u"crarr", 0x21B5}, {u"lArr", 0x21D0}, {u"sdot", 0x22C5}, {u"lang", 0x2329},
        {u"diams", 0x2666}, {u"quot", 0x22}, {u"OElig", 0x152}, {u"zwj", 0x200D}, {u"euro", 0x20AC},
        {u"ETH", 0xD0}, {u"eth", 0xF0}, {u"THORN", 0xDE}, {u"EURO", 0x20AC}, {u"COPY", 0xA9},
    };
    for (const auto& s : samples) {
        char16_t c = 0;
        EXPECT_TRUE(LookupHtmlEntity(s.name, c)) << ToUtf8(s.name);
        EXPECT_EQ(c, s.character) << ToUtf8(s.name);
    }
    char16_t c = 0;
    for (const char16_t* name : {u"Euro", u"ALPHA", u"LARR", u"Nbsp", u"apos", u""})
        EXPECT_FALSE(LookupHtmlEntity(name, c)) << ToUtf8(name);
    // Every name in the table finds itself.
    for (size_t i = 0; i < HtmlEntityCount(); ++i)
        EXPECT_TRUE(LookupHtmlEntity(HtmlEntityName(i), c)) << ToUtf8(HtmlEntityName(i));
}

// Lines with white space collapsed, empty ones left out: the shape in which
// the fixtures give the visible text.
std::vector<std::string> VisibleLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        std::string joined;
        while (words >> word)
            joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty())
            lines.push_back(joined);
    }
    return lines;
}

std::string WithoutMarks(std::u16string text)
{
    std::erase_if(text, [](char16_t c) { return c == 1 || c == 2; });
    return ToUtf8(text);
}

std::string ReadText(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Trimmed(const std::u16string& text)
{
    const std::string utf8 = ToUtf8(text);
    const size_t first = utf8.find_first_not_of(" \t\r\n");
    const size_t last = utf8.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : utf8.substr(first, last - first + 1);
}

TEST(LumHtmlDecoder, FixturePagesGiveTheirVisibleText)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    const struct {
        const char* page;
        int codePage;
        const char* title;
    } cases[] = {
        {"entities.utf8", 65001, "Character references: Genesis"},
        {"pre.cp1251", 1251, "Стихи о слове"},
        {"style.utf8", 65001, "Style sheets: Exodus"},
        {"comments.cp1251", 1251, "Комментарии"},
        {"comment-unterminated.utf8", 65001, "Unterminated comment: Genesis"},
        {"title-author.cp1251", 1251, "Иванов И. И. Книга о книгах"},
        {"title-author.utf8", 65001, "Moses. The Second Book"},
        {"lowercase-start.cp1251", 1251, "Строчные теги"},
        {"doctype-start.utf8", 65001, "Doctype first: Exodus"},
    };
    const std::filesystem::path dir = fixtures / "docs" / "html";
    for (const auto& c : cases) {
        HtmlSource page(ReadText(dir / (std::string(c.page) + ".html")), c.codePage);
        const std::string expected = ReadText(dir / (std::string(c.page) + ".expected.txt"));
        EXPECT_EQ(VisibleLines(WithoutMarks(page.DecodeAll())), VisibleLines(expected)) << c.page;
        EXPECT_EQ(Trimmed(page.Html().Title()), c.title) << c.page;
    }
}

TEST(LumHtmlDecoder, RealWorldPageKeepsItsWords)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    const std::filesystem::path dir = fixtures / "docs" / "html";
    HtmlSource page(ReadText(dir / "real-Complex-Type-Example.html"), 65001);
    const std::string expected = ReadText(dir / "real-Complex-Type-Example.expected.txt");
    // The page's DIV blocks are not line-breaking tags here, so only the
    // words and their order are compared.
    std::istringstream got(WithoutMarks(page.DecodeAll()));
    std::istringstream want(expected);
    std::vector<std::string> gotWords((std::istream_iterator<std::string>(got)), std::istream_iterator<std::string>());
    std::vector<std::string> wantWords((std::istream_iterator<std::string>(want)), std::istream_iterator<std::string>());
    EXPECT_EQ(gotWords, wantWords);
    EXPECT_EQ(Trimmed(page.Html().Title()),
        "Complex Type Example (libffi: the portable foreign function interface library)");
}

TEST(LumHtmlDecoder, DocumentationPageKeepsItsRedirections)
{
    // An excerpt of zlib's usage example page (tests/data/books/README).
    const std::filesystem::path dir = TestDataDir() / "books";
    HtmlSource page(ReadText(dir / "zpipe-usage.html"), 1252);
    EXPECT_EQ(VisibleLines(WithoutMarks(page.DecodeAll())), VisibleLines(ReadText(dir / "zpipe-usage.expected.txt")));
}

TEST(LumHtmlDecoder, BookMarkupMarksHeadingsAndBreaksBlocks)
{
    struct Case {
        const char* html;
        const char* book;   // with the e-book rules
        const char* plain;  // the same source as a plain HTML import
    };
    const Case cases[] = {
        // Each line of h1 to h3 starts with the mark, right before its text.
        // No line starts with white space, the first neither.
        {"<p>a</p><h1>\n  Chapter 1\n</h1><p>b</p>", "a\n#Chapter 1 \nb\n", "\na\n Chapter 1 \nb"},
        {"<h2>Part One<br/>The Start</h2>x", "#Part One\n#The Start\nx", "\nPart One\nThe Start\nx"},
        {"<h3 class=\"c\">T</h3>", "#T\n", "\nT\n"},
        // h4 is a line break only; an empty heading leaves no mark.
        {"<h4>Note</h4><h1></h1>z", "Note\nz", "\nNote\nz"},
        // A heading that starts with a reference is marked before it, and
        // the reference begins the line.
        {"<h1>&#8212; 1</h1>", "#\u2014 1\n", "\n\u2014 1\n"},
        {"<p>&amp;</p><p>x</p>", "&\nx\n", "\n&\nx"},
        // XHTML block elements end lines; attribute words do not count as
        // tag names.
        {"<div>one</div><div>two</div><blockquote>q</blockquote>", "one\ntwo\nq\n", "onetwoq"},
        // A style sheet leaves no empty line behind.
        {"<head><style>p {}</style></head><body>\n  <p>t</p>", "t\n", "\n\n t"},
        {"<span class=\"x\" hr>t</span><hr/>u", "t\nu", "tu"},
        // Scripts are not text, unless they only name a file.
        {"a<script>var x = 1;</script>b<script src=\"s.js\"/>c", "abc", "avar x = 1;bc"},
        // References XML adds: &apos; and characters past U+FFFF.
        {"it&apos;s &#128512;&#x1F600;", "it's \xF0\x9F\x98\x80\xF0\x9F\x98\x80", "it&apos;s "},
        // Calibre's MOBI page breaks part chapters.
        {"end<mbp:pagebreak/>Chapter", "end\nChapter", "endChapter"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeBook(c.html), c.book) << c.html;
        EXPECT_EQ(ToUtf8(Decode(c.html)), c.plain) << c.html;
    }
}

TEST(LumHtmlDecoder, BookMarkupSurvivesResetAndRereading)
{
    // The import reads the text twice; the second pass must see the marks
    // where the first did, and a reset starts the heading state afresh.
    HtmlSource source("<h1>Title one</h1><p>Body text.</p><h2>Title two", 65001);
    source.Html().SetBookMarkup(true);
    source.Html().Reset();
    const std::u16string first = source.DecodeAll();
    EXPECT_EQ(source.DecodeAll(), first);
    source.Html().Reset();
    EXPECT_EQ(source.DecodeAll(), first);
    EXPECT_EQ(std::count(first.begin(), first.end(), LumCharSource::kHeadingMark), 2);
}

} // namespace
