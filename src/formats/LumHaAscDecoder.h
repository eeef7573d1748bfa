#pragma once
// HA's ASC method: LZ77 over a 31200-byte window whose literals, match
// lengths and match positions are coded with the adaptive arithmetic
// decoder. Each frequency table is a sum tree (leaves after the inner
// nodes, node 1 holding the total), so that a symbol is found and counted
// in logarithmic time. Literals and lengths not seen yet come through an
// escape into a second table; a four-state model of the last two choices
// (literal or match) tells literals, matches and the end apart.
#include "formats/LumBitReader.h"
#include "formats/LumHaArithmeticDecoder.h"
#include "formats/LumMemberOutput.h"

#include <array>
#include <cstdint>
#include <vector>

class LumHaAscDecoder {
public:
    LumHaAscDecoder();

    // Decodes until the end code. Fails on a damaged stream, a match that
    // reaches before the start of the data, more output than `size`, or a
    // stream that needs more bits than the member holds.
    [[nodiscard]] LumStatus Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out);

private:
    [[nodiscard]] bool Run(LumBitReader& in, uint64_t size, LumMemberOutput& out);
    static constexpr int kTypeStates = 4;
    static constexpr uint16_t kCharCodes = 256;
    static constexpr uint16_t kLengthCodes = 64;
    static constexpr uint16_t kPositionCodes = 16;

    void ResetModel();
    bool DecodeLiteral(LumHaArithmeticDecoder& ac, uint8_t& literal);
    bool DecodeMatch(LumHaArithmeticDecoder& ac, uint32_t& length, uint32_t& position);
    bool DecodePosition(LumHaArithmeticDecoder& ac, uint32_t& position);
    bool DecodeLength(LumHaArithmeticDecoder& ac, uint32_t& length);
    void Put(uint8_t b, LumMemberOutput& out);

    std::array<uint16_t, 2 * kCharCodes> chars_{};
    std::array<uint16_t, 2 * kCharCodes> newChars_{};
    std::array<uint16_t, 2 * kLengthCodes> lengths_{};
    std::array<uint16_t, 2 * kLengthCodes> newLengths_{};
    std::array<uint16_t, 2 * kPositionCodes> positions_{};
    std::array<std::array<uint16_t, 2>, kTypeStates> types_{};
    uint16_t charEscape_ = 0;
    uint16_t lengthEscape_ = 0;
    uint16_t typeState_ = 0;
    uint16_t seen_ = 0;          // bytes decoded so far, at most the window
    uint16_t positionLimit_ = 0; // power of two at or above seen_
    uint16_t positionClasses_ = 0;

    std::vector<uint8_t> window_;
    uint32_t at_ = 0;
    uint64_t produced_ = 0;
};
