/*
 * Parses a translator's language file into a map of window sections, each mapping keys to UTF-16
 * texts. LumTextFile::Parse hands the bytes to a Parser, whose Run splits them into lines. Each
 * line is first checked as UTF-8 without control characters. It is then read as a blank line, a
 * comment, a [Section] header or a Key = text entry, whose value is unescaped and converted to
 * UTF-16. The parser keeps the current section between lines, so entries land under the last
 * header seen; the first error stops parsing and the whole file is refused.
 */
#include "settings/LumTextFile.h"

#include <utility>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kMaxNameLength = 128;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c, bool allowDot)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || (allowDot && c == '.');
}

// Section names are window names; keys may also hold dots ("Edit1.Hint").
bool IsValidName(std::string_view name, bool allowDot)
{
    // A name must start with a letter or underscore, so "1st" and ".Hint" are refused even where
    // digits and dots are allowed further on.
    if (name.empty() || name.size() > kMaxNameLength || !IsNameStart(name.front()))
        return false;
    for (char c : name)
        if (!IsNameChar(c, allowDot))
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Decodes one UTF-8 sequence at `pos` and advances past it. Overlong forms,
// surrogates and values beyond U+10FFFF are refused, so every accepted file
// converts to UTF-16 without loss.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp)
{
    const auto lead = static_cast<unsigned char>(s[pos]);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    }
    // For "é", stored as C3 A9, the lead 0xC3 selects length 2 and cp 0x03; the continuation adds
    // its low six bits 0x29, giving 0x03 << 6 | 0x29 = 0xE9, which is not below the two-byte
    // minimum 0x80 and is accepted.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A lead byte of the form 10xxxxxx, or 0xF8 and above, starts no sequence.
        return false;
    }
    // Refuses a sequence cut off by the end of the line; pos is below s.size() here, so the
    // subtraction cannot wrap.
    if (s.size() - pos < length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The overlong pair C0 80 decodes to 0, which is below the two-byte minimum 0x80, so it is
    // refused.
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // pos moves only on success.
    pos += length;
    return true;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    // Values below 0x10000 fit one unit; DecodeUtf8 has already refused surrogate values, so no
    // lone surrogate is written here.
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // Above U+FFFF the value becomes a surrogate pair: U+1F600 leaves 0xF600 after the
    // subtraction, whose top ten bits 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Reads one file line by line and collects its sections.
class Parser {
public:
    explicit Parser(std::string_view bytes) : rest_(bytes) {}

    bool Run(LumTextFile::SectionMap& sections, std::string& error);

private:
    bool Fail(std::string reason);
    bool CheckCharacters(std::string_view line);
    bool ParseLine(std::string_view line, LumTextFile::SectionMap& sections);
    bool ParseSection(std::string_view line, LumTextFile::SectionMap& sections);
    bool ParseEntry(std::string_view line);
    bool Unescape(std::string_view value, std::u16string& text);

    // The bytes not yet read; Run consumes them one line at a time.
    std::string_view rest_;
    // Counts from 1 as each line is taken, so Fail can name the line that failed.
    std::size_t lineNumber_ = 0;
    // The section that entries go into, null until the first header, which ParseEntry treats as an
    // error; it points into the caller's std::map, whose nodes stay in place when more sections
    // are added.
    LumTextFile::Section* current_ = nullptr;
    // Kept only to name the section in the duplicate-key message.
    std::string currentName_;
    // Set by Fail and copied out by Run.
    std::string error_;
};

bool Parser::Fail(std::string reason)
{
    error_ = "line " + std::to_string(lineNumber_) + ": " + std::move(reason);
    return false;
}

bool Parser::Run(LumTextFile::SectionMap& sections, std::string& error)
{
    // The limit applies to the whole input before the byte order mark is removed, and is reported
    // without a line number since no line has been read yet.
    if (rest_.size() > LumTextFile::kMaxFileBytes) {
        error = "file larger than " + std::to_string(LumTextFile::kMaxFileBytes) + " bytes";
        return false;
    }
    // Editors on some systems put a byte order mark in front of UTF-8.
    if (rest_.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        rest_.remove_prefix(kUtf8Bom.size());
    while (!rest_.empty()) {
        ++lineNumber_;
        // A last line without '\n' takes the rest; a file ending in '\n' yields no extra empty
        // line, since the loop stops when nothing is left, and an empty file gives no sections and
        // no error.
        const std::size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        // Strips the carriage return of a CRLF ending so it is not taken for a control character;
        // a carriage return anywhere else is still refused.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Characters are checked before the line is parsed, which lets Unescape decode without
        // checking again.
        if (!CheckCharacters(line) || !ParseLine(line, sections)) {
            error = error_;
            return false;
        }
    }
    return true;
}

// Every line must be valid UTF-8 without control characters other than
// tabs; a lone carriage return would hide text in most editors.
bool Parser::CheckCharacters(std::string_view line)
{
    if (line.size() > LumTextFile::kMaxLineBytes)
        return Fail("line longer than " + std::to_string(LumTextFile::kMaxLineBytes) + " bytes");
    std::size_t pos = 0;
    while (pos < line.size()) {
        char32_t cp = 0;
        if (!DecodeUtf8(line, pos, cp))
            return Fail("not valid UTF-8");
        // DEL counts as a control character too; tab is the only one below 0x20 let through, and
        // Unescape still refuses it inside a text.
        if ((cp < 0x20 && cp != U'\t') || cp == 0x7F)
            return Fail("control character " + std::to_string(static_cast<unsigned>(cp)));
    }
    return true;
}

bool Parser::ParseLine(std::string_view line, LumTextFile::SectionMap& sections)
{
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty())
        return true;
    // line.back() is blank only when the untrimmed line ends in one; this check comes before the
    // comment test, so a comment line with a trailing blank is refused too.
    if (IsBlank(line.back()))
        return Fail("blank at the end of the line (write \\s for a space that belongs to the text)");
    if (trimmed.front() == '#')
        return true;
    // The test looks at the trimmed line, so blanks before the [ are allowed.
    if (trimmed.front() == '[')
        return ParseSection(trimmed, sections);
    return ParseEntry(trimmed);
}

bool Parser::ParseSection(std::string_view line, LumTextFile::SectionMap& sections)
{
    // "[" alone fails here because its last character is not ]; "[]" passes and is then refused as
    // an empty name.
    if (line.back() != ']')
        return Fail("a section line must read [WindowName]");
    const std::string_view name = line.substr(1, line.size() - 2);
    if (!IsValidName(name, false))
        return Fail("bad section name \"" + std::string(name) + "\"");
    // A name seen before is an error, so one window's entries cannot be spread over two headers.
    auto [it, added] = sections.try_emplace(std::string(name));
    if (!added)
        return Fail("section [" + std::string(name) + "] appears twice");
    current_ = &it->second;
    currentName_ = name;
    return true;
}

bool Parser::ParseEntry(std::string_view line)
{
    // Splits at the first '=', so a text may itself contain '='.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return Fail("expected \"Key = text\"");
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    // The key is checked before the section, so a malformed key ahead of any header is reported as
    // a bad key.
    if (!IsValidName(key, true))
        return Fail("bad key \"" + std::string(key) + "\"");
    if (current_ == nullptr)
        return Fail("entry before the first [Window] section");
    std::string_view value = line.substr(equals + 1);
    // Only leading blanks need stripping, because ParseLine has already refused blanks at the end
    // of the line; "Author = Author:\s" thus gives "Author: ".
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
    std::u16string text;
    if (!Unescape(value, text))
        return false;
    // Refusing empty texts lets later code take the first and last character of any stored text.
    if (text.empty())
        return Fail("empty text for " + std::string(key) + " (leave a missing translation out instead)");
    // try_emplace keeps the first text and reports false for a key already in this section.
    if (!current_->try_emplace(std::string(key), std::move(text)).second)
        return Fail("key " + std::string(key) + " appears twice in [" + currentName_ + "]");
    return true;
}

// Escapes: \n a line break, \t a tab, \s a space (needed at either end of a
// text, where a plain blank would be invisible), \\ a backslash.
bool Parser::Unescape(std::string_view value, std::u16string& text)
{
    std::size_t pos = 0;
    while (pos < value.size()) {
        const char c = value[pos];
        // Leading tabs were stripped before, so this only meets tabs within the text.
        if (c == '\t')
            return Fail("tab inside a text (write \\t)");
        if (c != '\\') {
            char32_t cp = 0;
            DecodeUtf8(value, pos, cp);  // Already checked by CheckCharacters.
            AppendUtf16(text, cp);
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (pos + 1 >= value.size())
            return Fail("backslash at the end of the line");
        switch (value[pos + 1]) {
        case 'n': text.push_back(u'\n'); break;
        case 't': text.push_back(u'\t'); break;
        case 's': text.push_back(u' '); break;
        case '\\': text.push_back(u'\\'); break;
        default: return Fail(std::string("unknown escape \\") + value[pos + 1]);
        }
        // Every accepted escape spans two bytes.
        pos += 2;
    }
    return true;
}

}  // namespace

std::optional<LumTextFile> LumTextFile::Parse(std::string_view bytes, std::string* error)
{
    // Run fills file.sections_ directly; on failure the partly filled file is dropped and only the
    // reason is kept.
    LumTextFile file;
    std::string reason;
    Parser parser(bytes);
    if (!parser.Run(file.sections_, reason)) {
        if (error != nullptr)
            *error = reason;
        return std::nullopt;
    }
    return file;
}

const std::u16string* LumTextFile::Find(std::string_view window, std::string_view key) const
{
    // The transparent comparator std::less<> lets find take the string_views without building
    // std::string keys.
    const auto section = sections_.find(window);
    if (section == sections_.end())
        return nullptr;
    const auto entry = section->second.find(key);
    // The pointer refers into this file's maps and stays valid while this LumTextFile lives
    // unchanged.
    return entry == section->second.end() ? nullptr : &entry->second;
}

std::size_t LumTextFile::EntryCount() const
{
    // Sums the entries of all sections; sections themselves add nothing.
    std::size_t count = 0;
    for (const auto& [name, section] : sections_)
        count += section.size();
    return count;
}
