#pragma once
// Decodes one character at a time in a Windows code page. The import reads
// its source character by character, at positions it chooses, so this class
// prepares everything that can be prepared: a single-byte code page becomes
// a 256-entry table, and a multi-byte one a table of its single-byte
// characters plus the knowledge of which bytes lead a longer sequence; ICU
// is asked only for those longer sequences. Code pages that switch state by
// escape sequences (ISO-2022, HZ, UTF-7) need the converter's state and are
// decoded through ICU character by character.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

struct UConverter;

class CodePageDecoder {
public:
    // UTF-8 is a lead-byte code page too, but common enough in books to be
    // decoded here without ICU.
    enum class Kind { SingleByte, LeadByte, Utf8, Stateful };

    // Returned by Decode when the bytes consumed only changed the state of
    // an escape-driven code page and produced no character.
    static constexpr char32_t kNoCharacter = 0x110000;
    static constexpr char16_t kReplacement = 0xFFFD;

    // Code page 0 is the system ANSI code page; a number that cannot be
    // converted decodes as Latin-1.
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    int CodePage() const { return codePage_; }
    Kind GetKind() const { return kind_; }
    // The longest byte sequence of one character.
    int MaxBytes() const { return maxBytes_; }
    // The character of each byte that stands alone; U+FFFD for a byte that
    // is no character by itself (a lead byte or an unassigned byte).
    const std::array<char16_t, 256>& ByteTable() const { return byteTable_; }
    bool IsLeadByte(uint8_t byte) const { return leadBytes_[byte]; }

    // Decodes the character at `bytes` (of which `length` are available)
    // and returns how many bytes it takes: at least 1 when length > 0, 0
    // when length is 0. An invalid or truncated sequence gives U+FFFD.
    // Escape-driven code pages continue in the state the previous call left
    // when `continuing` is true, and start afresh otherwise.
    size_t Decode(const uint8_t* bytes, size_t length, char32_t& codePoint, bool continuing = false);

private:
    void BuildTables();
    size_t DecodeWithConverter(const uint8_t* bytes, size_t length, char32_t& codePoint);
    static size_t DecodeUtf8(const uint8_t* bytes, size_t length, char32_t& codePoint);

    struct ConverterCloser {
        void operator()(UConverter* converter) const;
    };

    int codePage_ = 0;
    Kind kind_ = Kind::SingleByte;
    int maxBytes_ = 1;
    std::unique_ptr<UConverter, ConverterCloser> converter_;
    std::array<char16_t, 256> byteTable_{};
    std::array<bool, 256> leadBytes_{};
};
