#pragma once
// Turns the code units of source lines into the items of a book's text
// area: words become text runs of at most 250 units (the first word of a
// paragraph gets a leading TAB), white space becomes space runs of at most
// 255 spaces with tabs expanded to the next multiple of 8 columns, control
// characters are dropped, and every line ends with a source line break.
//
// Items are built in a buffer of the encoder's own and handed to the sink
// whole, a piece at a time, so the buffer stays small however long a line
// is. Without a sink the encoder only counts the bytes it would write.
#include <cstddef>
#include <cstdint>
#include <vector>

class LumItemSink {
public:
    virtual ~LumItemSink() = default;
    virtual void Write(const uint8_t* bytes, size_t length) = 0;
};

class LumItemEncoder {
public:
    static constexpr uint32_t kMaxWordUnits = 250;
    static constexpr uint32_t kMaxSpaceRun = 255;

    explicit LumItemEncoder(LumItemSink* sink);

    void BeginLine() { column_ = 0; }
    // The next word gets a leading TAB: it starts a paragraph.
    void ArmParagraphTab() { tabArmed_ = true; }

    void Feed(char16_t unit)
    {
        if (unit > 32) {
            if (wordUnits_ == 0)
                StartWord();
            PutUnit(unit);
            ++column_;
            if (++wordUnits_ == kMaxWordUnits)
                FlushWord();
            return;
        }
        if (wordUnits_ != 0)
            FlushWord();
        if (unit == 32) {
            ++pendingSpaces_;
            ++column_;
        } else if (unit == 9) {
            // The column only matters modulo 8, so its wrap-around on an
            // absurdly long line is harmless.
            const uint32_t width = 8 - column_ % 8;
            pendingSpaces_ += width;
            column_ += width;
        }
    }

    // The same as feeding each unit in turn; a word is copied as a whole.
    void FeedUnits(const char16_t* units, size_t count);

    // Writes what is pending and the source line break.
    void EndLine();
    // Hands every complete item to the sink.
    void Drain();

    // Bytes of the items finished so far (written or counted).
    uint64_t Bytes() const { return bytes_; }

private:
    // A text run is built in place in the buffer, behind the byte that
    // will hold its length, so its units are copied only once.
    void PutUnit(char16_t unit)
    {
        if (sink_ != nullptr) {
            uint8_t* out = buffer_.data() + runStart_ + 1 + 2 * size_t(runLength_);
            out[0] = uint8_t(unit);
            out[1] = uint8_t(unit >> 8);
        }
        ++runLength_;
    }
    // `readable` units may be read from `units`, at least `count`.
    void PutUnits(const char16_t* units, size_t count, size_t readable);
    void StartWord();
    void FlushWord();
    void FlushSpaces();
    void PutPair(uint8_t first, uint8_t second);
    void DrainIfFull();

    LumItemSink* sink_;
    std::vector<uint8_t> buffer_;
    size_t fill_ = 0;
    uint64_t bytes_ = 0;
    uint64_t pendingSpaces_ = 0;
    uint32_t column_ = 0;
    uint32_t wordUnits_ = 0;  // units of the open word, without the TAB
    uint32_t runLength_ = 0;  // units of the open run, with the TAB
    size_t runStart_ = 0;     // offset of the open run's length byte
    bool tabArmed_ = false;
};
