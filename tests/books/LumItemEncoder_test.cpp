/*
 * Tests the encoder that turns UTF-16 units, fed one at a time, into items of text runs, space
 * runs and line breaks, written to a sink. Built with a null sink it only counts the bytes it
 * would write. The tests keep this call order: optionally ArmParagraphTab, then BeginLine, Feed
 * for each unit, EndLine, and Drain before comparing Bytes with the sink. Describe decodes the
 * bytes into short strings so that expectations stay readable.
 */
#include "books/LumItemEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class VectorSink : public LumItemSink {
public:
    // Appends every byte written, so the vector holds the whole stream in order.
    void Write(const uint8_t* bytes, size_t length) override { this->bytes.insert(this->bytes.end(), bytes, bytes + length); }
    std::vector<uint8_t> bytes;
};

// Encodes one line; the bytes are compared in a readable form where a text
// run shows as "T<n>:<text>", a space run as "S<k>" and a line break as "B".
std::string Describe(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        if (!out.empty())
            out += ' ';
        // A zero lead byte starts a two-byte item: a second byte of 0 is a line break, and any
        // other value is a run of that many spaces, so 00 02 reads as "S2".
        if (bytes[i] == 0) {
            out += bytes[i + 1] == 0 ? std::string("B") : "S" + std::to_string(bytes[i + 1]);
            i += 2;
            continue;
        }
        // Any other lead byte is the unit count n, followed by 2n bytes of UTF-16LE; "T3:two"
        // takes 7 bytes.
        const size_t n = bytes[i];
        out += "T" + std::to_string(n) + ":";
        for (size_t k = 0; k < n; ++k) {
            const char16_t unit = char16_t(bytes[i + 1 + 2 * k] | bytes[i + 2 + 2 * k] << 8);
            // The tab is shown as '>' and other units are cut to char, so only ASCII text stays
            // readable.
            out += unit == u'\t' ? '>' : char(unit);
        }
        i += 1 + 2 * n;
    }
    return out;
}

// Uses a fresh encoder for each line, so no state carries over between cases.
std::string EncodeLine(const std::u16string& line, bool paragraph)
{
    VectorSink sink;
    LumItemEncoder encoder(&sink);
    if (paragraph)
        encoder.ArmParagraphTab();
    encoder.BeginLine();
    for (char16_t c : line)
        encoder.Feed(c);
    encoder.EndLine();
    encoder.Drain();
    // Bytes must equal what reached the sink once Drain has run.
    EXPECT_EQ(encoder.Bytes(), sink.bytes.size());
    return Describe(sink.bytes);
}

struct EncodeCase {
    std::u16string line;
    bool paragraph;
    std::string expected;
};

TEST(LumItemEncoder, EncodesWordsSpacesAndBreaks)
{
    const std::vector<EncodeCase> cases = {
        {u"Hello world", true, "T6:>Hello S1 T5:world B"},
        {u"Hello world", false, "T5:Hello S1 T5:world B"},
        {u"", false, "B"},
        {u"  two\r\n", false, "S2 T3:two B"},
        // A tab reaches the next multiple of 8, counting every character
        // before it.
        {u"\tx", false, "S8 T1:x B"},
        {u"  \tx", false, "S8 T1:x B"},
        {u"abc\tx", false, "T3:abc S5 T1:x B"},
        // Control characters end a word and vanish.
        {u"a\x01" u"b\x07" u"c", false, "T1:a T1:b T1:c B"},
        // Spaces at the line end are kept.
        {u"end   ", false, "T3:end S3 B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeLine(c.line, c.paragraph), c.expected) << std::string(c.line.begin(), c.line.end());
}

TEST(LumItemEncoder, SplitsLongSpaceRunsAndWords)
{
    // Space runs stop at 255: 600 spaces become 255, 255 and 90, and exactly 256 spaces become 255
    // and 1.
    EXPECT_EQ(EncodeLine(u"a" + std::u16string(600, u' ') + u"b", false), "T1:a S255 S255 S90 T1:b B");
    EXPECT_EQ(EncodeLine(u"a" + std::u16string(255, u' ') + u"b", false), "T1:a S255 T1:b B");
    EXPECT_EQ(EncodeLine(u"a" + std::u16string(256, u' ') + u"b", false), "T1:a S255 S1 T1:b B");
    const std::u16string word(600, u'w');
    const std::string run250 = std::string(250, 'w');
    // Text runs stop at 250 units, so 600 letters split into 250, 250 and 100.
    EXPECT_EQ(EncodeLine(word, false), "T250:" + run250 + " T250:" + run250 + " T100:" + std::string(100, 'w') + " B");
    // The paragraph's TAB rides on the first run without shortening it.
    EXPECT_EQ(EncodeLine(word, true), "T251:>" + run250 + " T250:" + run250 + " T100:" + std::string(100, 'w') + " B");
}

TEST(LumItemEncoder, CountingMatchesWritingOnLinesLongerThanTheBuffer)
{
    std::u16string text = u"\t lead  words\tand " + std::u16string(700, u'x') + u" " + std::u16string(1000, u'\t');
    // A line of 300 000 units passes the encoder's buffer several times.
    for (int i = 0; i < 50000; ++i)
        text += u"word  ";
    VectorSink sink;
    LumItemEncoder writer(&sink);
    // With a null sink, this encoder only counts. The loop gives both encoders identical calls, so
    // the two counts and the sink's size must all agree.
    LumItemEncoder counter(nullptr);
    for (LumItemEncoder* e : {&writer, &counter}) {
        e->ArmParagraphTab();
        e->BeginLine();
        for (char16_t c : text)
            e->Feed(c);
        e->EndLine();
        e->Drain();
    }
    EXPECT_EQ(counter.Bytes(), sink.bytes.size());
    EXPECT_EQ(writer.Bytes(), sink.bytes.size());
    const std::string described = Describe(sink.bytes);
    // The text's own tab plus one space reach column 9, giving "S9". The armed paragraph tab then
    // attaches to "lead", making it a 5-unit run.
    EXPECT_EQ(described.substr(0, 20), "S9 T5:>lead S2 T5:wo");
    // The last "word  " keeps its two trailing spaces before the break.
    EXPECT_EQ(described.substr(described.size() - 12), "T4:word S2 B");
}

TEST(LumItemEncoder, TabWaitsForTheNextWord)
{
    VectorSink sink;
    LumItemEncoder encoder(&sink);
    encoder.ArmParagraphTab();
    encoder.BeginLine();
    // A line holding only a space does not use up the armed tab; it waits and attaches to x on the
    // next line.
    encoder.Feed(u' ');
    encoder.EndLine();
    encoder.BeginLine();
    encoder.Feed(u'x');
    encoder.EndLine();
    encoder.Drain();
    EXPECT_EQ(Describe(sink.bytes), "S1 B T2:>x B");
}

} // namespace
