// Decoding plain text in a chosen code page, one character at a time.
#include "books/LumPlainDecoder.h"
#include "books/LumSymbolFont.h"
#include "platform/PlatformFile.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"
#include "storage/LumFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class PlainSource {
public:
    explicit PlainSource(const std::string& bytes) { Open(bytes); }
    explicit PlainSource(const std::vector<uint8_t>& bytes) { Open(std::string(bytes.begin(), bytes.end())); }

    LumPlainDecoder& Decoder() { return decoder_; }

    // Every unit up to the end, with the position after each.
    std::u16string DecodeAll(int id, std::vector<int64_t>* positions = nullptr)
    {
        decoder_.SetCodePage(id);
        std::u16string text;
        int64_t position = 0;
        while (position < decoder_.Size()) {
            const char16_t unit = decoder_.DecodePlain(position);
            if (unit == LumPlainDecoder::kEndOfText && position >= decoder_.Size())
                break;
            text.push_back(unit);
            if (positions != nullptr)
                positions->push_back(position);
        }
        return text;
    }

private:
    void Open(const std::string& bytes)
    {
        const std::string name = "source.txt";
        WriteAllBytes(dir_.Path() / name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        file_.Attach(PlatformOpenFile(dir_.File(name), false), 20, 3);
        decoder_.Attach(&file_);
    }

    TempDir dir_;
    LumFile file_;
    LumPlainDecoder decoder_;
};

struct FixtureText {
    const char* file;
    int id;
    const char* expected;
};

TEST(LumPlainDecoder, FixtureTextsDecodeToTheirExpectedText)
{
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found";
    const FixtureText cases[] = {
        {"ru.cp1251.txt", 1251, "ru.expected.txt"},
        {"ru.koi8r.txt", 20866, "ru.expected.txt"},
        {"ru.cp866.txt", 866, "ru.expected.txt"},
        {"ru.iso8859-5.txt", 28595, "ru.expected.txt"},
        {"ru.utf8.txt", 65001, "ru.expected.txt"},
        {"ru.utf16le-bom.txt", LumPlainDecoder::kUnicode, "ru.expected.txt"},
        {"ru.utf16be-bom.txt", LumPlainDecoder::kUnicodeBigEndian, "ru.expected.txt"},
        {"en.cp1252.txt", 1252, "en.expected.txt"},
        {"ja.cp932.txt", 932, "ja.expected.txt"},
        {"zh.cp936.txt", 936, "zh.expected.txt"},
        {"el.cp1253.txt", 1253, "el.expected.txt"},
    };
    const std::filesystem::path dir = fixtures / "docs" / "text";
    for (const FixtureText& c : cases) {
        const std::vector<uint8_t> expected = ReadAllBytes(dir / c.expected);
        PlainSource source(ReadAllBytes(dir / c.file));
        EXPECT_EQ(ToUtf8(source.DecodeAll(c.id)), std::string(expected.begin(), expected.end())) << c.file;
    }
}

TEST(LumPlainDecoder, ByteOrderMarksAndByteOrder)
{
    // "Aж" in UTF-16LE with a mark.
    PlainSource little(std::string("\xFF\xFE" "A\x00\x36\x04", 6));
    std::vector<int64_t> positions;
    EXPECT_EQ(little.DecodeAll(LumPlainDecoder::kUnicode, &positions), u"Aж");
    EXPECT_EQ(positions, (std::vector<int64_t>{4, 6}));
    // The same bytes read big-endian show swapped units, the mark included.
    EXPECT_EQ(little.DecodeAll(LumPlainDecoder::kUnicodeBigEndian), u"\uFFFE\u4100\u3604");
    PlainSource big(std::string("\xFE\xFF\x00" "A\x04\x36", 6));
    EXPECT_EQ(big.DecodeAll(LumPlainDecoder::kUnicodeBigEndian), u"Aж");
    // A mark later in the text is a character like any other.
    PlainSource inner(std::string("A\x00\xFF\xFE", 4));
    EXPECT_EQ(inner.DecodeAll(LumPlainDecoder::kUnicode), u"A\uFEFF");
    // UTF-8 with a mark.
    PlainSource utf8("\xEF\xBB\xBFok");
    EXPECT_EQ(utf8.DecodeAll(65001), u"ok");
    // A lone last byte of UTF-16 ends the text.
    PlainSource odd(std::string("A\x00" "B", 3));
    positions.clear();
    EXPECT_EQ(odd.DecodeAll(LumPlainDecoder::kUnicode, &positions), u"A");
    EXPECT_EQ(positions, (std::vector<int64_t>{2}));
}

TEST(LumPlainDecoder, ReservedUnitsAndSymbolFont)
{
    // Bytes 1 and 2 would be the preformatted marks: they are skipped.
    PlainSource bytes("a\x01" "b\x02" "c");
    EXPECT_EQ(bytes.DecodeAll(1252), u"abc");
    // U+F061 is alpha in a symbol font; U+F07F and U+F0FF have no character
    // and stay; U+F01F is outside the font's range.
    PlainSource symbols(std::string("\x61\xF0\x7F\xF0\xFF\xF0\x1F\xF0\x01\x00\xE5\xF0", 12));
    EXPECT_EQ(symbols.DecodeAll(LumPlainDecoder::kUnicode), u"\u03B1\uF07F\uF0FF\uF01F\u2211");
    // The same remapping applies to characters decoded from UTF-8.
    PlainSource utf8("\xEF\x81\xA1x");
    EXPECT_EQ(utf8.DecodeAll(65001), u"\u03B1x");
}

TEST(LumPlainDecoder, MultiByteCharactersAdvanceByTheirLength)
{
    // Japanese: "あ" (2 bytes), half-width katakana "ｱ" (1 byte), "A";
    // then a lead byte at the very end.
    PlainSource japanese("\x82\xA0\xB1" "A\x82");
    std::vector<int64_t> positions;
    EXPECT_EQ(japanese.DecodeAll(932, &positions), u"あｱA\uFFFD");
    EXPECT_EQ(positions, (std::vector<int64_t>{2, 3, 4, 5}));
    // A lead byte followed by a byte that cannot trail it gives one
    // replacement and the second byte is read on its own.
    PlainSource broken("\x82\x0A" "b");
    EXPECT_EQ(broken.DecodeAll(932), u"\uFFFD\nb");
    // UTF-8 outside the Basic Multilingual Plane: a surrogate pair whose
    // first half stops inside the sequence.
    PlainSource emoji("a\xF0\x9F\x98\x80z");
    positions.clear();
    EXPECT_EQ(emoji.DecodeAll(65001, &positions), u"a\U0001F600z");
    EXPECT_EQ(positions, (std::vector<int64_t>{1, 4, 5, 6}));
    // GB18030 four-byte sequences.
    PlainSource gb("\x81\x30\x81\x30\x95\x32\x82\x36");
    EXPECT_EQ(gb.DecodeAll(54936), u"\u0080\U00020000");
}

TEST(LumPlainDecoder, EscapeDrivenCodePagesKeepTheirState)
{
    // ISO-2022-JP: "あ" in JIS X 0208, a line feed back in ASCII, then "い".
    const std::string text = "\x1B$B$\"\x1B(B\n\x1B$B$$\x1B(B";
    PlainSource jis(text);
    std::vector<int64_t> positions;
    EXPECT_EQ(jis.DecodeAll(50220, &positions), u"あ\nい");
    ASSERT_EQ(positions.size(), 3u);
    // Reading again from the start of the second line, as the preview does,
    // starts in the initial state and still finds the character.
    int64_t position = positions[1];
    EXPECT_EQ(jis.Decoder().DecodePlain(position), u'い');
    EXPECT_EQ(DecodeCodePage(50220, text), u"あ\nい");
}

TEST(LumPlainDecoder, EndOfTextAndWordDocuments)
{
    PlainSource empty("");
    empty.Decoder().SetCodePage(1251);
    int64_t position = 0;
    EXPECT_EQ(empty.Decoder().DecodePlain(position), LumPlainDecoder::kEndOfText);
    EXPECT_EQ(position, 0);
    // A word-processor document is UTF-16 whatever code page is selected,
    // unless big-endian UTF-16 is.
    PlainSource doc(std::string("\x4F\x04" "b\x00", 4));
    doc.Decoder().SetAlwaysUnicode(true);
    EXPECT_EQ(doc.DecodeAll(1251), u"яb");
    EXPECT_EQ(doc.DecodeAll(LumPlainDecoder::kUnicodeBigEndian), u"\u4F04\u6200");
    PlainSource detached("x");
    detached.Decoder().Attach(nullptr);
    position = 0;
    EXPECT_EQ(detached.Decoder().DecodePlain(position), LumPlainDecoder::kEndOfText);
}

// One character at a time must read exactly as ICU reads the whole text,
// invalid sequences included; only the units the decoder reserves or remaps
// differ, and those are applied to ICU's text before comparing.
TEST(LumPlainDecoder, AgreesWithWholeTextConversion)
{
    std::mt19937 rng(5);
    for (int codePage : {65001, 932, 936, 949, 950, 54936, 1251, 874, 1255}) {
        std::string bytes;
        for (int i = 0; i < 20000; ++i) {
            const unsigned r = rng() % 100;
            bytes.push_back(char(r < 30 ? 0x20 + rng() % 0x60 : 0x80 + rng() % 0x80));
        }
        // Well-formed UTF-8 of every length as well.
        if (codePage == 65001)
            bytes += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\xA0\x80\xF4\x90\x80\x80\xE0\x80\xC0\xAF";
        std::u16string expected = DecodeCodePage(codePage, bytes);
        std::erase_if(expected, [](char16_t c) { return c == 1 || c == 2; });
        for (char16_t& c : expected)
            c = RemapSymbolFont(c);
        PlainSource source(bytes);
        EXPECT_EQ(source.DecodeAll(codePage), expected) << codePage;
    }
}

TEST(LumPlainDecoder, LongTextsAcrossBufferBoundaries)
{
    // Double-byte characters at every offset parity, so some straddle the
    // decoder's buffer boundaries, and single-byte text for the fast path.
    std::string japanese;
    std::string cyrillic;
    for (int i = 0; japanese.size() < 300000; ++i) {
        japanese += (i % 7 == 0) ? "x" : "\x82\xA0\x88\x9F";
        cyrillic += "\xCF\xF0\xE8\xE2\xE5\xF2, \r\n";
    }
    PlainSource ja(japanese);
    EXPECT_EQ(ja.DecodeAll(932), DecodeCodePage(932, japanese));
    PlainSource ru(cyrillic);
    EXPECT_EQ(ru.DecodeAll(1251), DecodeCodePage(1251, cyrillic));
}

} // namespace
