/*
 * Checks a decoder that turns a stream of code points, stored as UTF-8, into HTML or package
 * markup, resolving link values against a small table of ids and file names. Helpers build streams
 * from pieces, encode them and run a fresh decoder per call, so no state carries from one case to
 * the next. The cases cover tags, attributes, escapes and links; damaged bytes failing as Damaged
 * with the byte position in the detail; nesting allowed to 100 levels but not 101; and output far
 * larger than its input failing as TooLarge.
 */
#include "formats/LitTagDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Mode = LitTagDecoder::Mode;

// The tag stream is a sequence of code points stored as UTF-8.
std::vector<uint8_t> Utf8(const std::u32string& cps)
{
    // UTF-8 by range: for example é, 0xE9, is below 0x800 and becomes 0xC0|(0xE9>>6) = 0xC3
    // followed by 0x80|(0xE9&0x3F) = 0xA9.
    std::vector<uint8_t> out;
    for (char32_t c : cps) {
        if (c < 0x80) {
            out.push_back(uint8_t(c));
        } else if (c < 0x800) {
            out.push_back(uint8_t(0xC0 | (c >> 6)));
            out.push_back(uint8_t(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(uint8_t(0xE0 | (c >> 12)));
            out.push_back(uint8_t(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(uint8_t(0x80 | (c & 0x3F)));
        } else {
            out.push_back(uint8_t(0xF0 | (c >> 18)));
            out.push_back(uint8_t(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(uint8_t(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(uint8_t(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Stream pieces: an opening tag (flags 1, plus 2 for an empty element and 4
// for a block), the end of a start tag, a closing tag, a counted value.
std::u32string Open(char32_t tag, char32_t flags = 1)
{
    // Each piece starts with a zero code point, followed by the flags and then the tag number.
    return {0, flags, tag};
}
constexpr char32_t kEndTag = 0;
std::u32string Close(char32_t flags = 2)
{
    // A closing carries tag number 0; flags 6 close a block opened with flags 5, as in the block
    // paragraph case.
    return {0, flags, 0};
}
std::u32string Value(const std::u32string& v)
{
    // The count is the value's length plus one, so "uid" is preceded by code point 4; a count of 0
    // is damage, as DamageFails checks.
    return char32_t(v.size() + 1) + v;
}

std::vector<LitLinkTarget> Targets()
{
    return {{u"ch1", u"one.html"}, {u"ch2", u"two.html"}, {u"pic", u"\u00e9t\u00e9.png"}};
}

std::string Decode(Mode mode, const std::u32string& stream, bool expectFailure = false)
{
    LitTagDecoder decoder(mode, Targets());
    std::string out;
    // Success is compared with the expectation, and the output is returned either way so partial
    // markup can be checked too.
    EXPECT_EQ(decoder.Decode(Utf8(stream), out).Ok(), !expectFailure);
    return out;
}

std::u32string Nested(int depth)
{
    // depth openings, each ended at once, around a single x, then as many closings.
    std::u32string s;
    for (int i = 0; i < depth; ++i)
        s += Open(31) + kEndTag;
    s += U"x";
    for (int i = 0; i < depth; ++i)
        s += Close();
    return s;
}

TEST(LitTagDecoder, HtmlMarkup)
{
    struct Case {
        const char* name;
        std::u32string stream;
        std::string expected;
    };
    const Case cases[] = {
        {"block paragraph", Open(74, 5) + kEndTag + U"Hello" + Close(6), "<p>\nHello</p>\n"},
        {"escapes and references", Open(74) + kEndTag + U"\"&<>\u00e9\U0001F600" + Close(),
            "<p>&quot;&amp;&lt;&gt;&#233;&#128512;</p>"},
        {"leading and trailing spaces dropped, inner kept", Open(74) + kEndTag + U"  two  spaces  " + Close(),
            "<p>two  spaces</p>"},
        {"words around an inline element keep their spaces",
            Open(74) + kEndTag + U"The " + Open(51) + kEndTag + U"Bible" + Close() + U" says" + Close(),
            "<p>The <i>Bible</i> says</p>"},
        {"empty element", Open(17, 3) + kEndTag, "<br />"},
        {"custom tag name kept to 7 bits", Open(0x8000) + Value(U"sv\u00e7") + kEndTag + U"x" + Close(),
            "<svg>x</svg>"},
        {"tag without a name", Open(25) + kEndTag + U"x" + Close(), "<?25?>x</?25?>"},
        {"common and own attributes",
            Open(74) + U"\u83ea" + Value(U"c") + U"\u9399" + Value(U"all") + kEndTag + Close(),
            "<p class=\"c\" clear=\"all\"></p>"},
        {"same number, different names", Open(3) + U"\u03ec" + Value(U"_top") + kEndTag + Close() + Open(53, 3)
                + U"\u03ec" + Value(U"\u0002pic") + kEndTag,
            "<a target=\"_top\"></a><img src=\"&#233;t&#233;.png\" />"},
        {"unknown attribute, number value, custom attribute",
            Open(96) + U"\u0005" + Value(U"v") + U"\u8007" + U"\uffff" + char32_t(101) + U"\u8000" + Value(U"data-x")
                + Value(U"1") + kEndTag + Close(),
            "<td ?5?=\"v\" height=\"100\" data-x=\"1\"></td>"},
        {"link with a fragment", Open(3) + U"\u0001" + Value(U"\u0002ch2#end") + kEndTag + U"next" + Close(),
            "<a href=\"two.html#end\">next</a>"},
        {"link without marker", Open(3) + U"\u0001" + Value(U"ch1") + kEndTag + Close(), "<a href=\"one.html\"></a>"},
        {"link outside the book", Open(3) + U"\u0001" + Value(U"\u0003http://x.org/a#b") + kEndTag + Close(),
            "<a href=\"http://x.org/a#b\"></a>"},
        {"unknown id", Open(3) + U"\u0001" + Value(U"\u0002nope#x") + kEndTag + Close(), "<a href=\"nope#x\"></a>"},
        {"end of input ends the decoding", Open(74) + kEndTag + U"cut", "<p>cut"},
        {"100 levels of nesting", Nested(100), ""},
    };
    for (const Case& c : cases) {
        const std::string out = Decode(Mode::Html, c.stream);
        // An empty expectation marks the 100-level case, whose output is too long to spell out;
        // only the innermost x and the closing tag after it are checked.
        if (c.expected.empty())
            EXPECT_NE(out.find("x</div>"), std::string::npos) << c.name;
        else
            EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(LitTagDecoder, PackageMarkup)
{
    // package > metadata > dc:Title with an attribute; the package's
    // internal "<guid" attribute is read and dropped.
    const std::u32string stream = Open(1) + U"\u0003" + Value(U"{GUID}") + U"\u0013" + Value(U"uid") + kEndTag
        + Open(20) + kEndTag + Open(2) + U"\u000e" + Value(U"Sorted") + kEndTag + U"  A Title " + Close() + Close()
        + Open(17, 3) + U"\u0006" + Value(U"ch1") + U"\u0007" + Value(U"\u0002ch1") + kEndTag + Close();
    // Package mode starts each tag on a new line and trims the spaces around the title text.
    EXPECT_EQ(Decode(Mode::Package, stream),
        "\n<package unique-identifier=\"uid\">"
        "\n<metadata>"
        "\n<dc:Title file-as=\"Sorted\">A Title</dc:Title>"
        "\n</metadata>"
        "\n<item id=\"ch1\" href=\"one.html\" />"
        "\n</package>");
}

TEST(LitTagDecoder, DamageFails)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // 0x28 is no continuation byte, 0xE2 0x82 lacks its third byte, and 0xC0 0x80 is an overlong
    // form of zero.
    const Case cases[] = {
        {"invalid sequence", {'a', 0xC3, 0x28}},
        {"sequence cut by the end", {'a', 0xE2, 0x82}},
        {"overlong form", {'a', 0xC0, 0x80}},
        {"flags above 15", Utf8(U"a" + Open(74, 17) + kEndTag)},
        {"flags neither opening nor closing", Utf8(U"a" + Open(74, 4) + kEndTag)},
        {"closing at the outermost level", Utf8(U"a" + Close())},
        {"value length 0", Utf8(Open(74) + U"\u83ea" + char32_t(0))},
        {"101 levels of nesting", Utf8(Nested(101))},
    };
    for (const Case& c : cases) {
        LitTagDecoder decoder(Mode::Html, Targets());
        std::string out;
        const LumStatus decoded = decoder.Decode(c.bytes, out);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.Kind(), FailureKind::Damaged) << c.name;
        // The detail says where the stream broke.
        EXPECT_NE(decoded.Detail().find(" at byte "), std::string::npos) << decoded.Detail();
    }
}

TEST(LitTagDecoder, MarkupFarLongerThanItsEncodingFails)
{
    // Every four code points name an item whose file name comes out as 1200
    // bytes of references: the markup would outgrow any real book's.
    const std::u16string longName(200, u'\u00e9');
    std::u32string stream = Open(3);
    for (int i = 0; i < 2000; ++i)
        stream += U"\u0001" + Value(U"\u0002a");
    stream += kEndTag;
    std::string out;
    LitTagDecoder decoder(Mode::Html, {{u"a", longName}});
    const LumStatus flood = decoder.Decode(Utf8(stream), out);
    ASSERT_FALSE(flood);
    EXPECT_EQ(flood.Kind(), FailureKind::TooLarge);
    // The decoder stops early: its output stays under the slack plus 100 bytes per code point of
    // input.
    EXPECT_LT(out.size(), LitTagDecoder::kOutputSlack + 100 * stream.size());

    std::u32string modest = Open(3);
    for (int i = 0; i < 100; ++i)
        modest += U"\u0001" + Value(U"\u0002a");
    modest += kEndTag;
    out.clear();
    // The same decoder still succeeds on a hundred repetitions after a TooLarge failure.
    EXPECT_TRUE(decoder.Decode(Utf8(modest), out));
}

}  // namespace
