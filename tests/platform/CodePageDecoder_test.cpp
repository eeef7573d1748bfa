// What the per-character decoder learns from ICU about each code page.
#include "platform/CodePageDecoder.h"
#include "platform/SystemCodePage.h"

#include <gtest/gtest.h>

namespace {

// Each code page falls into one decoding kind; MaxBytes is checked only where a case gives a
// positive count, and the stateful kinds list 0.
TEST(CodePageDecoder, KindsAndLeadBytes)
{
    const struct {
        int codePage;
        CodePageDecoder::Kind kind;
        int maxBytes;
    } cases[] = {
        {1251, CodePageDecoder::Kind::SingleByte, 1},
        {866, CodePageDecoder::Kind::SingleByte, 1},
        {932, CodePageDecoder::Kind::LeadByte, 2},
        {936, CodePageDecoder::Kind::LeadByte, 2},
        {54936, CodePageDecoder::Kind::LeadByte, 4},
        {65001, CodePageDecoder::Kind::Utf8, 4},
        {50220, CodePageDecoder::Kind::Stateful, 0},
        {65000, CodePageDecoder::Kind::Stateful, 0},
    };
    for (const auto& c : cases) {
        CodePageDecoder decoder(c.codePage);
        EXPECT_EQ(decoder.GetKind(), c.kind) << c.codePage;
        if (c.maxBytes > 0) {
            EXPECT_EQ(decoder.MaxBytes(), c.maxBytes) << c.codePage;
        }
    }
    // Shift-JIS leads with 0x81-0x9F and 0xE0-0xFC; half-width katakana
    // stand alone.
    CodePageDecoder japanese(932);
    // Every one of the 256 byte values is checked, so a lead byte outside the two Shift-JIS ranges
    // would fail.
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(japanese.IsLeadByte(uint8_t(b)), lead) << b;
    }
    // ByteTable holds the character a byte makes on its own, so a lead byte such as 0x82 holds
    // kReplacement.
    EXPECT_EQ(japanese.ByteTable()[0xB1], u'ｱ');
    EXPECT_EQ(japanese.ByteTable()[0x82], CodePageDecoder::kReplacement);
    CodePageDecoder cyrillic(1251);
    EXPECT_EQ(cyrillic.ByteTable()[0xC0], u'А');
    EXPECT_FALSE(cyrillic.IsLeadByte(0xC0));
}

TEST(CodePageDecoder, DefaultsAndFallback)
{
    // Code page 0 resolves to the system's ANSI code page.
    CodePageDecoder ansi(0);
    EXPECT_EQ(ansi.CodePage(), SystemAnsiCodePage());
    // A code page ICU cannot convert reads as Latin-1.
    CodePageDecoder unknown(4711);
    EXPECT_EQ(unknown.GetKind(), CodePageDecoder::Kind::SingleByte);
    // Latin-1 maps each byte to the code point of the same value, so 0xE9 gives é and 0x80 gives
    // U+0080.
    EXPECT_EQ(unknown.ByteTable()[0xE9], u'é');
    EXPECT_EQ(unknown.ByteTable()[0x80], u'\u0080');
}

TEST(CodePageDecoder, DecodesOneCharacterAtATime)
{
    const struct {
        int codePage;
        const char* bytes;
        size_t length;
        char32_t codePoint;
        size_t used;
    } cases[] = {
        {932, "\x82\xA0", 2, U'あ', 2},
        {932, "\x82", 1, CodePageDecoder::kReplacement, 1},
        {936, "\xD6\xD0x", 3, U'中', 2},
        {54936, "\x95\x32\x82\x36", 4, U'\U00020000', 4},
        {65001, "\xE2\x82\xAC", 3, U'€', 3},
        {65001, "\xE2\x82", 2, CodePageDecoder::kReplacement, 2},
        {65001, "\xE0\x80\x80", 3, CodePageDecoder::kReplacement, 1},
        {65001, "\xED\xA0\x80", 3, CodePageDecoder::kReplacement, 1},
        {65001, "\xF4\x90\x80\x80", 4, CodePageDecoder::kReplacement, 1},
        {65001, "\xC3\x41", 2, CodePageDecoder::kReplacement, 1},
        {65001, "\xF0\x9F\x98\x80", 4, U'\U0001F600', 4},
        {1251, "\xFF", 1, U'я', 1},
    };
    // used counts the bytes consumed. A valid sequence uses all of its bytes, and the GB2312 case
    // leaves the trailing x unread. A UTF-8 sequence cut short at the end consumes both bytes
    // there. An overlong form, a surrogate, a value above U+10FFFF or a lead byte followed by a
    // non-continuation byte consumes only the lead byte, so decoding resumes at the next one.
    for (const auto& c : cases) {
        CodePageDecoder decoder(c.codePage);
        char32_t codePoint = 0;
        const size_t used = decoder.Decode(reinterpret_cast<const uint8_t*>(c.bytes), c.length, codePoint);
        EXPECT_EQ(codePoint, c.codePoint) << c.codePage << " " << c.bytes;
        EXPECT_EQ(used, c.used) << c.codePage << " " << c.bytes;
    }
    CodePageDecoder none(932);
    char32_t codePoint = 0;
    // Empty input consumes nothing and yields kNoCharacter rather than kReplacement.
    EXPECT_EQ(none.Decode(nullptr, 0, codePoint), 0u);
    EXPECT_EQ(codePoint, CodePageDecoder::kNoCharacter);
}

TEST(CodePageDecoder, EscapeDrivenStateCarriesOver)
{
    // ISO-2022-JP: the escape into JIS X 0208 is read with the first
    // character; the second needs that state.
    const auto* bytes = reinterpret_cast<const uint8_t*>("\x1B$B$\"$$");
    CodePageDecoder jis(50220);
    char32_t codePoint = 0;
    // Five bytes: the three-byte escape ESC $ B and the two bytes of the character.
    EXPECT_EQ(jis.Decode(bytes, 7, codePoint), 5u);
    EXPECT_EQ(codePoint, U'あ');
    // With the last argument true, the JIS X 0208 state set by the earlier escape still applies,
    // so two bytes make one character.
    EXPECT_EQ(jis.Decode(bytes + 5, 2, codePoint, true), 2u);
    EXPECT_EQ(codePoint, U'い');
    // Without the state the same two bytes are ASCII.
    EXPECT_EQ(jis.Decode(bytes + 5, 2, codePoint, false), 1u);
    EXPECT_EQ(codePoint, U'$');
}

} // namespace
