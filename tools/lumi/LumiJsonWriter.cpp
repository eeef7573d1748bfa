/*
 * Builds indented JSON in out_ as calls arrive. Every value or container goes through Key and
 * Newline, which put a comma before all but the first entry of the open container and indent two
 * blanks per open level. Begin pushes a false flag that the first entry turns true, End pops it,
 * so Begin and End calls must pair.
 */
#include "LumiJsonWriter.h"

#include "platform/Utf.h"

#include <cstdio>

static std::string Quoted(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void LumiJsonWriter::Newline()
{
    // With nothing open, no separator or indent is written, so the outermost container starts
    // where out_ ends.
    if (filled_.empty())
        return;
    if (filled_.back())
        out_ += ',';
    filled_.back() = true;
    out_ += '\n';
    out_.append(2 * filled_.size(), ' ');
}

void LumiJsonWriter::Key(std::string_view key)
{
    Newline();
    // An empty key writes a bare value, which is how array entries are written.
    if (!key.empty())
        out_ += Quoted(key) + ": ";
}

void LumiJsonWriter::BeginObject(std::string_view key)
{
    Key(key);
    out_ += '{';
    filled_.push_back(false);
}

void LumiJsonWriter::EndObject()
{
    const bool filled = filled_.back();
    filled_.pop_back();
    // Indenting by the depth after the pop lines the bracket up with the line that opened it; an
    // empty container stays {} or [].
    if (filled) {
        out_ += '\n';
        out_.append(2 * filled_.size(), ' ');
    }
    out_ += '}';
    if (filled_.empty())
        out_ += '\n';
}

void LumiJsonWriter::BeginArray(std::string_view key)
{
    Key(key);
    out_ += '[';
    filled_.push_back(false);
}

void LumiJsonWriter::EndArray()
{
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled) {
        out_ += '\n';
        out_.append(2 * filled_.size(), ' ');
    }
    out_ += ']';
}

void LumiJsonWriter::Number(std::string_view key, int64_t value)
{
    Key(key);
    out_ += std::to_string(value);
}

void LumiJsonWriter::Bool(std::string_view key, bool value)
{
    Key(key);
    out_ += value ? "true" : "false";
}

void LumiJsonWriter::Text(std::string_view key, std::u16string_view value)
{
    Key(key);
    out_ += Quoted(ToUtf8(value));
}

void LumiJsonWriter::Null(std::string_view key)
{
    Key(key);
    out_ += "null";
}

void LumiJsonWriter::NumberPair(int64_t first, int64_t second)
{
    Key({});
    out_ += '[' + std::to_string(first) + ", " + std::to_string(second) + ']';
}
