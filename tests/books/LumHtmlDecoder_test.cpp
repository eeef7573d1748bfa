// HTML to text: markup, white space, references, PRE blocks and the title.
#include "books/LumHtmlDecoder.h"
#include "books/LumHtmlEntities.h"
#include "books/LumPlainDecoder.h"
#include "platform/PlatformFile.h"
#include "platform/Utf.h"
#include "storage/LumFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
        {"<>x", u"x"},
        {"a<DIV>b</DIV>c", u"abc"},
        // A tag written over two lines, and a tag written as XML.
        {"a<P\r\nclass=x>b<br/>c", u"a\nb\nc"},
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

} // namespace
