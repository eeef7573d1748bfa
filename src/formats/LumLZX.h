#pragma once
// The LZX decompressor (LZ77 over a sliding window with Huffman-coded
// literals, match lengths and aligned offset bits), as used by LIT books.
// One decoder is kept by the LIT reader and reused for every section: the
// window survives between sections and grows only when a section needs a
// larger one.
#include "formats/LzxBitReader.h"
#include "formats/LzxHuffmanTable.h"
#include "platform/LumResult.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class LumLZX {
public:
    static constexpr int kMinWindowBits = 15;
    static constexpr int kMaxWindowBits = 21;

    LumLZX();

    // Prepares a new stream with a window of 2^bits bytes. Accepts 15 to 21
    // bits; any other window is Unsupported.
    [[nodiscard]] LumStatus Init(int windowBits);

    // Starts a new independently decodable piece: repeated offsets back to
    // 1, no header read, no block, tree lengths zeroed. The window position,
    // the call count and the call translation state stay.
    void Reset();

    // Produces exactly outLength bytes from the input, continuing the current
    // block. Fails (Damaged) on a bad block type, bad tree lengths, a match
    // that runs over its block or the window's end, or input that runs out;
    // before Init it has no window and fails as well.
    [[nodiscard]] LumStatus Decompress(const uint8_t* input, size_t inputLength, uint8_t* output, size_t outLength);

    [[nodiscard]] int WindowBits() const { return windowBits_; }
    [[nodiscard]] uint32_t WindowSize() const { return windowSize_; }
    [[nodiscard]] int PositionSlots() const { return positionSlots_; }

private:
    enum class BlockType { None = 0, Verbatim = 1, Aligned = 2, Uncompressed = 3 };

    static constexpr int kPretreeSymbols = 20;
    static constexpr int kAlignedSymbols = 8;
    static constexpr int kLengthSymbols = 249;
    static constexpr int kMaxMainSymbols = 256 + 8 * 50;
    static constexpr int kMinMatch = 2;
    static constexpr int kNumChars = 256;

    // These give true when the stream was sound, false on damage.
    [[nodiscard]] bool ReadBlockHeader(LzxBitReader& bits);
    [[nodiscard]] bool ReadLengths(LzxBitReader& bits, uint8_t* lengths, int first, int last);
    [[nodiscard]] bool DecodeRun(LzxBitReader& bits, uint32_t run, uint32_t limit);
    [[nodiscard]] bool CopyStored(LzxBitReader& bits, uint32_t run);
    [[nodiscard]] bool ReadMatchOffset(LzxBitReader& bits, int slot, uint32_t& offset);
    size_t DeliverPending(uint8_t* output, size_t outLength);
    void TranslateCalls(uint8_t* output, size_t length);
    void WrapWindow();

    std::vector<uint8_t> window_;
    int windowBits_ = 0;
    uint32_t windowSize_ = 0;
    uint32_t windowPosition_ = 0;
    uint32_t r0_ = 1, r1_ = 1, r2_ = 1;
    int positionSlots_ = 0;
    int mainSymbols_ = 0;
    bool headerRead_ = false;
    BlockType blockType_ = BlockType::None;
    uint32_t blockRemaining_ = 0;
    uint32_t blockLength_ = 0;
    // Bytes a match decoded beyond the output of the last call; they open
    // the output of the next one.
    uint32_t pending_ = 0;
    int32_t callFileSize_ = 0;     // E8 translation: the declared file size
    int32_t callPosition_ = 0;     // E8 translation: output position so far
    bool callsStarted_ = false;    // E8 translation switched on by the trees
    uint32_t framesDecoded_ = 0;

    std::array<uint8_t, kMaxMainSymbols> mainLengths_{};
    std::array<uint8_t, kLengthSymbols + 1> lengthLengths_{};
    LzxHuffmanTable pretree_;
    LzxHuffmanTable mainTree_;
    LzxHuffmanTable lengthTree_;
    LzxHuffmanTable alignedTree_;
};
