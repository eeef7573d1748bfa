/*
 * Decompresses an LZX stream in pieces, one call to Decompress per requested output length, after
 * Init has set the window size; Decompress fails while no window size is set. Each call reads
 * block headers as blocks run out, decodes verbatim and aligned blocks into a circular window (or
 * copies stored bytes), hands the window bytes to the output and finally undoes the E8 call
 * translation on that output. The window, the three repeated offsets, the previous code lengths,
 * the block's remaining count and any bytes a last match decoded past the request all carry over
 * from one call to the next.
 */
#include "formats/LumLZX.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kSlotTableSize = 51;
constexpr int kMaxExtraBits = 17;

struct SlotTables {
    uint8_t extraBits[kSlotTableSize];
    uint32_t positionBase[kSlotTableSize];
};

// Extra bits per position slot are 0, 0, 0, 0, 1, 1, 2, 2, ... growing by
// one every second slot up to 17; each slot's base is the running sum of
// the ranges before it.
constexpr SlotTables MakeSlotTables()
{
    SlotTables t{};
    uint32_t base = 0;
    for (int i = 0; i < kSlotTableSize; ++i) {
        // Worked values: slots 0 to 3 have bases 0, 1, 2, 3; slot 4 has 1 extra bit and base 4,
        // slot 5 base 6, slot 6 has 2 bits and base 8, slot 7 base 12, slot 8 has 3 bits and base
        // 16; from slot 36 on the width stays at 17.
        const int extra = i < 4 ? 0 : std::min((i - 2) / 2, kMaxExtraBits);
        t.extraBits[i] = uint8_t(extra);
        t.positionBase[i] = base;
        base += uint32_t(1) << extra;
    }
    return t;
}

constexpr SlotTables kSlots = MakeSlotTables();

constexpr int kPretreeTableBits = 6;
constexpr int kMainTableBits = 12;
constexpr int kLengthTableBits = 12;
constexpr int kAlignedTableBits = 7;
// TranslateCalls counts its calls and stops translating once this many have passed.
constexpr uint32_t kMaxCallTranslations = 32768;
constexpr uint8_t kCallOpcode = 0xE8;
// Output is organised in frames of this size; a run never crosses a frame boundary, and the bit
// reader realigns at each one.
constexpr uint32_t kFrameSize = 32768;

}  // namespace

LumLZX::LumLZX()
    : pretree_(kPretreeSymbols, kPretreeTableBits),
      mainTree_(kMaxMainSymbols, kMainTableBits),
      lengthTree_(kLengthSymbols + 1, kLengthTableBits),
      alignedTree_(kAlignedSymbols, kAlignedTableBits)
{
}

LumStatus LumLZX::Init(int windowBits)
{
    if (windowBits < kMinWindowBits || windowBits > kMaxWindowBits)
        return Fail(FailureKind::Unsupported, "an LZX window of 2^" + std::to_string(windowBits) + " bytes");
    windowBits_ = windowBits;
    windowSize_ = uint32_t(1) << windowBits;
    // The window only grows, so a smaller window after a larger one reuses the buffer.
    if (window_.size() < windowSize_)
        window_.assign(windowSize_, 0);
    // The two largest windows have fewer slots than twice their bit count,
    // because their offsets never reach the slots' full range.
    if (windowBits == 20)
        positionSlots_ = 42;
    else if (windowBits == 21)
        positionSlots_ = 50;
    else
        positionSlots_ = 2 * windowBits;
    // Each position slot pairs with eight length codes, so windowBits 15 gives 30 slots and
    // kNumChars + 240 main symbols.
    mainSymbols_ = kNumChars + 8 * positionSlots_;
    windowPosition_ = 0;
    framesDecoded_ = 0;
    callFileSize_ = 0;
    callPosition_ = 0;
    callsStarted_ = false;
    Reset();
    return LumStatus::Success();
}

void LumLZX::Reset()
{
    // Code lengths are zeroed because ReadLengths stores each new length as a delta from the old
    // one, so zero gives a fresh base.
    r0_ = r1_ = r2_ = 1;
    headerRead_ = false;
    blockType_ = BlockType::None;
    blockRemaining_ = 0;
    blockLength_ = 0;
    pending_ = 0;
    mainLengths_.fill(0);
    lengthLengths_.fill(0);
}

// A full window starts over as a fresh stream: the translation header is read again and lengths
// and repeated offsets reset; bytes still pending are found at the window's end through the mask
// in DeliverPending.
void LumLZX::WrapWindow()
{
    windowPosition_ = 0;
    headerRead_ = false;
    mainLengths_.fill(0);
    lengthLengths_.fill(0);
    r0_ = r1_ = r2_ = 1;
}

LumStatus LumLZX::Decompress(const uint8_t* input, size_t inputLength, uint8_t* output, size_t outLength)
{
    if (windowSize_ == 0)
        return Fail(FailureKind::Damaged, "LZX data without a window size");
    // Bytes a match decoded beyond the previous call's request go out first.
    size_t produced = DeliverPending(output, outLength);
    LzxBitReader bits(input, inputLength);
    while (produced < outLength) {
        if (blockRemaining_ == 0) {
            // A stored block of odd length is followed by one pad byte; blockType_ still names the
            // finished block here.
            if (blockType_ == BlockType::Uncompressed && (blockLength_ & 1) != 0)
                bits.SetBytePosition(bits.BytePosition() + 1);  // stored blocks keep word alignment
            if (!headerRead_) {
                // A set bit is followed by the 32-bit file size for call translation, high half
                // first; a clear bit leaves the earlier value.
                if (bits.Read(1) != 0) {
                    const uint32_t high = bits.Read(16);
                    callFileSize_ = int32_t((high << 16) | bits.Read(16));
                }
                headerRead_ = true;
            }
            if (!ReadBlockHeader(bits) || bits.Overrun())
                return Fail(FailureKind::Damaged, "a damaged LZX block header");
            continue;
        }
        // Runs stop at frame boundaries, where the writer pads the stream
        // to a whole 16-bit word. Only the last run of the call may let a
        // match reach beyond it; the surplus opens the next call.
        const uint32_t frameLeft = kFrameSize - windowPosition_ % kFrameSize;
        const uint32_t run = uint32_t(std::min<size_t>(
            {size_t(blockRemaining_), outLength - produced, size_t(windowSize_ - windowPosition_), size_t(frameLeft)}));
        const uint32_t start = windowPosition_;
        // Only a run that finishes the request may let its last match go further, up to the
        // block's or window's end: with 100 bytes wanted, a 10-byte match at offset 98 decodes 8
        // surplus bytes, which become pending_.
        const uint32_t limit = run == outLength - produced ? std::min(blockRemaining_, windowSize_ - start) : run;
        const bool sound =
            blockType_ == BlockType::Uncompressed ? CopyStored(bits, run) : DecodeRun(bits, run, limit);
        if (!sound || bits.Overrun())
            return Fail(FailureKind::Damaged, "damaged LZX data at output byte " + std::to_string(produced));
        const uint32_t decoded = windowPosition_ - start;
        std::memcpy(output + produced, window_.data() + start, run);
        produced += run;
        // The block shrinks by everything decoded, surplus included, so the surplus is not decoded
        // twice.
        blockRemaining_ -= decoded;
        pending_ = decoded - run;
        if (windowPosition_ % kFrameSize == 0)
            bits.AlignToWord();
        if (windowPosition_ == windowSize_)
            WrapWindow();
    }
    TranslateCalls(output, outLength);
    return LumStatus::Success();
}

size_t LumLZX::DeliverPending(uint8_t* output, size_t outLength)
{
    // windowSize_ is a power of two, so the mask wraps the start of the pending bytes, which lie
    // just before windowPosition_, to the end of the window.
    const uint32_t mask = windowSize_ - 1;
    const size_t count = std::min<size_t>(pending_, outLength);
    uint32_t from = (windowPosition_ - pending_) & mask;
    for (size_t i = 0; i < count; ++i) {
        output[i] = window_[from];
        from = (from + 1) & mask;
    }
    // Pending bytes that did not fit stay for the next call.
    pending_ -= uint32_t(count);
    return count;
}

bool LumLZX::ReadBlockHeader(LzxBitReader& bits)
{
    // Three bits of type, then a 24-bit length sent as 16 high and 8 low bits.
    const uint32_t type = bits.Read(3);
    const uint32_t high = bits.Read(16);
    blockLength_ = (high << 8) | bits.Read(8);
    blockRemaining_ = blockLength_;
    switch (type) {
    case uint32_t(BlockType::Aligned): {
        // An aligned block first sends the 3-bit lengths of its aligned tree, then continues
        // exactly as a verbatim block does.
        uint8_t aligned[kAlignedSymbols];
        for (uint8_t& len : aligned)
            len = uint8_t(bits.Read(3));
        if (!alignedTree_.Build(aligned))
            return false;
        [[fallthrough]];
    }
    case uint32_t(BlockType::Verbatim):
        blockType_ = BlockType(type);
        // Literal lengths and match lengths come in two parts, each with its own pretree.
        if (!ReadLengths(bits, mainLengths_.data(), 0, kNumChars)
            || !ReadLengths(bits, mainLengths_.data(), kNumChars, mainSymbols_)
            || !mainTree_.Build(mainLengths_.data()))
            return false;
        // Until the E8 byte has a code no literal can produce it, and matches only copy earlier
        // output, so translation can be skipped until then.
        if (mainLengths_[kCallOpcode] != 0)
            callsStarted_ = true;
        return ReadLengths(bits, lengthLengths_.data(), 0, kLengthSymbols) && lengthTree_.Build(lengthLengths_.data());
    case uint32_t(BlockType::Uncompressed): {
        blockType_ = BlockType::Uncompressed;
        // Stored data may hold anything, so call translation cannot be
        // ruled out from here on.
        callsStarted_ = true;
        // A stored block carries the three repeated offsets as 12 little-endian bytes after
        // alignment, then its raw bytes.
        bits.AlignForBytes();
        if (bits.BytesLeft() < 12)
            return false;
        const uint8_t* p = bits.BytesAt();
        r0_ = Le32(p);
        r1_ = Le32(p + 4);
        r2_ = Le32(p + 8);
        bits.SetBytePosition(bits.BytePosition() + 12);
        return true;
    }
    default:
        // Any other type value is refused and reported as a damaged header.
        return false;
    }
}

bool LumLZX::ReadLengths(LzxBitReader& bits, uint8_t* lengths, int first, int last)
{
    uint8_t pretreeLengths[kPretreeSymbols];
    for (uint8_t& len : pretreeLengths)
        len = uint8_t(bits.Read(4));
    if (!pretree_.Build(pretreeLengths))
        return false;
    int i = first;
    while (i < last) {
        const int symbol = pretree_.Decode(bits);
        if (symbol < 0 || bits.Overrun())
            return false;
        // Symbol 17 clears 4 to 19 lengths, symbol 18 clears 20 to 51.
        if (symbol == 17 || symbol == 18) {
            // Runs of zero lengths; a run that reaches past the part is cut
            // at its end.
            const int run = symbol == 17 ? 4 + int(bits.Read(4)) : 20 + int(bits.Read(5));
            const int end = std::min(last, i + run);
            std::fill(lengths + i, lengths + end, uint8_t(0));
            i = end;
        } else if (symbol == 19) {
            const int run = 4 + int(bits.Read(1));
            const int coded = pretree_.Decode(bits);
            if (coded < 0 || coded > 16)
                return false;
            // The one value, taken from the delta against the first position's old length, is
            // written to all 4 or 5 positions.
            const uint8_t value = uint8_t((lengths[i] + 17 - coded) % 17);
            const int end = std::min(last, i + run);
            std::fill(lengths + i, lengths + end, value);
            i = end;
        } else {
            // A delta symbol: an old length of 3 and symbol 5 give (3 + 17 - 5) % 17 = 15.
            lengths[i] = uint8_t((lengths[i] + 17 - symbol) % 17);
            ++i;
        }
    }
    return true;
}

bool LumLZX::ReadMatchOffset(LzxBitReader& bits, int slot, uint32_t& offset)
{
    switch (slot) {
    case 0:
        offset = r0_;
        return true;
    // Slots 1 and 2 swap the chosen repeated offset with r0, so the most recent stays first.
    case 1:
        offset = r1_;
        r1_ = r0_;
        r0_ = offset;
        return true;
    case 2:
        offset = r2_;
        r2_ = r0_;
        r0_ = offset;
        return true;
    default:
        break;
    }
    const int extra = kSlots.extraBits[slot];
    // Slot 3 gives offset 1; slot 4 gives 2 plus one extra bit.
    offset = kSlots.positionBase[slot] - 2;
    // In aligned blocks the top extra-3 bits come verbatim and the low three from the aligned
    // tree: slot 8 (3 extra bits) reads no verbatim bits and gives 14 plus the aligned symbol.
    if (blockType_ == BlockType::Aligned && extra >= 3) {
        offset += bits.Read(extra - 3) << 3;
        const int low = alignedTree_.Decode(bits);
        if (low < 0)
            return false;
        offset += uint32_t(low);
    } else {
        offset += bits.Read(extra);
    }
    // Every new offset pushes the older ones down, dropping r2.
    r2_ = r1_;
    r1_ = r0_;
    r0_ = offset;
    return true;
}

// Decodes at least `run` bytes into the window; the last match may reach
// up to `limit` bytes (writers let a match run over the end of the data).
bool LumLZX::DecodeRun(LzxBitReader& bits, uint32_t run, uint32_t limit)
{
    uint8_t* window = window_.data();
    const uint32_t mask = windowSize_ - 1;
    const uint32_t end = windowPosition_ + run;
    const uint32_t stop = windowPosition_ + limit;
    uint32_t pos = windowPosition_;
    while (pos < end) {
        const int symbol = mainTree_.Decode(bits);
        if (symbol < 0)
            return false;
        if (symbol < kNumChars) {
            window[pos++] = uint8_t(symbol);
            continue;
        }
        const int code = symbol - kNumChars;
        uint32_t length = uint32_t(code & 7);
        // Length code 7 takes more from the length tree: a tree symbol of 10 gives 17 plus
        // kMinMatch.
        if (length == 7) {
            const int more = lengthTree_.Decode(bits);
            if (more < 0)
                return false;
            length += uint32_t(more);
        }
        length += kMinMatch;
        uint32_t offset = 0;
        if (!ReadMatchOffset(bits, code >> 3, offset) || bits.Overrun() || length > stop - pos)
            return false;
        uint32_t from = (pos - offset) & mask;
        // memcpy is used only when source and destination do not overlap and the source does not
        // wrap; otherwise the byte loop lets a match repeat its own output, so offset 1 with
        // length 5 writes one byte five times.
        if (offset >= length && from + length <= windowSize_) {
            std::memcpy(window + pos, window + from, length);
            pos += length;
        } else {
            for (uint32_t k = 0; k < length; ++k) {
                window[pos++] = window[from];
                from = (from + 1) & mask;
            }
        }
    }
    // pos may pass `end` by the length of the last match.
    windowPosition_ = pos;
    return true;
}

bool LumLZX::CopyStored(LzxBitReader& bits, uint32_t run)
{
    // Stored bytes must all be present in this input, since the window is filled straight from it.
    if (bits.BytesLeft() < run)
        return false;
    std::memcpy(window_.data() + windowPosition_, bits.BytesAt(), run);
    bits.SetBytePosition(bits.BytePosition() + run);
    windowPosition_ += run;
    return true;
}

void LumLZX::TranslateCalls(uint8_t* output, size_t length)
{
    if (framesDecoded_++ >= kMaxCallTranslations || callFileSize_ == 0)
        return;
    const int64_t start = callPosition_;
    // callPosition_ keeps the stream offset of each output's start, so instruction positions stay
    // absolute across calls.
    callPosition_ = int32_t(start + int64_t(length));
    if (!callsStarted_ || length <= 6)
        return;
    // Call instructions (E8) carry absolute targets in the compressed form;
    // each target that lies inside the declared file becomes relative to
    // the instruction again. The last ten bytes are never translated.
    const size_t limit = length > 10 ? length - 10 : 0;
    size_t i = 0;
    while (i < limit) {
        if (output[i] != kCallOpcode) {
            ++i;
            continue;
        }
        const int64_t current = start + int64_t(i);
        const int32_t value = int32_t(Le32(output + i + 1));
        // A target in [-current, file size) is translated: with current 100 and file size 1000,
        // 300 becomes 200 and -50 becomes 950.
        if (value >= -current && value < callFileSize_) {
            const int32_t translated = value >= 0 ? int32_t(value - current) : int32_t(value + callFileSize_);
            const uint32_t bitsOut = uint32_t(translated);
            for (int b = 0; b < 4; ++b)
                output[i + 1 + size_t(b)] = uint8_t(bitsOut >> (8 * b));
        }
        // The four operand bytes are stepped over whether translated or not.
        i += 5;
    }
}
