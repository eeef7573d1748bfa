#pragma once
// The character source of a plain-text import: the bytes of the source file
// decoded in the code page the user chose, one UTF-16 unit per call. The
// import reads every character through here two times, so the common cases
// (single-byte code pages and UTF-16) are served from a buffer and a table
// without further calls.
#include "books/LumCharSource.h"
#include "platform/CodePageDecoder.h"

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
    // kEndOfText (position unchanged) when no bytes are left. Units 1 and 2
    // are reserved for the preformatted marks and are skipped.
    char16_t DecodePlain(int64_t& position);

    char16_t NextChar(int64_t& position) override;
    int64_t Size() const override;

private:
    enum class Mode { SingleByte, MultiByte, Utf16LittleEndian, Utf16BigEndian };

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
    std::unique_ptr<CodePageDecoder> decoder_;
    // The single-byte table with the symbol-font remapping applied and the
    // reserved units marked for the slow path.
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
