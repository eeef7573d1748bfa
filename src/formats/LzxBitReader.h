#pragma once
// The bit source of the LZX decoder. LZX packs its bits into 16-bit
// little-endian words and takes them from the most significant end. The
// reader never touches memory outside its input: past the end it supplies
// zero bytes, and it keeps the position it would have reached, so the
// decoder can tell a stream that merely peeks ahead (allowed up to one
// word) from one that really ran out.
#include <cstddef>
#include <cstdint>

class LzxBitReader {
public:
    LzxBitReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}

    // Makes at least n bits (n <= 16) available to Peek.
    void Ensure(int n)
    {
        while (bitsLeft_ < n) {
            const uint32_t word = uint32_t(ByteAt(position_)) | (uint32_t(ByteAt(position_ + 1)) << 8);
            position_ += 2;
            buffer_ |= word << (16 - bitsLeft_);
            bitsLeft_ += 16;
        }
    }

    // The next n bits (1..16) without consuming them; Ensure(n) first.
    uint32_t Peek(int n) const { return buffer_ >> (32 - n); }

    void Remove(int n)
    {
        buffer_ <<= n;
        bitsLeft_ -= n;
    }

    // Reads n bits, 0 <= n <= 17 (the widest LZX field).
    uint32_t Read(int n)
    {
        if (n == 0)
            return 0;
        if (n > 16) {
            const uint32_t high = Read(n - 16);
            return (high << 16) | Read(16);
        }
        Ensure(n);
        const uint32_t value = Peek(n);
        Remove(n);
        return value;
    }

    // True once more than one 16-bit word beyond the input was consumed.
    bool Overrun() const { return ConsumedBits() > uint64_t(length_) * 8 + 16; }

    // Moves to the next 16-bit boundary of the stream, skipping 1 to 16
    // bits: a stream that already stands on a boundary skips a whole word,
    // as LZX requires before the stored part of an uncompressed block. The
    // reader is then in byte mode (nothing buffered).
    void AlignForBytes() { SetBytePosition(size_t((ConsumedBits() / 16 + 1) * 2)); }

    // Drops the bits left of the current 16-bit word (none when the stream
    // stands on a word boundary).
    void AlignToWord() { Remove(bitsLeft_ % 16); }

    // Byte access for the stored parts of the stream; valid only in byte
    // mode, that is right after AlignForBytes or SetBytePosition.
    size_t BytePosition() const { return position_; }
    size_t BytesLeft() const { return position_ < length_ ? length_ - position_ : 0; }
    const uint8_t* BytesAt() const { return data_ + position_; }
    // Continues at the given byte offset, which may lie past the end.
    void SetBytePosition(size_t position)
    {
        position_ = position;
        buffer_ = 0;
        bitsLeft_ = 0;
    }

private:
    uint8_t ByteAt(size_t i) const { return i < length_ ? data_[i] : 0; }
    uint64_t ConsumedBits() const { return uint64_t(position_) * 8 - uint64_t(bitsLeft_); }

    const uint8_t* data_;
    size_t length_;
    size_t position_ = 0;
    uint32_t buffer_ = 0;
    int bitsLeft_ = 0;
};
