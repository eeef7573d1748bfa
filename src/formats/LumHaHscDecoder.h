#pragma once
// HA's HSC method: finite-context modelling of order 4 down to 0 with
// escapes to shorter contexts, driving the adaptive arithmetic decoder.
// Contexts are found through a hash table (16384 entries, randomised by a
// Park-Miller table); at most 10000 contexts and 32760 frequency blocks
// are kept, the least recently used context being recycled and the
// rarest symbols of some context released when blocks run out. A symbol
// that escapes every context is coded with equal odds among the bytes not
// excluded yet; the symbol 256 there ends the stream.
//
// The model must evolve exactly as the packer's did, so the counters keep
// the packer's widths (8 bits where it used 8 bits, with their wrap).
#include "formats/LumBitReader.h"
#include "formats/LumHaArithmeticDecoder.h"
#include "formats/LumMemberOutput.h"

#include <array>
#include <cstdint>
#include <vector>

class LumHaHscDecoder {
public:
    LumHaHscDecoder();

    // Decodes until the end symbol. Fails on a damaged stream, more output
    // than `size`, or a stream that needs more bits than the member holds.
    [[nodiscard]] LumStatus Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out);

private:
    [[nodiscard]] bool Run(LumBitReader& in, uint64_t size, LumMemberOutput& out);
    static constexpr int kMaxOrder = 4;
    static constexpr uint16_t kContexts = 10000;
    static constexpr uint16_t kBlocks = 32760;
    static constexpr uint16_t kHashSize = 16384;
    static constexpr uint16_t kNil = 0xFFFF;
    static constexpr int kEscape = 256;

    void ResetModel();
    uint16_t Hash(const uint8_t* context, int length) const;
    bool ReleaseBlocks();
    bool MakeContext(uint8_t length, uint8_t c);
    void MoveToFront(uint16_t cp);
    bool AddSymbol(uint8_t c);
    uint16_t FindNext();
    uint16_t FindLongest();
    uint16_t EscapeOdds(uint16_t escapes, uint16_t cp) const;
    bool DecodeFirst(LumHaArithmeticDecoder& ac, uint16_t cp, int& c);
    bool DecodeRest(LumHaArithmeticDecoder& ac, uint16_t cp, int& c);
    bool DecodeNew(LumHaArithmeticDecoder& ac, int& c);
    void ExcludeSymbols(uint16_t cp, uint16_t& last);

    // Contexts: hash chains, expiry list, length, symbol count, totals.
    std::vector<uint16_t> hashHead_;
    std::vector<uint16_t> hashNext_;
    std::vector<uint16_t> expirePrev_;
    std::vector<uint16_t> expireNext_;
    std::vector<uint8_t> contextLength_;
    std::vector<uint8_t> symbolCount_;   // symbols in the context minus one
    std::vector<uint16_t> total_;
    std::vector<uint8_t> rare_;          // symbols with a count below the threshold
    std::vector<uint8_t> refresh_;
    std::vector<std::array<uint8_t, 4>> contextBytes_;
    // Frequency blocks; block i < kContexts is the first block of context i.
    std::vector<uint16_t> count_;
    std::vector<uint8_t> symbol_;
    std::vector<uint16_t> nextBlock_;
    uint16_t expireFirst_ = 0;
    uint16_t expireLast_ = 0;
    uint16_t freeBlocks_ = 0;
    uint16_t releaseAt_ = 0;

    std::array<uint8_t, 256> excluded_{};
    std::array<uint8_t, 256> excludedStack_{};
    int excludedCount_ = 0;
    uint8_t noEscape_ = 0;
    std::array<uint8_t, kMaxOrder + 1> initialEscape_{};
    uint16_t stackTop_ = 0;
    std::array<uint16_t, kMaxOrder + 1> stackContext_{};
    std::array<uint16_t, kMaxOrder + 1> stackBlock_{};
    int dropCount_ = 0;
    uint8_t maxOrder_ = kMaxOrder;
    std::array<uint16_t, kMaxOrder + 1> searchHash_{};
    int searchLength_ = 0;
    std::array<uint8_t, 4> current_{};
    std::array<uint16_t, kHashSize> randomTable_{};
};
