#pragma once
// Reads the compressed data of one archive member bit by bit, most
// significant bit first, from a range of a LumFile. Past the end of the
// range it delivers zero bits, as the decoders expect for their look-ahead,
// but it counts what was really used: once a decoder has taken more bits
// than the range holds, Overrun() is true and the decoder gives up instead
// of spinning on an endless run of zeros.
#include "platform/LumResult.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LumFile;

class LumBitReader {
public:
    LumBitReader(LumFile& file, int64_t start, uint64_t length);

    // The next n bits (1 to 32) without taking them.
    uint32_t Peek(int n)
    {
        if (count_ < n)
            Refill();
        return uint32_t(buffer_ >> (64 - n));
    }
    // Takes n bits (0 to 32) that a Peek of at least n bits has shown.
    void Skip(int n)
    {
        buffer_ <<= n;
        count_ -= n;
        consumed_ += uint64_t(n);
    }
    uint32_t Get(int n)
    {
        if (n == 0)
            return 0;
        const uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    uint32_t GetBit()
    {
        if (count_ == 0)
            Refill();
        const auto bit = uint32_t(buffer_ >> 63);
        buffer_ <<= 1;
        --count_;
        ++consumed_;
        return bit;
    }
    // True once more bits were taken than the range holds, beyond
    // `slackBits` of look-ahead that a decoder keeps in its registers.
    [[nodiscard]] bool Overrun(uint64_t slackBits = 0) const { return consumed_ > totalBits_ + slackBits; }
    [[nodiscard]] uint64_t ConsumedBits() const { return consumed_; }

    // How a decoder that read from this range ended: success, or damage,
    // told apart from data that simply ran out.
    [[nodiscard]] LumStatus Outcome(bool decoded, uint64_t slackBits = 0) const;

private:
    void Refill();
    uint8_t NextByte()
    {
        if (next_ == blockEnd_)
            LoadBlock();
        return next_ < blockEnd_ ? block_[next_++] : 0;
    }
    void LoadBlock();

    LumFile& file_;
    int64_t position_;      // file offset of the next block
    uint64_t remaining_;    // bytes of the range not yet loaded
    uint64_t totalBits_;
    uint64_t consumed_ = 0;
    uint64_t buffer_ = 0;   // bits left-aligned
    int count_ = 0;         // valid bits in buffer_
    std::vector<uint8_t> block_;
    size_t next_ = 0;
    size_t blockEnd_ = 0;
};
