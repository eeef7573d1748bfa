#pragma once
// The character source of a plain-text import: the bytes of the source file
// decoded in the code page the user chose, one UTF-16 unit per call. The
// import reads every character through here two times, so the common cases
// (single-byte code pages and UTF-16) are served from a buffer and a table
// without further calls.
#include "books/LumCharSource.h"
#include "platform/CodePageDecoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class LumFile;

class LumPlainDecoder : public LumCharSource {
public:
    // Code page ids of the two UTF-16 entries of the code page list.
    static constexpr int kUnicode = -1;
    static constexpr int kUnicodeBigEndian = -2;
    // Returned at the end of the text.
    static constexpr char16_t kEndOfText = 0xFFFF;

    LumPlainDecoder();
    ~LumPlainDecoder() override;

    // The UTF-16 entry a byte order mark at the start of `source` names
    // (kUnicode or kUnicodeBigEndian), or 0 without one.
    static int ByteOrderMarkCodePage(LumFile& source);

    // The source to read; nullptr detaches. Must be called again whenever
    // the file object is attached to another file.
    void Attach(LumFile* source);
    LumFile* Source() const { return source_; }
    // A Windows code page number, 0 for the system ANSI code page, or one of
    // the UTF-16 ids.
    void SetCodePage(int id);
    int CodePage() const { return codePage_; }
    // Word-processor documents always arrive as UTF-16; they are read
    // little-endian unless big-endian UTF-16 is chosen.
    void SetAlwaysUnicode(bool alwaysUnicode);

    // The unit at `position`, advancing it past the bytes it takes, or
    // kEndOfText (position unchanged) when no bytes are left. Units 1 to 3
    // are reserved for the preformatted and heading marks and are skipped.
    char16_t DecodePlain(int64_t& position)
    {
        // Single-byte code pages and little-endian UTF-16 are served from the
        // buffer here; everything else, and every unit that needs a second
        // look, goes the slow way.
        const int64_t p = position;
        if (p >= bufferStart_ && p < bufferEnd_) {
            const auto i = size_t(p - bufferStart_);
            // In a lead-byte code page the table marks the lead bytes for the
            // slow path; a position inside a character whose second half is
            // waiting goes there too.
            if (mode_ == Mode::SingleByte || (mode_ == Mode::LeadByte && p != pendingPosition_)) {
                const char16_t unit = table_[buffer_[i]];
                if (unit != kSlowPath) {
                    position = p + 1;
                    return unit;
                }
            } else if (mode_ == Mode::Utf16LittleEndian && p + 1 < bufferEnd_) {
                const auto unit = char16_t(buffer_[i] | (buffer_[i + 1] << 8));
                if (unit > kHeadingMark && unit != kByteOrderMark && (unit < 0xF020 || unit > 0xF0FF)) {
                    position = p + 2;
                    return unit;
                }
            }
        }
        return DecodeSlow(position);
    }

    // Decodes units from `position` into `units` as repeated calls of
    // AsCharacter(DecodePlain(position)) would, until `capacity` units are
    // there, the position reaches `end`, a unit of `stops` has been stored
    // (at most two; 0 stands for none), or the decoder stops advancing
    // (then the position is set to `end`). Returns the count. A text is
    // read here a line or more at a time, so the table of a single-byte
    // code page is applied in a loop of its own instead of a call per unit.
    size_t DecodeUnits(int64_t& position, int64_t end, char16_t* units, size_t capacity, char16_t stopA,
        char16_t stopB);

    // Whether the line scan may read the source bytes themselves: a
    // single-byte code page in which the bytes above 13 all give units
    // above 13 that need no second look, and bytes 10 and 13 give the line
    // feed and the carriage return. Bytes 0 to 13 must then still be read
    // as units.
    bool BytesAreUnits() const { return bytesAreUnits_; }
    // The buffered source bytes from `position` on, reading them when
    // needed; `available` is set to their count (0 at the end or on a
    // source that cannot be read there).
    const uint8_t* BufferedBytes(int64_t position, size_t& available);
    char16_t UnitOfByte(uint8_t byte) const { return table_[byte]; }

    // NextChar: DecodePlain for the readers of a character source, which
    // take every unit that advances the position as a character. The end
    // mark does advance it when units the decoder drops (a byte order mark,
    // the reserved units) run to the end of the source, and U+FFFF is no
    // character at all; both come back as U+0000, a control unit that no
    // reader keeps as text.
    char16_t NextChar(int64_t& position) override;
    static char16_t AsCharacter(char16_t unit) { return unit == kEndOfText ? char16_t(0) : unit; }
    int64_t Size() const override;

private:
    // Marks a table entry that the fast path must not return.
    static constexpr char16_t kSlowPath = 0xFFFF;
    static constexpr char16_t kByteOrderMark = 0xFEFF;

    enum class Mode { SingleByte, LeadByte, Stateful, Utf16LittleEndian, Utf16BigEndian };

    void Configure();
    char16_t DecodeSlow(int64_t& position);
    char16_t DecodeOne(int64_t& position);
    char16_t DecodeUtf16(int64_t& position, bool bigEndian);
    char16_t DecodeMultiByte(int64_t& position);
    bool Fill(int64_t position, size_t length);
    bool IsLeadingMark(char16_t unit, int64_t position) const;

    LumFile* source_ = nullptr;
    int codePage_ = 0;
    bool alwaysUnicode_ = false;
    Mode mode_ = Mode::SingleByte;
    bool bytesAreUnits_ = false;
    std::unique_ptr<CodePageDecoder> decoder_;
    // The single-byte table with the symbol-font remapping applied; the
    // reserved units and lead bytes are marked for the slow path.
    std::array<char16_t, 256> table_{};

    // Source bytes [bufferStart_, bufferEnd_).
    std::vector<uint8_t> buffer_;
    int64_t bufferStart_ = 0;
    int64_t bufferEnd_ = 0;

    // A character outside the Basic Multilingual Plane comes back as two
    // units: the first advances the position to the last byte of the
    // sequence, where the second is waiting.
    int64_t pendingPosition_ = -1;
    int64_t pendingEnd_ = -1;
    char16_t pendingUnit_ = 0;
    // Where the last character of an escape-driven code page ended; reading
    // on from there keeps the converter's state.
    int64_t statefulEnd_ = -1;
};
