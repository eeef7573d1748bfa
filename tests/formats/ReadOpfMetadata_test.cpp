/*
 * Tests two readers. DecodeXmlEntities is checked against a table of inputs and the UTF-16 text
 * each must give. ReadOpfMetadata is checked on small OPF files written into a temporary
 * directory. Both outputs start as "stale" before each call, so the test also shows that the
 * reader overwrites them, with empty strings when nothing matches or the file is missing.
 */
#include "formats/ReadOpfMetadata.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table pins the rules: decimal references from 32 up within 16 bits decode, and the soft
// hyphen (173) is dropped. "&AMP;" decodes like "&amp;", while "&Eacute;" and "&eacute;" give
// different letters. Unknown, empty or one-letter names and a reference with no closing semicolon
// stay as written.
TEST(DecodeXmlEntities, References)
{
    struct Case {
        const char* in;
        std::u16string out;
    };
    const Case cases[] = {
        {"&#65;", u"A"},
        {"x&#10;y", u"x&#10;y"},           // below 32: left as written
        {"&#x41;", u"&#x41;"},             // hexadecimal: left as written
        {"co&#173;op", u"coop"},           // the soft hyphen goes
        {"&#65536;", u"&#65536;"},         // beyond 16 bits
        {"&#1094;", u"\u0446"},
        {"a &lt;b&gt; &amp; c", u"a <b> & c"},
        {"&AMP; &Eacute; &eacute;", u"& \u00c9 \u00e9"},
        {"&nosuch; & x;", u"&nosuch; & x;"},
        {"&;&a;", u"&;&a;"},               // no name, or one letter only
        {"tail &amp", u"tail &amp"},
    };
    // Streaming c.in names the failing input in the message.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeXmlEntities(c.in), c.out) << c.in;
}

TEST(ReadOpfMetadata, TakesTheFirstNonEmptyTitleAndCreator)
{
    struct Case {
        const char* name;
        const char* opf;
        std::u16string author;
        std::u16string title;
    };
    // Names must match "dc:Title" and "dc:Creator" exactly, attributes may follow in the opening
    // tag, and content has its entities decoded. An empty first title is skipped, and an element
    // with no closing tag yields nothing.
    const Case cases[] = {
        {"attributes on both", "<dc:Title file-as=\"X\">Caf&#233; &amp; Co</dc:Title>\n"
                               "<dc:Creator role=\"aut\" file-as=\"Y\">Ann</dc:Creator>",
            u"Ann", u"Caf\u00e9 & Co"},
        {"empty first title", "<dc:Title></dc:Title><dc:Title>Second</dc:Title><dc:Creator>B</dc:Creator>", u"B",
            u"Second"},
        {"no creator", "<dc:Title>Only</dc:Title>", u"", u"Only"},
        {"case matters", "<DC:TITLE>No</DC:TITLE><dc:creator>No</dc:creator>", u"", u""},
        {"unclosed", "<dc:Title>Open", u"", u""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string text = c.opf;
        // The same book.opf is rewritten for every case, so no case sees another's file.
        WriteAllBytes(dir.Path() / "book.opf", std::vector<uint8_t>(text.begin(), text.end()));
        std::u16string author = u"stale";
        std::u16string title = u"stale";
        ReadOpfMetadata(dir.File("book.opf"), author, title);
        EXPECT_EQ(author, c.author) << c.name;
        EXPECT_EQ(title, c.title) << c.name;
    }
    std::u16string author = u"stale";
    std::u16string title = u"stale";
    // A missing file clears both outputs rather than leaving "stale".
    ReadOpfMetadata(dir.File("missing.opf"), author, title);
    EXPECT_TRUE(author.empty() && title.empty());
}

}  // namespace
