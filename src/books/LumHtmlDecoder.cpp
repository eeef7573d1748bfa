#include "books/LumHtmlDecoder.h"

#include "books/LumHtmlEntities.h"
#include "books/LumPlainDecoder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr uint64_t kLookahead = 256;
// A reference name longer than any in the table can only be a number with
// many leading zeros; past this length it is kept as written.
constexpr size_t kMaxReferenceName = 64;
// No tag name the decoder looks for is longer than this.
constexpr size_t kMaxTagWord = 16;

// The tags that end a line, compared in capitals.
constexpr std::array<std::u16string_view, 38> kLineBreakingTags = {
    u"P", u"BR", u"HTML", u"HEAD", u"BODY", u"CENTER", u"/CENTER", u"BLINK", u"/BLINK", u"DL", u"/DL",
    u"UL", u"/UL", u"OL", u"/OL", u"TABLE", u"/TABLE", u"FORM", u"/FORM", u"DD", u"TH", u"TD", u"TR",
    u"LI", u"H1", u"/H1", u"H2", u"/H2", u"H3", u"/H3", u"H4", u"/H4", u"H5", u"/H5", u"H6", u"/H6",
    u"STYLE", u"/STYLE",
};

bool IsLineBreakingTag(std::u16string_view word)
{
    return std::find(kLineBreakingTags.begin(), kLineBreakingTags.end(), word) != kLineBreakingTags.end();
}

// The block elements of the XHTML that e-books are made of, beyond the list
// above: each stands on lines of its own. Calibre's MOBI files part their
// chapters with mbp:pagebreak.
constexpr std::array<std::u16string_view, 29> kBookBlockTags = {
    u"/P", u"DIV", u"/DIV", u"BLOCKQUOTE", u"/BLOCKQUOTE", u"SECTION", u"/SECTION", u"ARTICLE", u"/ARTICLE",
    u"ASIDE", u"/ASIDE", u"HEADER", u"/HEADER", u"FOOTER", u"/FOOTER", u"NAV", u"/NAV", u"FIGURE", u"/FIGURE",
    u"FIGCAPTION", u"/FIGCAPTION", u"HR", u"DT", u"/DT", u"/DD", u"/LI", u"ADDRESS", u"/ADDRESS",
    u"MBP:PAGEBREAK",
};

bool IsBookBlockTag(std::u16string_view name)
{
    return std::find(kBookBlockTags.begin(), kBookBlockTags.end(), name) != kBookBlockTags.end();
}

// +1 for the start tag of a marked heading level, -1 for its end tag.
int HeadingChange(std::u16string_view name)
{
    if (name == u"H1" || name == u"H2" || name == u"H3")
        return 1;
    if (name == u"/H1" || name == u"/H2" || name == u"/H3")
        return -1;
    return 0;
}

char16_t ToCapital(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

int DigitValue(char16_t c, int base)
{
    int value = 99;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

// The value of a numeric reference after '#': an optional sign, then
// decimal digits, or hexadecimal ones after "x", "X", "0x", "0X" or "$".
// Anything else, and any value outside a signed 32-bit integer, gives 0.
int64_t NumericReferenceValue(std::u16string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    const std::u16string_view rest = text.substr(i);
    if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
        base = 16;
        i += 2;
    } else if (!rest.empty() && (rest[0] == u'x' || rest[0] == u'X' || rest[0] == u'$')) {
        base = 16;
        ++i;
    }
    if (i == text.size())
        return 0;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return 0;
        value = value * base + digit;
        if (value > int64_t(UINT32_MAX))
            return 0;
    }
    if (base == 10 && value > INT32_MAX)
        return 0;
    return negative ? -value : value;
}

} // namespace

// Collects what one tag says while its text is read: the words, split at
// white space outside double quotes, and the effects that apply once the
// whole tag is known.
class LumHtmlDecoder::TagReader {
public:
    bool breaksLine = false;
    bool titleOpens = false;
    // +1 when the tag opens a style sheet, -1 when it closes one.
    int styleChange = 0;
    // The e-book rules: the same for headings and scripts; the tag's name
    // is its first word, and "<x/>" opens nothing.
    int headingChange = 0;
    int scriptChange = 0;
    size_t words = 0;
    bool selfClosing = false;

    // Feeds one character of the tag text; returns a finished word (in
    // capitals) or an empty view.
    std::u16string_view Feed(char16_t c)
    {
        if (c == u'"')
            inQuotes_ = !inQuotes_;
        if (c <= u' ' && !inQuotes_)
            return Finish();
        if (word_.size() < kMaxTagWord)
            word_.push_back(ToCapital(c));
        else
            tooLong_ = true;
        return {};
    }

    std::u16string_view Finish()
    {
        finished_.clear();
        if (!word_.empty() && !tooLong_)
            finished_.swap(word_);
        word_.clear();
        tooLong_ = false;
        // "<BR/>" is "<BR>" written as XML.
        if (finished_.size() > 1 && finished_.back() == u'/')
            finished_.pop_back();
        return finished_;
    }

private:
    std::u16string word_;
    std::u16string finished_;
    bool inQuotes_ = false;
    bool tooLong_ = false;
};

LumHtmlDecoder::LumHtmlDecoder(LumPlainDecoder& raw)
    : raw_(raw)
    , text_(kChunkSize)
{
}

void LumHtmlDecoder::Reset()
{
    text_.Clear();
    stored_ = 0;
    tail_.clear();
    window_.clear();
    windowStart_ = 0;
    frozen_ = false;
    inScript_ = false;
    inHeading_ = false;
    headingMarkPending_ = false;
    rawSize_ = raw_.Size();
    rawPosition_ = 0;
    inPre_ = false;
    spacePending_ = false;
    // An e-book's text starts as a fresh line does.
    breakEmitted_ = bookMarkup_;
    inStyle_ = false;
    titleStart_ = -1;
    title_.clear();
}

int64_t LumHtmlDecoder::Size() const
{
    return raw_.Size();
}

char16_t LumHtmlDecoder::NextChar(int64_t& position)
{
    return DecodeHtml(position);
}

char16_t LumHtmlDecoder::DecodeMore(int64_t& position)
{
    rawSize_ = raw_.Size();
    const auto wanted = uint64_t(std::max<int64_t>(position, 0));
    // A little more than asked for is decoded, so that the next calls are
    // served from the decoded text; the result is the same, as decoding
    // never looks back.
    DecodeUntil(wanted + 1 + kLookahead);
    if (DecodedLength() <= wanted) {
        // The text has ended. Markup after the last visible character
        // decodes to nothing, so the position must still reach the size
        // here, or a reader looping up to the size would never stop.
        position = std::max(position, Size());
        return 0;
    }
    const char16_t unit = UnitAt(wanted);
    position = int64_t(wanted) + 1;
    if (uint64_t(position) == DecodedLength() && !RawRemains())
        position = Size();
    return unit;
}

char16_t LumHtmlDecoder::UnitAt(uint64_t position)
{
    if (position >= stored_)
        return tail_[size_t(position - stored_)];
    if (position >= windowStart_ && position < windowStart_ + window_.size())
        return window_[size_t(position - windowStart_)];
    return FillWindow(position);
}

char16_t LumHtmlDecoder::FillWindow(uint64_t position)
{
    // The stored text never changes, so a copy of it stays valid.
    window_.resize(size_t(std::min<uint64_t>(kBatchUnits, stored_ - position)));
    text_.ReadAt(window_.data(), position * 2, window_.size() * 2);
    windowStart_ = position;
    return window_[0];
}

void LumHtmlDecoder::StoreTail()
{
    text_.Append(tail_.data(), tail_.size() * sizeof(char16_t));
    stored_ += tail_.size();
    tail_.clear();
}

void LumHtmlDecoder::UpdateFrozen()
{
    // Style sheets and scripts are not text; the title is shown in the
    // library, not as the first line of the book.
    frozen_ = inStyle_ || inScript_ || titleStart_ >= 0;
}

void LumHtmlDecoder::DecodeUntil(uint64_t length)
{
    // Each pass of the loop is one decoding step: it reads raw characters
    // until it has appended something. Steps run until the decoded text
    // reaches `length` or the raw text ends.
    while (RawRemains()) {
        const int64_t start = rawPosition_;
        const char16_t c = ReadRaw();
        if (c == LumPlainDecoder::kEndOfText && !RawRemains())
            return;
        if (c == u'<' && StartsMarkup()) {
            spacePending_ = false;
            if (!ParseTag(start))
                continue;
            // Every line of a heading is marked, not only its first.
            if (inHeading_)
                headingMarkPending_ = true;
            if (breakEmitted_)
                continue;
            breakEmitted_ = true;
            Append(kLineFeed);
        } else if (c == u'&') {
            spacePending_ = false;
            AppendPendingHeadingMark();
            const uint64_t before = DecodedLength();
            ParseEntity();
            // A line that starts with a reference has begun.
            if (bookMarkup_ && DecodedLength() > before)
                breakEmitted_ = false;
            continue;
        } else if (!AppendText(c)) {
            continue;
        }
        if (DecodedLength() >= length)
            return;
    }
}

bool LumHtmlDecoder::StartsMarkup()
{
    // Browsers read "a < b" and "x <= 3" as text: only a letter, or the
    // '/', '!' and '?' of closing tags, declarations and processing
    // instructions, make the '<' markup. Reading the rest as a tag would
    // swallow the text up to the next '>'.
    const int64_t at = rawPosition_;
    if (!RawRemains())
        return false;
    const char16_t next = ReadRaw();
    rawPosition_ = at;
    return (next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z') || next == u'/' || next == u'!'
        || next == u'?';
}

bool LumHtmlDecoder::AppendText(char16_t c)
{
    // The title's characters are the library's, not the book's: they leave
    // no trace in the text, not even in its spacing.
    if (titleStart_ >= 0)
        return false;
    // E-book documents are indented for their makers' eyes: no line starts
    // with white space, and text that is not shown (a style sheet, a script)
    // leaves no trace on the line either.
    if (bookMarkup_ && (frozen_ || (breakEmitted_ && c <= u' ' && !inPre_)))
        return false;
    if (c > u' ') {
        AppendPendingHeadingMark();
        Append(c);
        spacePending_ = false;
        breakEmitted_ = false;
    } else if (inPre_) {
        Append(c);
        breakEmitted_ = false;
    } else if (!spacePending_) {
        spacePending_ = true;
        Append(c == u' ' || c == u'\t' ? c : u' ');
    } else {
        return false;
    }
    return true;
}

void LumHtmlDecoder::AppendReference(std::u16string_view text)
{
    // What a reference gives is text like any other: a character written as
    // "&#1052;" ends a line break's run exactly as a literal one does, so
    // the next line-breaking tag is not taken for a second one in a row.
    for (const char16_t unit : text)
        AppendText(unit);
}

bool LumHtmlDecoder::ParseTag(int64_t tagStart)
{
    TagReader tag;
    std::u16string head;
    bool comment = false;
    char16_t last = 0;
    char16_t beforeLast = 0;
    while (RawRemains()) {
        const char16_t c = ReadRaw();
        if (c == LumPlainDecoder::kEndOfText && !RawRemains())
            break;
        // A comment goes on over further '>' until its text ends in "--".
        if (c == u'>' && (!comment || (last == u'-' && beforeLast == u'-')))
            break;
        if (head.size() < 3) {
            head.push_back(c);
            comment = head == u"!--";
        }
        beforeLast = last;
        last = c;
        if (!comment)
            ApplyTagWord(tag.Feed(c), tagStart, tag);
    }
    if (comment)
        return false;
    tag.selfClosing = last == u'/';
    ApplyTagWord(tag.Finish(), tagStart, tag);
    if (bookMarkup_)
        ApplyBookTag(tag);
    if (tag.titleOpens)
        titleStart_ = rawPosition_;
    if (tag.breaksLine) {
        if (tag.styleChange != 0)
            inStyle_ = tag.styleChange > 0;
        // A line-breaking tag inside the title means the title was never
        // closed; it is given up so the text after it is not lost.
        titleStart_ = -1;
    }
    UpdateFrozen();
    return tag.breaksLine;
}

void LumHtmlDecoder::ApplyTagWord(std::u16string_view word, int64_t tagStart, TagReader& tag)
{
    if (word.empty())
        return;
    if (bookMarkup_ && ++tag.words == 1)
        ApplyBookTagName(word, tag);
    if (word == u"PRE") {
        if (!inPre_) {
            inPre_ = true;
            Append(kPreformattedStart);
        }
    } else if (word == u"/PRE") {
        if (inPre_) {
            inPre_ = false;
            Append(kPreformattedEnd);
        }
    } else if (word == u"TITLE") {
        if (titleStart_ < 0)
            tag.titleOpens = true;
    } else if (word == u"/TITLE") {
        if (titleStart_ >= 0)
            CaptureTitle(tagStart);
        else if (tag.titleOpens)
            title_.clear();
        titleStart_ = -1;
        tag.titleOpens = false;
    }
    if (IsLineBreakingTag(word)) {
        tag.breaksLine = true;
        if (word == u"STYLE")
            tag.styleChange = 1;
        else if (word == u"/STYLE")
            tag.styleChange = -1;
    }
}

void LumHtmlDecoder::ApplyBookTagName(std::u16string_view name, TagReader& tag)
{
    if (IsBookBlockTag(name))
        tag.breaksLine = true;
    tag.headingChange = HeadingChange(name);
    if (name == u"SCRIPT")
        tag.scriptChange = 1;
    else if (name == u"/SCRIPT")
        tag.scriptChange = -1;
}

void LumHtmlDecoder::ApplyBookTag(const TagReader& tag)
{
    // "<script src=.../>" holds no script text, and "<h1/>" no heading.
    if (tag.selfClosing)
        return;
    if (tag.scriptChange != 0) {
        inScript_ = tag.scriptChange > 0;
        UpdateFrozen();
    }
    if (tag.headingChange != 0) {
        inHeading_ = tag.headingChange > 0;
        headingMarkPending_ = inHeading_;
    }
}

void LumHtmlDecoder::AppendPendingHeadingMark()
{
    // The mark goes right before the line's first visible character, so a
    // heading that never shows a character leaves no mark behind. Text
    // that is dropped (a style sheet) does not take the mark with it.
    if (!headingMarkPending_ || frozen_)
        return;
    headingMarkPending_ = false;
    Append(kHeadingMark);
}

void LumHtmlDecoder::CaptureTitle(int64_t end)
{
    title_.clear();
    int64_t position = titleStart_;
    while (position < end && title_.size() < kMaxTitleLength) {
        const int64_t before = position;
        const char16_t c = raw_.DecodePlain(position);
        if (position == before)
            break;
        title_.push_back(c);
    }
}

void LumHtmlDecoder::ParseEntity()
{
    std::u16string name;
    bool terminated = false;
    while (RawRemains()) {
        const char16_t c = ReadRaw();
        if (c == LumPlainDecoder::kEndOfText && !RawRemains())
            break;
        if (c == u';') {
            terminated = true;
            break;
        }
        if (c == u' ') {
            AppendReference(u"&");
            AppendReference(name);
            AppendReference(u" ");
            return;
        }
        name.push_back(c);
        if (name.size() > kMaxReferenceName) {
            // Too long to be a reference: it is text as written, read on
            // up to the ';' or space that would have ended it.
            AppendReference(u"&");
            AppendReference(name);
            while (RawRemains()) {
                const char16_t next = ReadRaw();
                if (next == LumPlainDecoder::kEndOfText && !RawRemains())
                    break;
                AppendReference(std::u16string_view(&next, 1));
                if (next == u';' || next == u' ')
                    break;
            }
            return;
        }
    }
    if (!terminated) {
        // The input ended inside the reference: keep what was written
        // rather than invent a ';'.
        AppendReference(u"&");
        AppendReference(name);
        return;
    }
    if (name.empty())
        return;
    if (name[0] == u'#') {
        AppendNumericReference(std::u16string_view(name).substr(1));
        return;
    }
    char16_t character = 0;
    if (LookupHtmlEntity(name, character)) {
        AppendReference(std::u16string_view(&character, 1));
        return;
    }
    if (bookMarkup_ && AppendXmlReference(name))
        return;
    AppendReference(u"&");
    AppendReference(name);
    AppendReference(u";");
}

bool LumHtmlDecoder::AppendXmlReference(std::u16string_view name)
{
    // XHTML is XML, which has one reference HTML 4.01 lacks.
    if (name != u"apos")
        return false;
    AppendReference(u"'");
    return true;
}

void LumHtmlDecoder::AppendNumericReference(std::u16string_view digits)
{
    constexpr int64_t kSoftHyphen = 173;
    constexpr int64_t kFirstSupplementary = 0x10000;
    constexpr int64_t kLastCodePoint = 0x10FFFF;
    const int64_t value = NumericReferenceValue(digits);
    if (value > 31 && value < kFirstSupplementary && value != kSoftHyphen) {
        const auto unit = char16_t(value);
        AppendReference(std::u16string_view(&unit, 1));
    } else if (bookMarkup_ && value >= kFirstSupplementary && value <= kLastCodePoint) {
        // A character past U+FFFF is written as its surrogate pair.
        const int64_t offset = value - kFirstSupplementary;
        const char16_t pair[2] = {char16_t(0xD800 + (offset >> 10)), char16_t(0xDC00 + (offset & 0x3FF))};
        AppendReference(std::u16string_view(pair, 2));
    }
}
