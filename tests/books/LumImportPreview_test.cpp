// The import preview's state: code page selection, HTML sniffing, byte
// order marks, the on-demand line index and the scroll range.
#include "books/LumCodepage.h"
#include "books/LumImportPreview.h"
#include "platform/PlatformFile.h"
#include "platform/SystemCodePage.h"
#include "storage/LumFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const LumCodepage& CodePages()
{
    static const LumCodepage list = [] {
        LumCodepage built;
        built.Build();
        return built;
    }();
    return list;
}

// Writes the bytes to source.txt in a temporary directory and attaches a LumFile to it. preview_
// is built in the initializer list over the shared code page list, before the file is attached,
// and Start prepares it afterwards. preview_ is declared last, so it is destroyed before the file
// it reads.
class PreviewSource {
public:
    explicit PreviewSource(const std::string& bytes)
        : preview_(CodePages())
    {
        WriteAllBytes(dir_.Path() / "source.txt", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        file_.Attach(PlatformOpenFile(dir_.File("source.txt"), false), 20, 3);
    }

    // Calls run as Prepare, then the every-line box, then the code page. The sniff tests depend on
    // both the box and the selected code page (see the UTF-16 case), and they rely on this order.
    // A refused selection is recorded with EXPECT_TRUE, and the test carries on.
    LumImportPreview& Start(SourceKind kind, int codePage, bool everyLine = false)
    {
        preview_.Prepare(file_, kind);
        preview_.SetEveryLineParagraph(everyLine);
        EXPECT_TRUE(preview_.SelectCodePage(codePage));
        return preview_;
    }

    LumImportPreview& Preview() { return preview_; }

private:
    TempDir dir_;
    LumFile file_;
    LumImportPreview preview_;
};

// Entries 0 and 1 are the two Unicode entries with padded names. The loop starts at i = 3, so only
// entries from index 2 onward must have strictly rising ids. Out-of-range indexes -1 and Count()
// give nullptr, and an id the list lacks gives index -1.
TEST(LumCodepage, ListStartsWithTheUnicodeEntries)
{
    const LumCodepage& list = CodePages();
    ASSERT_GT(list.Count(), 40);
    EXPECT_EQ(list.At(0)->id, LumCodepage::kUnicode);
    EXPECT_EQ(list.At(0)->name, u"      (Unicode)");
    EXPECT_EQ(list.At(0)->maxBytes, 2);
    EXPECT_EQ(list.At(1)->id, LumCodepage::kUnicodeBigEndian);
    EXPECT_EQ(list.At(1)->name, u"      (Unicode Big Endian)");
    for (int i = 3; i < list.Count(); ++i)
        EXPECT_LT(list.At(i - 1)->id, list.At(i)->id);
    EXPECT_EQ(list.At(list.AnsiIndex())->id, SystemAnsiCodePage());
    EXPECT_EQ(list.PreviousId(), SystemAnsiCodePage());
    EXPECT_EQ(list.At(list.IndexOf(1251))->name, u"1251 (ANSI - Cyrillic)");
    EXPECT_EQ(list.IndexOf(4711), -1);
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(list.Count()), nullptr);
}

// The cases show the sniff rule. A plain text whose first six characters are "<html" plus ">", in
// any letter case, becomes Html. A DOCTYPE first, or a text cut at "<htm", stays plain, other
// kinds are never sniffed, and a ticked box blocks the sniff. A sniffed page also comes back with
// the every-line box ticked.
TEST(LumImportPreview, SniffsAnHtmlStartOnlyInPlainText)
{
    struct Case {
        std::string text;
        SourceKind kind;
        bool boxTicked;
        SourceKind result;
    };
    const Case cases[] = {
        {"<html>\n<body>x", SourceKind::PlainText, false, SourceKind::Html},
        {"<HtMl><p>x", SourceKind::PlainText, false, SourceKind::Html},
        // A box left ticked by the previous import keeps the text plain.
        {"<html>\n<body>x", SourceKind::PlainText, true, SourceKind::PlainText},
        {"<!DOCTYPE html>\n<html>", SourceKind::PlainText, false, SourceKind::PlainText},
        {"<htm", SourceKind::PlainText, false, SourceKind::PlainText},
        {"<html>", SourceKind::Rtf, false, SourceKind::Rtf},
    };
    for (const Case& c : cases) {
        PreviewSource source(c.text);
        LumImportPreview& preview = source.Start(c.kind, 1252, c.boxTicked);
        EXPECT_EQ(preview.Kind(), c.result) << c.text;
        EXPECT_EQ(preview.EveryLineParagraph(), c.boxTicked || c.result != c.kind) << c.text;
    }
    // UTF-16 with a mark: the mark is not one of the six characters.
    PreviewSource wide(std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0x\0", 16));
    EXPECT_EQ(wide.Start(SourceKind::PlainText, LumCodepage::kUnicode).Kind(), SourceKind::Html);
}

TEST(LumImportPreview, FixtureTextsThatStartLikeHtml)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    const std::filesystem::path dir = fixtures / "docs" / "html";
    const auto lower = ReadAllBytes(dir / "lowercase-start.cp1251.txt");
    PreviewSource html(std::string(lower.begin(), lower.end()));
    EXPECT_EQ(html.Start(SourceKind::PlainText, 1251).Kind(), SourceKind::Html);
    html.Preview().IndexAll();
    EXPECT_EQ(html.Preview().HtmlTitle(), u"Строчные теги");
    const auto doctype = ReadAllBytes(dir / "doctype-start.utf8.txt");
    PreviewSource plain(std::string(doctype.begin(), doctype.end()));
    EXPECT_EQ(plain.Start(SourceKind::PlainText, 65001).Kind(), SourceKind::PlainText);
    EXPECT_EQ(plain.Preview().LineText(0).substr(0, 9), u"<!DOCTYPE");
}

// The mark found is reported whatever page is selected: the big-endian file is selected as 1252
// yet reports kUnicodeBigEndian. The little-endian mark is kept out of the line text, and Unicode
// gives MaxBytes 2.
TEST(LumImportPreview, ByteOrderMarksAndSelection)
{
    PreviewSource little(std::string("\xFF\xFE" "A\0", 4));
    little.Start(SourceKind::PlainText, LumCodepage::kUnicode);
    EXPECT_EQ(little.Preview().ByteOrderMarkCodePage(), LumCodepage::kUnicode);
    EXPECT_EQ(little.Preview().LineText(0), u"A");
    EXPECT_EQ(little.Preview().MaxBytes(), 2);
    PreviewSource big(std::string("\xFE\xFF\0A", 4));
    big.Start(SourceKind::PlainText, 1252);
    EXPECT_EQ(big.Preview().ByteOrderMarkCodePage(), LumCodepage::kUnicodeBigEndian);
    PreviewSource none("plain");
    none.Start(SourceKind::PlainText, 1252);
    EXPECT_EQ(none.Preview().ByteOrderMarkCodePage(), 0);

    // A code page the list does not offer changes nothing.
    const std::vector<int64_t> before = none.Preview().PreviewLines();
    EXPECT_FALSE(none.Preview().SelectCodePage(4711));
    EXPECT_EQ(none.Preview().CodePageId(), 1252);
    EXPECT_EQ(none.Preview().PreviewLines(), before);
    // Clearing the entry resets the id to 0 and MaxBytes to 1.
    none.Preview().SelectEntry(nullptr);
    EXPECT_EQ(none.Preview().CodePageId(), 0);
    EXPECT_EQ(none.Preview().MaxBytes(), 1);

    // A word-processor document is UTF-16 whatever the selection.
    PreviewSource doc(std::string("\x4F\x04\x0A\x00", 4));
    EXPECT_EQ(doc.Start(SourceKind::WordDocument, 1251).LineText(0), u"я");
}

// With BookMarkup, CodePageId still reports 1251, but the bytes are read as UTF-8. Each div gives
// its own line, and the heading mark 0x03 is in the character source but not in LineText.
TEST(LumImportPreview, BookKindsReadUtf8WhateverTheSelection)
{
    // "Книга" in UTF-8 would read as mojibake under 1251.
    PreviewSource markup("<?xml version=\"1.0\"?><html><body><h1>\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0</h1>"
                         "<div>one</div><div>two</div></body></html>");
    LumImportPreview& book = markup.Start(SourceKind::BookMarkup, 1251, true);
    EXPECT_EQ(book.CodePageId(), 1251);
    EXPECT_EQ(book.LineText(0), u"Книга");
    EXPECT_EQ(book.LineText(1), u"one");
    EXPECT_EQ(book.LineText(2), u"two");
    // The source says where the heading is; the preview does not show it.
    int64_t position = 0;
    std::u16string text;
    // The loop stops at Size, or as soon as NextChar fails to move the position, so a stalled
    // source cannot loop forever.
    while (position < book.CharSource().Size()) {
        const int64_t before = position;
        const char16_t unit = book.CharSource().NextChar(position);
        if (position <= before)
            break;
        text.push_back(unit);
    }
    EXPECT_NE(text.find(u"\x03Книга"), std::u16string::npos);

    PreviewSource page("\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 line\n<html> is text here");
    LumImportPreview& lines = page.Start(SourceKind::PageText, 1252);
    EXPECT_EQ(lines.LineText(0), u"Книга line");
    EXPECT_EQ(lines.LineText(1), u"<html> is text here");
    EXPECT_EQ(lines.Kind(), SourceKind::PageText);
}

TEST(LumImportPreview, LineTextAsShown)
{
    PreviewSource source("a\tb\r\n" + std::string(300, 'x') + "\r\nlast");
    LumImportPreview& preview = source.Start(SourceKind::PlainText, 1252);
    EXPECT_EQ(preview.LineText(0), u"a b");
    EXPECT_EQ(preview.LineText(1), std::u16string(LumImportPreview::kMaxLineCharacters, u'x'));
    EXPECT_EQ(preview.LineText(2), u"last");
    EXPECT_EQ(preview.LineText(3), u"");
    EXPECT_TRUE(preview.FullyIndexed());
    EXPECT_EQ(preview.KnownLineCount(), 3u);
    // HTML lines leave the preformatted marks out.
    PreviewSource html("<HTML><PRE>a  b\n</PRE>c");
    LumImportPreview& page = html.Start(SourceKind::PlainText, 1252);
    EXPECT_EQ(page.LineText(0), u"");
    EXPECT_EQ(page.LineText(1), u"a  b");
    EXPECT_EQ(page.LineText(2), u"c");

    // Lines that end with a carriage return alone are shown one by one,
    // as the import will split them.
    PreviewSource mac("first\rsecond\r\rfourth\r\nfifth");
    LumImportPreview& macPreview = mac.Start(SourceKind::PlainText, 1252);
    macPreview.IndexAll();
    EXPECT_EQ(macPreview.KnownLineCount(), 5u);
    const std::u16string expected[] = {u"first", u"second", u"", u"fourth", u"fifth"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(macPreview.LineText(i), expected[i]) << i;
}

// "short....\n" is 10 bytes and the long line with "\r\n" is 30, so size is 10000 + 30000 = 40000.
// With one line known, PreviewLines is {0, 10}. The range is (1 + 39990 / 10) * 20 = 80000: known
// lines plus the remaining bytes divided by the average bytes per known line.
TEST(LumImportPreview, IndexesOnDemandAndExtrapolatesTheRange)
{
    constexpr int kLineHeight = 20;
    constexpr int kView = 95;
    // 1000 lines of 10 bytes, then 1000 lines of 30 bytes.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "short....\n";
    for (int i = 0; i < 1000; ++i)
        text += "a much longer line of text..\r\n";
    PreviewSource source(text);
    LumImportPreview& preview = source.Start(SourceKind::PlainText, 1252);
    preview.SetLineHeight(kLineHeight);
    ASSERT_EQ(preview.PreviewLines(), (std::vector<int64_t>{0, 10}));
    const auto size = int64_t(text.size());
    EXPECT_EQ(preview.ScrollRange(), (1 + (size - 10) / 10) * kLineHeight);

    // Paging moves by the whole lines that fit and indexes what comes into view.
    preview.PageDown(kView);
    // A view of 95 holds 4 whole lines of 20, so PageDown moves 80 and LineUp then moves back one
    // line to 60. Home gives 0, and LineUp at 0 stays at 0.
    EXPECT_EQ(preview.ScrollPosition(), 4 * kLineHeight);
    EXPECT_GE(preview.KnownLineCount(), 8u);
    EXPECT_FALSE(preview.FullyIndexed());
    preview.LineUp(kView);
    EXPECT_EQ(preview.ScrollPosition(), 3 * kLineHeight);
    preview.Home(kView);
    EXPECT_EQ(preview.ScrollPosition(), 0);
    preview.LineUp(kView);
    EXPECT_EQ(preview.ScrollPosition(), 0);

    preview.ExtendIndex(1500);
    const int64_t known = int64_t(preview.KnownLineCount());
    const int64_t last = preview.PreviewLines().back();
    // The formula uses integer division. If exactly 1500 lines were known, last would be 10000 +
    // 500 * 30 = 25000 and the average 25000 / 1500 = 16. The range would then be (1500 + 15000 /
    // 16) * 20 = (1500 + 937) * 20.
    EXPECT_EQ(preview.ScrollRange(), (known + (size - last) / (last / known)) * kLineHeight);

    // End indexes every line, so the range becomes exact at 2000 * 20 = 40000. The position is the
    // range minus the view, 39905, which is not on a line boundary.
    preview.End(kView);
    EXPECT_TRUE(preview.FullyIndexed());
    EXPECT_EQ(preview.KnownLineCount(), 2000u);
    EXPECT_EQ(preview.ScrollRange(), 2000 * kLineHeight);
    EXPECT_EQ(preview.ScrollPosition(), 2000 * kLineHeight - kView);
    EXPECT_EQ(preview.LineText(preview.FirstVisibleLine() + 4), u"a much longer line of text..");
}

TEST(LumImportPreview, EmptySourceAndLazyHtml)
{
    // An empty source has range 0, and End keeps the position at 0 instead of the negative 0 -
    // 100.
    PreviewSource empty("");
    LumImportPreview& preview = empty.Start(SourceKind::PlainText, 1252);
    EXPECT_EQ(preview.ScrollRange(), 0);
    EXPECT_EQ(preview.KnownLineCount(), 0u);
    EXPECT_EQ(preview.LineText(0), u"");
    preview.End(100);
    EXPECT_EQ(preview.ScrollPosition(), 0);

    // The preview of a large page decodes only its first lines.
    std::string page = "<HTML><BODY>";
    for (int i = 0; i < 20000; ++i)
        page += "<P>paragraph number " + std::to_string(i);
    PreviewSource html(page);
    LumImportPreview& htmlPreview = html.Start(SourceKind::Html, 1252);
    EXPECT_EQ(htmlPreview.LineText(3), u"paragraph number 2");
    auto& decoder = dynamic_cast<LumHtmlDecoder&>(htmlPreview.CharSource());
    EXPECT_LT(decoder.DecodedLength(), 1000u);
    htmlPreview.ResetDecoder();
    EXPECT_EQ(decoder.DecodedLength(), 0u);
}

} // namespace
