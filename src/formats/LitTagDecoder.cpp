/*
 * Decodes one tag stream per Decode call by recursive descent. Decode points the reader state at
 * the input and the output string, then Content reads one element level and calls OpenElement,
 * which writes the tag and recurses into Content for nested content. Next is the only way input is
 * read; it also stops the output from growing past the limit. Any step that meets damage calls
 * Damage, returns Failed, and every caller passes that status up unchanged. The end of the input
 * yields End, which also unwinds every level. out_ points at the output only while Decode runs.
 */
#include "formats/LitTagDecoder.h"

#include "formats/LitNameTables.h"

#include <algorithm>
#include <cstring>

namespace {

// Flag bits of a tag; Content rejects flags above kMaxFlags, so only the four low bits may be set.
constexpr uint32_t kOpening = 1;
constexpr uint32_t kClosing = 2;
constexpr uint32_t kBlock = 4;
constexpr uint32_t kMaxFlags = 15;
// As a tag or attribute number, this means a counted name follows instead of a table lookup.
constexpr uint32_t kCustomName = 0x8000;
// As a value's length, this marks a plain number stored as one code point.
constexpr uint32_t kNumberValue = 0xFFFF;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// A link whose first character is below this value starts with a writer's marker.
constexpr char32_t kLinkMarkerLimit = 32;

void AppendDecimal(std::string& out, int64_t value)
{
    out += std::to_string(value);
}

void AppendReference(std::string& out, uint32_t cp)
{
    out += "&#";
    AppendDecimal(out, cp);
    out += ';';
}

// Joins each high and low surrogate pair into one code point, e.g. D83D DE00 gives 0x1F600; a lone
// surrogate passes through as its own value.
std::u32string ToCodePoints(const std::u16string& text)
{
    std::u32string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            result += char32_t(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            result += char32_t(c);
        }
    }
    return result;
}

}  // namespace

// Targets are converted once here, so ReadLink can compare them directly with the decoded link.
LitTagDecoder::LitTagDecoder(Mode mode, std::vector<LitLinkTarget> targets) : mode_(mode)
{
    targets_.reserve(targets.size());
    for (const LitLinkTarget& t : targets)
        targets_.emplace_back(ToCodePoints(t.id), ToCodePoints(t.fileName));
}

LumStatus LitTagDecoder::Decode(std::span<const uint8_t> input, std::string& output)
{
    data_ = input.data();
    length_ = input.size();
    position_ = 0;
    failed_ = false;
    failure_ = LumFailure();
    out_ = &output;
    // The limit is counted from the size the output already has, so appending to a filled string
    // costs nothing. For example, empty output and 1000 input bytes allow 1048576 + 64000 =
    // 1112576 bytes.
    outputLimit_ = output.size() + kOutputSlack + kMaxExpansion * input.size();
    bool textStarted = false;
    // The outermost level's text flag is not used.
    const Status status = Content(0, textStarted);
    out_ = nullptr;
    // End counts as success, so a stream that stops inside a tag keeps the markup written so far.
    if (status == Status::Failed)
        return failure_;
    return LumStatus::Success();
}

LitTagDecoder::Status LitTagDecoder::Damage(FailureKind kind, const char* what)
{
    // Only the first damage is recorded, so the message names the byte where decoding first broke.
    if (!failed_)
        failure_ = Fail(kind, std::string(what) + " at byte " + std::to_string(position_) + " of the tag stream");
    failed_ = true;
    return Status::Failed;
}

// Strict UTF-8: continuation bytes must follow their lead byte, no overlong
// forms, nothing above U+10FFFF. Surrogate code points are let through
// because the format stores plain numbers (attribute values) as code points.
bool LitTagDecoder::Next(uint32_t& cp)
{
    if (position_ >= length_)
        return false;
    // The limit is checked before each read, so a runaway expansion is stopped at the next read
    // once it has passed the limit.
    if (out_->size() > outputLimit_) {
        Damage(FailureKind::TooLarge, "the markup grows far beyond its encoding");
        return false;
    }
    const uint8_t lead = data_[position_];
    int extra = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        cp = lead & 0x1F;
        extra = 1;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        cp = lead & 0x0F;
        extra = 2;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        cp = lead & 0x07;
        extra = 3;
        minimum = 0x10000;
    } else {
        Damage(FailureKind::Damaged, "an invalid UTF-8 lead byte");
        return false;
    }
    // After the lead byte, `extra` more bytes must remain.
    if (length_ - position_ <= size_t(extra)) {
        Damage(FailureKind::Damaged, "a UTF-8 sequence cut off by the end");
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const uint8_t b = data_[position_ + size_t(i)];
        if ((b & 0xC0) != 0x80) {
            Damage(FailureKind::Damaged, "an invalid UTF-8 continuation byte");
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // For example, C0 80 decodes to 0, which is below 0x80 and so overlong. F4 90 80 80 decodes to
    // 0x110000, which is above the maximum.
    if (cp < minimum || cp > kMaxCodePoint) {
        Damage(FailureKind::Damaged, "an overlong or out-of-range UTF-8 sequence");
        return false;
    }
    position_ += size_t(extra) + 1;
    return true;
}

// Spaces at the start of an element's content are dropped; elsewhere they
// are held back and written just before the next other character, so
// trailing spaces vanish. The package document also drops spaces right
// after a nested element and keeps held spaces across one, which only moves
// insignificant white space between elements. HTML text keeps its word
// boundaries instead: held spaces go out before a nested element and
// spaces after one are kept, so "The <i>Bible</i> says" never runs
// together as "TheBible says".
LitTagDecoder::Status LitTagDecoder::Content(int depth, bool& textStartedAtClose)
{
    const bool html = mode_ == Mode::Html;
    bool textStarted = false;
    bool elementSeen = false;
    size_t pendingSpaces = 0;
    for (;;) {
        uint32_t cp = 0;
        if (!Next(cp))
            return EndOrFail();
        // A nonzero code point is text; 0 introduces a tag.
        if (cp != 0) {
            if (cp == ' ') {
                // A space before any text is dropped. In HTML, a space after a nested element is
                // held instead.
                if (textStarted || (html && elementSeen))
                    ++pendingSpaces;
                continue;
            }
            out_->append(pendingSpaces, ' ');
            pendingSpaces = 0;
            textStarted = true;
            WriteText(cp);
            continue;
        }
        uint32_t flags = 0;
        if (!Next(flags))
            return EndOrFail();
        // A zero after the tag marker is skipped as if nothing had been there.
        if (flags == 0)
            continue;
        // A tag must open, close, or both.
        if (flags > kMaxFlags || (flags & (kOpening | kClosing)) == 0)
            return Damage(FailureKind::Damaged, "tag flags of an unknown kind");
        uint32_t tag = 0;
        if (!Next(tag))
            return EndOrFail();
        if ((flags & kOpening) != 0) {
            if (html) {
                out_->append(pendingSpaces, ' ');
                pendingSpaces = 0;
            }
            const Status status = OpenElement(depth, flags, tag);
            if (status != Status::Done)
                return status;
            // After an element with content, package mode again drops spaces until text comes. A
            // self-closing element leaves the state unchanged.
            if ((flags & kClosing) == 0)
                textStarted = false;
            elementSeen = true;
            continue;
        }
        // A pure closing tag ends this level. textStarted tells OpenElement whether text came
        // after the last nested element that had content.
        if (depth == 0)
            return Damage(FailureKind::Damaged, "a closing tag with no element open");
        textStartedAtClose = textStarted;
        return Status::Done;
    }
}

LitTagDecoder::Status LitTagDecoder::OpenElement(int depth, uint32_t flags, uint32_t tag)
{
    const bool html = mode_ == Mode::Html;
    // In package mode, every opening tag starts on a new line.
    if (!html)
        *out_ += '\n';
    std::string name;
    Status status = ReadTagName(tag, name);
    if (status != Status::Done)
        return status;
    *out_ += '<';
    *out_ += name;
    status = ReadAttributes(tag);
    if (status != Status::Done)
        return status;
    const bool hasContent = (flags & kClosing) == 0;
    if (!hasContent)
        *out_ += " /";
    *out_ += '>';
    if (html && (flags & kBlock) != 0)
        *out_ += '\n';
    if (!hasContent)
        return Status::Done;
    // Depth is checked only for elements with content, so a self-closing element at the maximum
    // depth is accepted.
    if (depth >= kMaxDepth)
        return Damage(FailureKind::Damaged, "elements nested too deeply");
    bool textAtClose = false;
    status = Content(depth + 1, textAtClose);
    if (status != Status::Done)
        return status;
    // In the package document an element whose content ends without text
    // gets its closing tag on a line of its own.
    if (!html && !textAtClose)
        *out_ += '\n';
    *out_ += "</";
    *out_ += name;
    *out_ += '>';
    if (html && (flags & kBlock) != 0)
        *out_ += '\n';
    return Status::Done;
}

// A custom tag name is kept to 7 bits per character.
LitTagDecoder::Status LitTagDecoder::ReadTagName(uint32_t tag, std::string& name)
{
    // If the counted read fails, the partial name is still built, but the failing status is
    // returned and the name is not written.
    if (tag == kCustomName) {
        std::u32string custom;
        const Status status = ReadCounted(custom);
        for (char32_t c : custom)
            name += char(c & 0x7F);
        return status;
    }
    const char* known = mode_ == Mode::Html ? LitHtmlTagName(tag) : LitPackageTagName(tag);
    if (known != nullptr) {
        name = known;
    } else {
        name = "?";
        // A number with no name comes out as, for example, "?999?" for tag 999.
        AppendDecimal(name, tag);
        name += '?';
    }
    return Status::Done;
}

LitTagDecoder::Status LitTagDecoder::ReadAttributes(uint32_t tag)
{
    for (;;) {
        uint32_t code = 0;
        if (!Next(code))
            return EndOrFail();
        // Code 0 ends the attribute list.
        if (code == 0)
            return Status::Done;
        Status status = Status::Done;
        if (code == kCustomName) {
            std::u32string name;
            status = ReadCounted(name);
            if (status != Status::Done)
                return status;
            *out_ += ' ';
            for (char32_t c : name)
                WriteText(uint32_t(c));
            *out_ += '=';
            status = ReadValue(true);
        } else {
            const char* name = mode_ == Mode::Html ? LitHtmlAttributeName(tag, code) : LitPackageAttributeName(code);
            if (name == nullptr) {
                *out_ += " ?";
                AppendDecimal(*out_, code);
                *out_ += "?=";
                status = ReadValue(true);
            } else if (name[0] == '<') {
                status = ReadValue(false);
            } else {
                *out_ += ' ';
                *out_ += name;
                *out_ += '=';
                // Only href and src are rewritten from item ids to file names.
                const bool link = std::strcmp(name, "href") == 0 || std::strcmp(name, "src") == 0;
                status = link ? ReadLink() : ReadValue(true);
            }
        }
        if (status != Status::Done)
            return status;
    }
}

// The stored count is the length plus one: a count of 1 gives empty text and 4 gives three code
// points.
LitTagDecoder::Status LitTagDecoder::ReadCounted(std::u32string& text)
{
    uint32_t code = 0;
    if (!Next(code))
        return EndOrFail();
    if (code == 0)
        return Damage(FailureKind::Damaged, "a name of length zero");
    for (uint32_t i = 1; i < code; ++i) {
        uint32_t cp = 0;
        if (!Next(cp))
            return EndOrFail();
        text += char32_t(cp);
    }
    return Status::Done;
}

LitTagDecoder::Status LitTagDecoder::ReadValue(bool keep)
{
    uint32_t code = 0;
    if (!Next(code))
        return EndOrFail();
    // The number is written minus one: 0xFFFF followed by 11 gives "10". A stored 0 gives "-1",
    // because the subtraction is done in int64_t.
    if (code == kNumberValue) {
        uint32_t number = 0;
        if (!Next(number))
            return EndOrFail();
        if (keep) {
            *out_ += '"';
            AppendDecimal(*out_, int64_t(number) - 1);
            *out_ += '"';
        }
        return Status::Done;
    }
    if (code == 0)
        return Damage(FailureKind::Damaged, "a value of length zero");
    if (keep)
        *out_ += '"';
    // This uses the same length-plus-one count as ReadCounted.
    for (uint32_t i = 1; i < code; ++i) {
        uint32_t cp = 0;
        if (!Next(cp))
            return EndOrFail();
        if (keep)
            WriteText(cp);
    }
    if (keep)
        *out_ += '"';
    return Status::Done;
}

// A link names a manifest item by its id, possibly followed by "#" and a
// fragment; it comes out as the item's file name with the same fragment.
// Writers put a one-character marker before every link (2 for an item of
// the book, 3 for anything else); it is not part of the link.
LitTagDecoder::Status LitTagDecoder::ReadLink()
{
    std::u32string link;
    const Status status = ReadCounted(link);
    if (status != Status::Done)
        return status;
    if (!link.empty() && link.front() < kLinkMarkerLimit)
        link.erase(0, 1);
    const size_t hash = link.find(U'#');
    const std::u32string id = link.substr(0, hash);
    // The first target with an equal id wins. With no match, the link is written as read, minus
    // its marker. For example, item c2 with file name a.htm turns "c2#p5" into "a.htm#p5".
    for (const auto& [targetId, fileName] : targets_) {
        if (targetId == id) {
            link = fileName + (hash == std::u32string::npos ? std::u32string() : link.substr(hash));
            break;
        }
    }
    WriteLinkText(link);
    return Status::Done;
}

// Escapes the four markup characters, writes other characters below 128 as they are, and writes
// everything else as a decimal reference, e.g. 233 gives "&#233;".
void LitTagDecoder::WriteText(uint32_t cp)
{
    switch (cp) {
    case '"':
        *out_ += "&quot;";
        return;
    case '&':
        *out_ += "&amp;";
        return;
    case '<':
        *out_ += "&lt;";
        return;
    case '>':
        *out_ += "&gt;";
        return;
    default:
        break;
    }
    if (cp < 128)
        *out_ += char(cp);
    else
        AppendReference(*out_, cp);
}

// Printable ASCII from 32 to 126 is written without entity escaping; any other character becomes a
// reference, e.g. a tab gives "&#9;".
void LitTagDecoder::WriteLinkText(const std::u32string& link)
{
    *out_ += '"';
    for (char32_t c : link) {
        if (c < 32 || c > 126)
            AppendReference(*out_, uint32_t(c));
        else
            *out_ += char(c);
    }
    *out_ += '"';
}
