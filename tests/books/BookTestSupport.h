#pragma once
// Helpers for the book tests: a character source over UTF-16 text, a
// progress sink that records what it was told, and shortcuts that write a
// book from a text and read a book's bytes.
#include "books/LumBookWriter.h"
#include "books/LumCharSource.h"
#include "books/LumProgressSink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Positions count code units, so Size() is the text's length.
class Utf16Source : public LumCharSource {
public:
    explicit Utf16Source(std::u16string text) : text_(std::move(text)) {}
    char16_t NextChar(int64_t& position) override
    {
        if (position < 0 || position >= Size())
            return 0xFFFF;
        return text_[size_t(position++)];
    }
    int64_t Size() const override { return int64_t(text_.size()); }

private:
    std::u16string text_;
};

// Positions count bytes: each character takes two, as a UTF-16 file would.
class TwoByteSource : public LumCharSource {
public:
    explicit TwoByteSource(std::u16string text) : text_(std::move(text)) {}
    char16_t NextChar(int64_t& position) override
    {
        if (position < 0 || position >= Size())
            return 0xFFFF;
        const char16_t unit = text_[size_t(position / 2)];
        position += 2;
        return unit;
    }
    int64_t Size() const override { return 2 * int64_t(text_.size()); }

private:
    std::u16string text_;
};

struct ProgressEvent {
    char what;  // 'S' show, 'P' position, 'H' hide
    int64_t value;
};

class RecordingProgress : public LumProgressSink {
public:
    void Show(int64_t maximum, std::string_view captionKey) override
    {
        events.push_back({'S', maximum});
        captions.emplace_back(captionKey);
    }
    void SetPosition(int64_t position) override { events.push_back({'P', position}); }
    void Hide() override { events.push_back({'H', 0}); }

    std::vector<ProgressEvent> events;
    std::vector<std::string> captions;
};

inline LumWriteResult WriteTextBook(const std::u16string& text, const std::u16string& bookPath,
    bool everyLineParagraph = false, const std::u16string& sourceName = u"a.txt", LumProgressSink* progress = nullptr)
{
    Utf16Source source(text);
    LumWriteRequest request;
    request.everyLineParagraph = everyLineParagraph;
    request.bookPath = bookPath;
    request.sourceSize = int64_t(text.size());
    request.sourceName = sourceName;
    return LumBookWriter::WriteBook(source, request, progress);
}

inline uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 | uint32_t(bytes.at(at + 2)) << 16
        | uint32_t(bytes.at(at + 3)) << 24;
}
