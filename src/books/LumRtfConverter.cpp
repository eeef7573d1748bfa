/*
 * Converts an RTF document into plain UTF-16 text. Convert walks the bytes once: each brace saves
 * or restores the group state (destination, font, hidden flag, Unicode skip count), and each
 * control word is looked up in a keyword table. Text bytes are queued and decoded in the current
 * font's code page only when something else is emitted or the group changes, so the bytes of one
 * multi-byte character given as separate \' escapes are decoded together. Body text and footnote
 * text are gathered apart, and the footnotes are appended after the body. ConvertFile reads a
 * whole file, requires it to begin with {\rtf, and writes the result as little-endian UTF-16 with
 * a byte order mark and CR LF line ends.
 */
#include "books/LumRtfConverter.h"

#include "platform/CodePageDecoder.h"
#include "platform/PlatformFile.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace {

// Groups nest no deeper than this in real documents; deeper groups are
// still counted so the text after them comes out right.
constexpr size_t kMaxDepth = 4096;
// RTF limits control word names to 32 letters.
constexpr size_t kMaxNameLength = 32;
// Fallback text after a Unicode escape is at most a few characters.
constexpr int kMaxUnicodeSkip = 64;
// Text in a font with the symbol character set keeps its byte values at
// U+F0xx, where the import's symbol-font remapping finds them.
constexpr int kSymbolCodePage = -3;
// A symbol-font byte b becomes U+F000 + b, so byte 0x41 gives U+F041.
constexpr char16_t kSymbolBase = 0xF000;
// Two character set values have their own handling in CharsetCodePage: one selects the symbol
// pseudo code page and the other the document's code page.
constexpr int kSymbolCharset = 2;
constexpr int kDefaultCharset = 1;

// The Windows code page of an RTF font character set.
int CharsetCodePage(int charset, int documentCodePage)
{
    // Any character set not listed falls back to the document code page.
    switch (charset) {
    case 0: return 1252;
    case kDefaultCharset: return documentCodePage;
    case kSymbolCharset: return kSymbolCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return documentCodePage;
    }
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for a non-hex character, which ends the digit loop of a \' escape.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The kind of effect a known control word has. In the keyword table the fixed value is the emitted
// UTF-16 unit for Character, and the code page for DocumentCodePage, where 0 means the word's
// parameter is used instead.
enum class RtfAction {
    SkipDestination, FontTable, Footnote, Character, Paragraph, Tab, SoftBreak, Font, FontCharset,
    FontCodePage, DocumentCodePage, DefaultFont, UnicodeSkip, Unicode, Binary, Plain, Hidden,
};

namespace {

using Action = RtfAction;

struct Keyword {
    Action action;
    int value;
};

using KeywordTable = std::unordered_map<std::string_view, Keyword>;

// Built once, on first use. Control words missing from this table have no effect at all; they do
// not even flush the queued bytes.
const KeywordTable& Keywords()
{
    using K = Keyword;
    // Both par and line give a line break, and tab, cell and nestcell give a tab. row, nestrow,
    // page and sect give a soft break, which never doubles an existing line end.
    static const KeywordTable table = {
        // Destinations whose content is not text.
        {"fonttbl", K{Action::FontTable, 0}},
        {"colortbl", K{Action::SkipDestination, 0}},
        {"stylesheet", K{Action::SkipDestination, 0}},
        {"info", K{Action::SkipDestination, 0}},
        {"pict", K{Action::SkipDestination, 0}},
        {"nonshppict", K{Action::SkipDestination, 0}},
        {"object", K{Action::SkipDestination, 0}},
        {"objdata", K{Action::SkipDestination, 0}},
        {"header", K{Action::SkipDestination, 0}},
        {"headerl", K{Action::SkipDestination, 0}},
        {"headerr", K{Action::SkipDestination, 0}},
        {"headerf", K{Action::SkipDestination, 0}},
        {"footer", K{Action::SkipDestination, 0}},
        {"footerl", K{Action::SkipDestination, 0}},
        {"footerr", K{Action::SkipDestination, 0}},
        {"footerf", K{Action::SkipDestination, 0}},
        {"fldinst", K{Action::SkipDestination, 0}},
        {"xe", K{Action::SkipDestination, 0}},
        {"tc", K{Action::SkipDestination, 0}},
        {"listtable", K{Action::SkipDestination, 0}},
        {"listoverridetable", K{Action::SkipDestination, 0}},
        {"revtbl", K{Action::SkipDestination, 0}},
        {"filetbl", K{Action::SkipDestination, 0}},
        {"template", K{Action::SkipDestination, 0}},
        {"bkmkstart", K{Action::SkipDestination, 0}},
        {"bkmkend", K{Action::SkipDestination, 0}},
        {"annotation", K{Action::SkipDestination, 0}},
        {"atnid", K{Action::SkipDestination, 0}},
        {"ftnsep", K{Action::SkipDestination, 0}},
        {"ftnsepc", K{Action::SkipDestination, 0}},
        {"aftnsep", K{Action::SkipDestination, 0}},
        {"aftnsepc", K{Action::SkipDestination, 0}},
        {"pn", K{Action::SkipDestination, 0}},
        {"footnote", K{Action::Footnote, 0}},
        // Characters.
        {"emdash", K{Action::Character, 0x2014}},
        {"endash", K{Action::Character, 0x2013}},
        {"emspace", K{Action::Character, 0x2003}},
        {"enspace", K{Action::Character, 0x2002}},
        {"qmspace", K{Action::Character, 0x2005}},
        {"bullet", K{Action::Character, 0x2022}},
        {"lquote", K{Action::Character, 0x2018}},
        {"rquote", K{Action::Character, 0x2019}},
        {"ldblquote", K{Action::Character, 0x201C}},
        {"rdblquote", K{Action::Character, 0x201D}},
        {"zwj", K{Action::Character, 0x200D}},
        {"zwnj", K{Action::Character, 0x200C}},
        {"ltrmark", K{Action::Character, 0x200E}},
        {"rtlmark", K{Action::Character, 0x200F}},
        {"par", K{Action::Paragraph, 0}},
        {"line", K{Action::Paragraph, 0}},
        {"tab", K{Action::Tab, 0}},
        {"cell", K{Action::Tab, 0}},
        {"nestcell", K{Action::Tab, 0}},
        {"row", K{Action::SoftBreak, 0}},
        {"nestrow", K{Action::SoftBreak, 0}},
        {"page", K{Action::SoftBreak, 0}},
        {"sect", K{Action::SoftBreak, 0}},
        // Fonts and code pages.
        {"f", K{Action::Font, 0}},
        {"fcharset", K{Action::FontCharset, 0}},
        {"cpg", K{Action::FontCodePage, 0}},
        {"ansicpg", K{Action::DocumentCodePage, 0}},
        {"ansi", K{Action::DocumentCodePage, 1252}},
        {"mac", K{Action::DocumentCodePage, 10000}},
        {"pc", K{Action::DocumentCodePage, 437}},
        {"pca", K{Action::DocumentCodePage, 850}},
        {"deff", K{Action::DefaultFont, 0}},
        {"plain", K{Action::Plain, 0}},
        // Unicode, binary data and hidden text.
        {"uc", K{Action::UnicodeSkip, 0}},
        {"u", K{Action::Unicode, 0}},
        {"bin", K{Action::Binary, 0}},
        {"v", K{Action::Hidden, 0}},
    };
    return table;
}

} // namespace

LumRtfConverter::LumRtfConverter() = default;
LumRtfConverter::~LumRtfConverter() = default;

// Spaces, tabs and line ends may come before {\rtf. substr stops at the end of the input, so a
// short input such as "{\rt" simply compares unequal.
bool LumRtfConverter::LooksLikeRtf(std::string_view bytes)
{
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes.substr(first, 5) == "{\\rtf";
}

// Returns all per-document state to its starting values, with 1252 as the document code page until
// a code page word changes it. decoders_ is not cleared, so the decoders are reused by later
// conversions.
void LumRtfConverter::Reset()
{
    pos_ = 0;
    groups_.clear();
    state_ = GroupState();
    overflowDepth_ = 0;
    pendingSkip_ = 0;
    documentCodePage_ = 1252;
    defaultFont_ = -1;
    definingFont_ = -1;
    fonts_.clear();
    pendingBytes_.clear();
    pendingCodePage_ = 0;
    body_.clear();
    footnotes_.clear();
}

std::u16string LumRtfConverter::Convert(std::string_view rtf)
{
    Reset();
    input_ = rtf;
    // Each pass consumes at least one byte: the braces and plain bytes are consumed here, and
    // ParseControl always moves past the backslash.
    while (pos_ < input_.size()) {
        const char c = input_[pos_];
        if (c == '{') {
            ++pos_;
            OpenGroup();
        } else if (c == '}') {
            ++pos_;
            CloseGroup();
        } else if (c == '\\') {
            ParseControl();
        } else {
            ++pos_;
            // Line ends in the file only wrap the RTF source.
            if (c == '\r' || c == '\n')
                continue;
            if (SkippingFallback())
                continue;
            if (Visible())
                EmitByte(static_cast<uint8_t>(c));
        }
    }
    // Decodes any bytes still queued at the end, for example when no closing brace follows them.
    FlushBytes();
    std::u16string text = std::move(body_);
    // A non-empty body always ends in a line end, and the footnotes follow it. A body "A" with a
    // footnote "n" gives "A\nn\n".
    if (!text.empty() && text.back() != u'\n')
        text.push_back(u'\n');
    if (!footnotes_.empty()) {
        text += footnotes_;
        if (text.back() != u'\n')
            text.push_back(u'\n');
    }
    // Leaves the buffers empty and input_ unset, so the converter keeps no view of the caller's
    // string after returning.
    body_.clear();
    footnotes_.clear();
    input_ = {};
    return text;
}

bool LumRtfConverter::SkippingFallback()
{
    if (pendingSkip_ <= 0)
        return false;
    --pendingSkip_;
    return true;
}

// Text is output only in the body or a footnote, and only while \v hidden text is off. Font tables
// and skipped destinations are never visible.
bool LumRtfConverter::Visible() const
{
    return (state_.destination == Destination::Text || state_.destination == Destination::Footnote)
        && !state_.hidden;
}

// Flushes first, so that queued bytes decode in the state they were written in. Beyond 4096 saved
// states a group only raises overflowDepth_; state changes made inside it stay in effect until a
// saved group closes.
void LumRtfConverter::OpenGroup()
{
    FlushBytes();
    pendingSkip_ = 0;
    if (groups_.size() >= kMaxDepth) {
        ++overflowDepth_;
        return;
    }
    groups_.push_back(state_);
}

// A closing brace with no saved state is ignored. Leaving a footnote group for a non-footnote
// group ends the footnote text with a line end, so each footnote sits on its own line.
void LumRtfConverter::CloseGroup()
{
    FlushBytes();
    pendingSkip_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (groups_.empty())
        return;
    if (state_.destination == Destination::Footnote && groups_.back().destination != Destination::Footnote
        && !footnotes_.empty() && footnotes_.back() != u'\n')
        footnotes_.push_back(u'\n');
    // Closing any group inside the font table, such as one font's entry, ends the definition of
    // that font.
    if (state_.destination == Destination::FontTable)
        definingFont_ = -1;
    state_ = groups_.back();
    groups_.pop_back();
}

// Handles three forms: a \'hh hex byte, a control symbol (any non-letter) and a control word.
void LumRtfConverter::ParseControl()
{
    ++pos_;
    if (pos_ >= input_.size())
        return;
    const char next = input_[pos_];
    if (!IsLetter(next)) {
        ++pos_;
        if (next == '\'') {
            int value = 0;
            int digits = 0;
            // Reads at most two hex digits, so \'4a1 gives byte 0x4A and leaves '1' as text.
            while (digits < 2 && pos_ < input_.size() && HexValue(input_[pos_]) >= 0)
                value = value * 16 + HexValue(input_[pos_++]), ++digits;
            // SkippingFallback runs first, so even an escape without hex digits counts as one
            // fallback character. Such an escape emits nothing.
            if (SkippingFallback() || digits == 0)
                return;
            if (Visible())
                EmitByte(uint8_t(value));
            return;
        }
        // A backslash before a line end is a paragraph break.
        if (next == '\r' || next == '\n') {
            if (!SkippingFallback() && Visible())
                EmitBreak();
            return;
        }
        if (!SkippingFallback())
            ApplyControlSymbol(next);
        return;
    }
    std::string name;
    bool hasParameter = false;
    int32_t parameter = 0;
    ReadControlWord(name, hasParameter, parameter);
    if (name == "bin") {
        // Binary data is skipped whatever else happens, or its bytes would
        // be read as RTF.
        SkipBinary(hasParameter ? parameter : 0);
        SkippingFallback();
        return;
    }
    if (SkippingFallback())
        return;
    ApplyControlWord(name, hasParameter, parameter);
}

void LumRtfConverter::ReadControlWord(std::string& name, bool& hasParameter, int32_t& parameter)
{
    while (pos_ < input_.size() && IsLetter(input_[pos_])) {
        if (name.size() < kMaxNameLength)
            name.push_back(input_[pos_]);
        ++pos_;
    }
    bool negative = false;
    if (pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    int64_t value = 0;
    while (pos_ < input_.size() && IsDigit(input_[pos_])) {
        hasParameter = true;
        value = std::min<int64_t>(value * 10 + (input_[pos_] - '0'), INT32_MAX);
        ++pos_;
    }
    parameter = int32_t(negative ? -value : value);
    if (pos_ < input_.size() && input_[pos_] == ' ')
        ++pos_;
}

// Skips count raw bytes, clamped to what remains of the input. A bare \bin passes 0 and skips
// nothing.
void LumRtfConverter::SkipBinary(int32_t count)
{
    if (count <= 0)
        return;
    pos_ += std::min<size_t>(size_t(count), input_.size() - pos_);
}

// \* turns the current group into a skipped destination. Escaped braces and backslashes are
// literal; \~, \- and \_ give a no-break space, a soft hyphen and a non-breaking hyphen. Any other
// symbol is dropped.
void LumRtfConverter::ApplyControlSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        // An ignorable destination: nothing of it is text.
        FlushBytes();
        state_.destination = Destination::Skip;
        return;
    case '{':
    case '}':
    case '\\':
        if (Visible())
            EmitUnit(char16_t(symbol));
        return;
    case '~':
        if (Visible())
            EmitUnit(0x00A0);
        return;
    case '-':
        if (Visible())
            EmitUnit(0x00AD);
        return;
    case '_':
        if (Visible())
            EmitUnit(0x2011);
        return;
    default:
        return;
    }
}

void LumRtfConverter::ApplyControlWord(std::string_view name, bool hasParameter, int32_t parameter)
{
    const KeywordTable& table = Keywords();
    const auto it = table.find(name);
    if (it != table.end())
        ApplyKeyword(it->second.action, it->second.value, hasParameter, parameter);
}

// Flushes before any state change, so queued bytes decode in the font they were written in.
// inFontTable is read before the switch changes the destination.
void LumRtfConverter::ApplyKeyword(RtfAction action, int value, bool hasParameter, int32_t parameter)
{
    FlushBytes();
    const bool inFontTable = state_.destination == Destination::FontTable;
    switch (action) {
    case Action::SkipDestination:
        state_.destination = Destination::Skip;
        break;
    case Action::FontTable:
        // A font table inside a skipped destination stays skipped.
        if (state_.destination != Destination::Skip)
            state_.destination = Destination::FontTable;
        break;
    case Action::Footnote:
        // A footnote inside skipped text or inside another footnote leaves the destination
        // unchanged.
        if (state_.destination == Destination::Text)
            state_.destination = Destination::Footnote;
        break;
    case Action::Character:
        if (Visible())
            EmitUnit(char16_t(value));
        break;
    case Action::Paragraph:
        if (Visible())
            EmitBreak();
        break;
    case Action::Tab:
        if (Visible())
            EmitUnit(u'\t');
        break;
    case Action::SoftBreak:
        if (Visible())
            EmitSoftBreak();
        break;
    case Action::Font:
        // Inside the font table, \fN names the font being defined; elsewhere it selects the font
        // for the text.
        if (inFontTable)
            definingFont_ = parameter;
        else
            state_.font = parameter;
        break;
    case Action::FontCharset:
        // Once 4096 fonts are recorded, no further \fcharset or \cpg is stored, for new or for
        // existing fonts.
        if (inFontTable && definingFont_ >= 0 && fonts_.size() < kMaxDepth)
            fonts_[definingFont_].charset = parameter;
        break;
    case Action::FontCodePage:
        if (inFontTable && definingFont_ >= 0 && fonts_.size() < kMaxDepth)
            fonts_[definingFont_].codePage = parameter;
        break;
    case Action::DocumentCodePage:
        // \ansicpgN takes its parameter, while \ansi, \mac, \pc and \pca take the fixed code page
        // from the table.
        documentCodePage_ = value != 0 ? value : parameter;
        break;
    case Action::DefaultFont:
        defaultFont_ = parameter;
        break;
    case Action::Plain:
        state_.font = -1;
        state_.hidden = false;
        break;
    case Action::UnicodeSkip:
        state_.unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
        break;
    case Action::Unicode: {
        // Values are signed 16-bit; writers put characters above U+7FFF
        // as negative numbers.
        const int32_t unit = parameter < 0 ? parameter + 65536 : parameter;
        if (Visible())
            EmitUnit(unit >= 0 && unit <= 0xFFFF ? char16_t(unit) : CodePageDecoder::kReplacement);
        // The count is set even when the text is not visible, so the fallback is dropped there as
        // well.
        pendingSkip_ = state_.unicodeSkip;
        break;
    }
    case Action::Binary:
        break;
    case Action::Hidden:
        // \v or \v1 turns hidden text on, and \v0 turns it off.
        state_.hidden = !hasParameter || parameter != 0;
        break;
    }
}

// A negative font, as set by \plain, uses the \deff font. A positive \cpg takes precedence over
// the character set, and a font not in the table decodes in the document code page.
int LumRtfConverter::CodePageOfFont(int font) const
{
    const auto it = fonts_.find(font < 0 ? defaultFont_ : font);
    if (it == fonts_.end())
        return documentCodePage_;
    if (it->second.codePage > 0)
        return it->second.codePage;
    return CharsetCodePage(it->second.charset, documentCodePage_);
}

CodePageDecoder& LumRtfConverter::DecoderFor(int codePage)
{
    auto& decoder = decoders_[codePage];
    if (decoder == nullptr)
        decoder = std::make_unique<CodePageDecoder>(codePage);
    return *decoder;
}

// In a symbol font every byte is emitted directly as U+F000 plus the byte. A byte below 0x80 goes
// straight out only when nothing is queued. Otherwise the byte is queued, because a trail byte can
// fall in the ASCII range and must reach the decoder with its lead byte. A change of code page
// flushes the queue first.
void LumRtfConverter::EmitByte(uint8_t byte)
{
    const int codePage = CodePageOfFont(state_.font);
    if (codePage == kSymbolCodePage) {
        EmitUnit(char16_t(kSymbolBase + byte));
        return;
    }
    if (byte < 0x80 && pendingBytes_.empty()) {
        EmitUnit(byte);
        return;
    }
    if (!pendingBytes_.empty() && pendingCodePage_ != codePage)
        FlushBytes();
    pendingCodePage_ = codePage;
    pendingBytes_.push_back(char(byte));
}

// Decodes the queue in the code page it was gathered in, into the text of the current destination.
// A decode that consumes nothing still advances by one byte, so the loop cannot stall, and
// kNoCharacter results are dropped.
void LumRtfConverter::FlushBytes()
{
    if (pendingBytes_.empty())
        return;
    CodePageDecoder& decoder = DecoderFor(pendingCodePage_);
    std::u16string& target = state_.destination == Destination::Footnote ? footnotes_ : body_;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pendingBytes_.data());
    size_t offset = 0;
    while (offset < pendingBytes_.size()) {
        char32_t c = CodePageDecoder::kNoCharacter;
        const size_t used = decoder.Decode(bytes + offset, pendingBytes_.size() - offset, c);
        offset += std::max<size_t>(used, 1);
        if (c == CodePageDecoder::kNoCharacter)
            continue;
        // A character above U+FFFF becomes a surrogate pair: U+1F600 gives D83D DE00.
        if (c > 0xFFFF) {
            target.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            target.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            target.push_back(char16_t(c));
        }
    }
    pendingBytes_.clear();
}

// Flushes first, so the unit lands after the bytes that preceded it.
void LumRtfConverter::EmitUnit(char16_t unit)
{
    FlushBytes();
    (state_.destination == Destination::Footnote ? footnotes_ : body_).push_back(unit);
}

void LumRtfConverter::EmitBreak()
{
    EmitUnit(u'\n');
}

// Adds a line end only when the text is non-empty and does not already end in one. So \row
// followed by \page gives a single break.
void LumRtfConverter::EmitSoftBreak()
{
    FlushBytes();
    std::u16string& target = state_.destination == Destination::Footnote ? footnotes_ : body_;
    if (!target.empty() && target.back() != u'\n')
        target.push_back(u'\n');
}

LumStatus LumRtfConverter::ConvertFile(const std::u16string& rtfPath, const std::u16string& textPath)
{
    const FileHandle in = PlatformOpenFile(rtfPath, false);
    if (in == kInvalidFileHandle)
        return Fail(FailureKind::Io, "the document cannot be opened");
    const int64_t size = PlatformFileSize(in);
    std::string rtf;
    // A negative size counts as unreadable. The TooLarge check below runs separately, so an
    // oversized file reports TooLarge rather than a read failure.
    bool read = size >= 0 && size <= kMaxInputSize;
    if (read) {
        rtf.resize(size_t(size));
        // An empty file skips the read call and then fails the {\rtf check.
        read = size == 0 || PlatformReadAt(in, rtf.data(), rtf.size(), 0);
    }
    PlatformCloseFile(in);
    if (size > kMaxInputSize)
        return Fail(FailureKind::TooLarge, "the document is larger than 1 GiB");
    if (!read)
        return Fail(FailureKind::Io, "the document cannot be read");
    if (!LooksLikeRtf(rtf))
        return Fail(FailureKind::Damaged, "not rich text: the document does not begin with {\\rtf");

    LumRtfConverter converter;
    const std::u16string text = converter.Convert(rtf);
    // The output starts with the FF FE byte order mark. The reserve adds an eighth of the length
    // as room for the carriage returns.
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + text.size() * 2 + text.size() / 8);
    auto put = [&bytes](char16_t unit) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    };
    // Each line feed is written as CR LF, so "A\n" becomes FF FE 41 00 0D 00 0A 00.
    for (char16_t unit : text) {
        if (unit == u'\n')
            put(u'\r');
        put(unit);
    }
    const FileHandle out = PlatformCreateFile(textPath);
    if (out == kInvalidFileHandle)
        return Fail(FailureKind::Io, "the text file cannot be created");
    const bool written = PlatformWriteAt(out, bytes.data(), bytes.size(), 0);
    PlatformCloseFile(out);
    if (!written)
        return Fail(FailureKind::Io, "the text file cannot be written");
    return LumStatus::Success();
}
