#pragma once
// Turns the code units of source lines into the items of a book's text
// area: words become text runs of at most 250 units (the first word of a
// paragraph gets a leading TAB), white space becomes space runs of at most
// 255 spaces with tabs expanded to the next multiple of 8 columns, control
// characters are dropped, and every line ends with a source line break.
//
// Without an output buffer the encoder only counts the bytes it would
// write, which lets the import know the size of a book before it creates
// the file.
#include <cstddef>
#include <cstdint>
#include <vector>

class LumItemEncoder {
public:
    static constexpr uint32_t kMaxWordUnits = 250;
    static constexpr uint32_t kMaxSpaceRun = 255;

    explicit LumItemEncoder(std::vector<uint8_t>* out) : out_(out) {}

    void BeginLine() { column_ = 0; }
    // The next word gets a leading TAB: it starts a paragraph.
    void ArmParagraphTab() { tabArmed_ = true; }

    void Feed(char16_t unit)
    {
        if (unit > 32) {
            if (pendingSpaces_ != 0)
                FlushSpaces();
            if (wordUnits_ == 0 && tabArmed_) {
                word_[length_++] = u'\t';
                tabArmed_ = false;
            }
            word_[length_++] = unit;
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

    // Writes what is pending and the source line break.
    void EndLine();

    // Bytes written (or counted) so far.
    uint64_t Bytes() const { return bytes_; }

private:
    void FlushWord();
    void FlushSpaces();

    std::vector<uint8_t>* out_;
    uint64_t bytes_ = 0;
    uint64_t pendingSpaces_ = 0;
    uint32_t column_ = 0;
    uint32_t wordUnits_ = 0;  // units of the word, without the TAB
    uint32_t length_ = 0;     // units in word_, with the TAB
    bool tabArmed_ = false;
    char16_t word_[kMaxWordUnits + 1] = {};
};
