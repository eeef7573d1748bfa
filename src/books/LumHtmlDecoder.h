#pragma once
// The character source of an HTML import. It reads the raw characters
// through the plain decoder (so the chosen code page applies), drops the
// markup, turns block-level tags into line ends, collapses white space,
// resolves character references and keeps PRE blocks as they are, marked so
// that each of their lines becomes a paragraph. Decoding is lazy: the
// decoded text grows as far as the preview or the import has asked, and
// stays until Reset so that the import's second pass can read it again.
// Positions count decoded UTF-16 units.
//
// The documents of e-books (EPUB, MOBI, FB2 turned into XHTML) are read
// with the e-book rules on top: each line of an h1, h2 or h3 heading starts
// with kHeadingMark, the block elements of XHTML end lines as P does, a
// script is not text, and the references XML adds (&apos;, characters past
// U+FFFF) are resolved. Plain HTML imports keep the rules above unchanged.
#include "books/LumCharSource.h"
#include "books/LumPlainDecoder.h"
#include "storage/LumStream.h"

#include <cstdint>
#include <string>
#include <vector>

class LumHtmlDecoder : public LumCharSource {
public:
    // The decoded text grows in chunks of this many bytes.
    static constexpr uint32_t kChunkSize = 16384;
    // Decoded units move from the tail to the stream, and from the stream to
    // the read window, this many at a time.
    static constexpr size_t kBatchUnits = 4096;
    // A captured title is cut to this many units.
    static constexpr size_t kMaxTitleLength = 4096;

    explicit LumHtmlDecoder(LumPlainDecoder& raw);

    // Forgets the decoded text, the state and the title; the next call
    // starts again at the first raw byte. The choice of rules stays.
    void Reset();
    // Chooses the e-book rules; takes effect at the next Reset.
    void SetBookMarkup(bool on) { bookMarkup_ = on; }
    bool BookMarkup() const { return bookMarkup_; }

    // The unit at decoded position `position`, advancing it by one; 0 at
    // the end of the text. After the last unit the position becomes the
    // source's size, so loops that run while the position is below the
    // size end.
    char16_t DecodeHtml(int64_t& position)
    {
        // Text decoded before (the import's second pass, the preview's
        // repaint) is read back without decoding.
        if (position >= 0 && uint64_t(position) + 1 < stored_ + tail_.size()) {
            const auto wanted = uint64_t(position);
            position += 1;
            if (wanted >= stored_)
                return tail_[size_t(wanted - stored_)];
            if (wanted >= windowStart_ && wanted < windowStart_ + window_.size())
                return window_[size_t(wanted - windowStart_)];
            return FillWindow(wanted);
        }
        return DecodeMore(position);
    }

    char16_t NextChar(int64_t& position) override;
    int64_t Size() const override;

    // The text of the document's TITLE element as written, or empty.
    const std::u16string& Title() const { return title_; }
    // Units decoded so far.
    uint64_t DecodedLength() const { return stored_ + tail_.size(); }

private:
    class TagReader;

    bool RawRemains() const { return rawPosition_ < rawSize_; }
    char16_t ReadRaw() { return raw_.DecodePlain(rawPosition_); }
    char16_t DecodeMore(int64_t& position);
    char16_t UnitAt(uint64_t position);
    char16_t FillWindow(uint64_t position);
    void Append(char16_t unit)
    {
        if (frozen_)
            return;
        tail_.push_back(unit);
        if (tail_.size() >= kBatchUnits)
            StoreTail();
    }
    void StoreTail();
    // A '<' that the next character makes the start of a tag.
    bool StartsMarkup();
    // Appends one character of the text under the white-space rules;
    // false when it was dropped (collapsed, or part of the title).
    bool AppendText(char16_t c);
    void AppendReference(std::u16string_view text);
    void DecodeUntil(uint64_t length);
    bool ParseTag(int64_t tagStart);
    void ApplyTagWord(std::u16string_view word, int64_t tagStart, TagReader& tag);
    void ApplyBookTagName(std::u16string_view name, TagReader& tag);
    void ApplyBookTag(const TagReader& tag);
    void AppendPendingHeadingMark();
    void ParseEntity();
    void AppendNumericReference(std::u16string_view digits);
    bool AppendXmlReference(std::u16string_view name);
    void CaptureTitle(int64_t end);
    void UpdateFrozen();

    LumPlainDecoder& raw_;
    // The decoded text: whole runs of units in the stream, the newest ones
    // still in `tail_`, and a copy of the stretch read last in `window_`, so
    // that reading and appending one unit at a time stay cheap.
    LumStream text_;
    uint64_t stored_ = 0;
    std::u16string tail_;
    std::vector<char16_t> window_;
    uint64_t windowStart_ = 0;
    // Set inside a style sheet and a title, whose text is not the book's.
    bool frozen_ = false;
    int64_t rawSize_ = 0;
    int64_t rawPosition_ = 0;
    bool inPre_ = false;
    bool spacePending_ = false;
    bool breakEmitted_ = false;
    bool inStyle_ = false;
    int64_t titleStart_ = -1;
    // The e-book rules: inside a script, inside a heading, and a heading
    // mark owed to the next visible character of the current line.
    bool bookMarkup_ = false;
    bool inScript_ = false;
    bool inHeading_ = false;
    bool headingMarkPending_ = false;
    std::u16string title_;
};
