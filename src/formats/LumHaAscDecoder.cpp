/*
 * Decodes HA's ASC method, an LZ77 stream in which every choice is coded with the adaptive
 * arithmetic decoder. Each step first decides literal, match or end from a pair of counts, chosen
 * by the kinds of the latest steps. A literal then comes from a byte model; a match comes as a
 * position class plus offset, then a length code plus extra bits. The byte and length models each
 * have an escape into a second table of symbols not yet seen. A symbol taken there is removed from
 * that table and starts counting in the main one. Bytes pass through a circular window of 31200
 * bytes that is flushed whenever it fills.
 */
#include "formats/LumHaAscDecoder.h"

#include <algorithm>

namespace {

constexpr uint32_t kWindowSize = 31200;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kShortLengthCodes = 16;
constexpr uint32_t kLongLengthBits = 4;
constexpr uint32_t kLongLengthSpan = 16;
constexpr uint32_t kLongestLengthCode = 16 + 48 * 16 - 1;  // 783

constexpr uint16_t kTypeStep = 40;
constexpr uint16_t kTypeLimit = 6000;
constexpr uint16_t kCharStep = 1;
constexpr uint16_t kCharLimit = 1000;
constexpr uint16_t kCharCutoff = 3;
constexpr uint16_t kLengthStep = 8;
constexpr uint16_t kLengthLimit = 6000;
constexpr uint16_t kLengthCutoff = 24;
constexpr uint16_t kPositionStep = 24;
constexpr uint16_t kPositionLimit = 6000;
constexpr int kCharNeighbours = 8;
constexpr int kLengthNeighbours = 4;

// Sum-tree helpers: leaves at [n, 2n), node i holds the sum of nodes 2i and
// 2i+1, node 1 the total.
template <size_t N>
void Rebuild(std::array<uint16_t, N>& t, uint16_t n)
{
    // Runs from n - 1 down to 1 so both children of a node are summed before the node itself.
    for (uint16_t i = n - 1; i > 0; --i)
        t[i] = uint16_t(t[2 * i] + t[2 * i + 1]);
}

template <size_t N>
void Fill(std::array<uint16_t, N>& t, uint16_t n, uint16_t value)
{
    std::fill(t.begin() + n, t.begin() + 2 * n, value);
    Rebuild(t, n);
}

// Halves every count above 1 once the total reaches the table's limit.
template <size_t N>
void Halve(std::array<uint16_t, N>& t, uint16_t n)
{
    for (uint16_t i = n; i < 2 * n; ++i) {
        // A nonzero count never becomes zero here, so a symbol that has joined a table stays
        // decodable after halving.
        if (t[i] > 1)
            t[i] = uint16_t(t[i] >> 1);
    }
    Rebuild(t, n);
}

template <size_t N>
void Add(std::array<uint16_t, N>& t, uint16_t n, uint16_t limit, uint16_t step, uint32_t symbol)
{
    // Walks from the leaf to the root, raising every sum on the path and the total in node 1 by
    // step.
    for (uint32_t i = symbol + n; i != 0; i >>= 1)
        t[i] = uint16_t(t[i] + step);
    if (t[1] >= limit)
        Halve(t, n);
}

template <size_t N>
void Remove(std::array<uint16_t, N>& t, uint16_t n, uint32_t symbol)
{
    // Subtracts the leaf's whole count along its path, so the symbol has no range left in this
    // table.
    const uint16_t count = t[symbol + n];
    for (uint32_t i = symbol + n; i != 0; i >>= 1)
        t[i] = uint16_t(t[i] - count);
}

// The leaf whose cumulative range holds value; low receives the sum of the
// leaves before it.
template <size_t N>
uint32_t Find(const std::array<uint16_t, N>& t, uint16_t n, uint32_t value, uint32_t& low)
{
    // Starts at node 2, the root's left child; when value lies past a node's sum, that sum goes
    // into low and the search moves to the right sibling. With leaves 3, 5, 2, 6 (n = 4) and value
    // 9: node 2 holds 8, so low = 8 and node 3; its child node 6 holds 2 and 8 + 2 > 9, so leaf 2
    // is returned with low 8.
    uint32_t node = 2;
    low = 0;
    while (true) {
        if (low + t[node] <= value) {
            low += t[node];
            ++node;
        }
        if (node >= n)
            return node - n;
        node <<= 1;
    }
}

// Decodes one symbol of a sum tree whose total is `total`.
template <size_t N>
bool DecodeSymbol(LumHaArithmeticDecoder& ac, const std::array<uint16_t, N>& t, uint16_t n, uint32_t total, uint32_t& symbol)
{
    uint32_t value = 0;
    uint32_t low = 0;
    if (!ac.Threshold(total, value))
        return false;
    symbol = Find(t, n, value, low);
    return ac.Take(low, low + t[symbol + n], total);
}

// After a symbol came through the escape, its neighbours in the escape
// table become more likely.
template <size_t N>
void Boost(std::array<uint16_t, N>& t, uint16_t n, uint16_t limit, uint32_t symbol, int spread)
{
    // Indices run from symbol - spread, cut at 0, up to before symbol + spread, cut at n - 1; only
    // symbols still present (nonzero) gain 1.
    const int first = int(symbol) < spread ? 0 : int(symbol) - spread;
    const int last = int(symbol) + spread >= n - 1 ? n - 1 : int(symbol) + spread;
    for (int i = first; i < last; ++i) {
        if (t[size_t(i) + n] != 0)
            Add(t, n, limit, 1, uint32_t(i));
    }
}

uint16_t LowerEscape(uint16_t escape, uint16_t step)
{
    // Lowers the escape by step but never below 1: with step 8, an escape of 5 becomes 1.
    return escape > step ? uint16_t(escape - step) : uint16_t(1);
}

// The arithmetic decoder holds 16 bits of the stream ahead of the symbols
// it has decoded.
constexpr uint64_t kCodeLookahead = 16;

}  // namespace

LumHaAscDecoder::LumHaAscDecoder() : window_(kWindowSize)
{
}

// The main tables start empty and the escape tables at 1 per symbol, so each byte and length code
// is first reached through the escape; the position table opens with class 0 alone.
void LumHaAscDecoder::ResetModel()
{
    charEscape_ = kCharStep;
    lengthEscape_ = kLengthStep;
    seen_ = 0;
    typeState_ = 0;
    positionClasses_ = 1;
    positionLimit_ = 1;
    for (auto& t : types_)
        t = {kTypeStep, kTypeStep};
    Fill(lengths_, kLengthCodes, 0);
    Fill(newLengths_, kLengthCodes, 1);
    Fill(chars_, kCharCodes, 0);
    Fill(newChars_, kCharCodes, 1);
    Fill(positions_, kPositionCodes, 0);
    Add(positions_, kPositionCodes, kPositionLimit, kPositionStep, 0);
    at_ = 0;
    produced_ = 0;
}

bool LumHaAscDecoder::DecodeLiteral(LumHaArithmeticDecoder& ac, uint8_t& literal)
{
    uint32_t value = 0;
    uint32_t c = 0;
    // The escape owns the top charEscape_ values above the main total; a value there means a byte
    // not yet in chars_.
    const uint32_t total = uint32_t(chars_[1]) + charEscape_;
    if (!ac.Threshold(total, value))
        return false;
    if (value >= chars_[1]) {
        if (!ac.Take(chars_[1], total, total) || !DecodeSymbol(ac, newChars_, kCharCodes, newChars_[1], c))
            return false;
        Remove(newChars_, kCharCodes, c);
        // Once the last unseen byte has been taken, the escape drops to 0 and its range leaves the
        // total.
        charEscape_ = newChars_[1] != 0 ? uint16_t(charEscape_ + kCharStep) : uint16_t(0);
        Boost(newChars_, kCharCodes, kCharLimit, c, kCharNeighbours);
    } else {
        uint32_t low = 0;
        c = Find(chars_, kCharCodes, value, low);
        if (!ac.Take(low, low + chars_[c + kCharCodes], total))
            return false;
    }
    Add(chars_, kCharCodes, kCharLimit, kCharStep, c);
    // A byte whose count has just reached the cutoff makes the escape smaller.
    if (chars_[c + kCharCodes] == kCharCutoff)
        charEscape_ = LowerEscape(charEscape_, kCharStep);
    literal = uint8_t(c);
    return true;
}

// Positions come in classes: class 0 and 1 are the distances 1 and 2,
// class k above covers 2^(k-1) values, cut to the bytes seen so far.
bool LumHaAscDecoder::DecodePosition(LumHaArithmeticDecoder& ac, uint32_t& position)
{
    // While the window holds more bytes than the limit, one more class is opened and the limit
    // doubles. With seen_ 5 the limit goes 1, 2, 4, 8, and classes 1, 2 and 3 join.
    while (seen_ > positionLimit_) {
        Add(positions_, kPositionCodes, kPositionLimit, kPositionStep, positionClasses_++);
        positionLimit_ = uint16_t(positionLimit_ << 1);
    }
    uint32_t p = 0;
    if (!DecodeSymbol(ac, positions_, kPositionCodes, positions_[1], p))
        return false;
    Add(positions_, kPositionCodes, kPositionLimit, kPositionStep, p);
    if (p > 1) {
        const uint32_t base = 1u << (p - 1);
        // The highest open class covers only the distances already reached. With seen_ 5 and limit
        // 8, class 3 has base 4 and span 5 - 4 = 1 instead of 4.
        const uint32_t span = base == uint32_t(positionLimit_ >> 1) ? seen_ - (positionLimit_ >> 1) : base;
        uint32_t offset = 0;
        if (!ac.Threshold(span, offset) || !ac.Take(offset, offset + 1, span))
            return false;
        p = base + offset;
    }
    position = p;
    return true;
}

bool LumHaAscDecoder::DecodeLength(LumHaArithmeticDecoder& ac, uint32_t& length)
{
    uint32_t value = 0;
    uint32_t l = 0;
    const uint32_t total = uint32_t(lengths_[1]) + lengthEscape_;
    if (!ac.Threshold(total, value))
        return false;
    if (value >= lengths_[1]) {
        if (!ac.Take(lengths_[1], total, total) || !DecodeSymbol(ac, newLengths_, kLengthCodes, newLengths_[1], l))
            return false;
        Remove(newLengths_, kLengthCodes, l);
        // The length escape drops to 0 once every length code has left the escape table.
        lengthEscape_ = newLengths_[1] != 0 ? uint16_t(lengthEscape_ + kLengthStep) : uint16_t(0);
        Boost(newLengths_, kLengthCodes, kLengthLimit, l, kLengthNeighbours);
    } else {
        uint32_t low = 0;
        l = Find(lengths_, kLengthCodes, value, low);
        if (!ac.Take(low, low + lengths_[l + kLengthCodes], total))
            return false;
    }
    Add(lengths_, kLengthCodes, kLengthLimit, kLengthStep, l);
    if (lengths_[l + kLengthCodes] == kLengthCutoff)
        lengthEscape_ = LowerEscape(lengthEscape_, kLengthStep);
    // Code 15 stands for the longest length, 783 + 3 = 786. A code from 16 up takes four more
    // bits: code 17 with extra 5 gives (1 << 4) + 5 + 15 = 36, which is a length of 39.
    if (l == kShortLengthCodes - 1) {
        l = kLongestLengthCode;
    } else if (l >= kShortLengthCodes) {
        uint32_t low = 0;
        if (!ac.Threshold(kLongLengthSpan, low) || !ac.Take(low, low + 1, kLongLengthSpan))
            return false;
        l = ((l - kShortLengthCodes) << kLongLengthBits) + low + kShortLengthCodes - 1;
    }
    length = l + kMinMatch;
    return true;
}

bool LumHaAscDecoder::DecodeMatch(LumHaArithmeticDecoder& ac, uint32_t& length, uint32_t& position)
{
    // The position precedes the length in the stream, so the order of these calls decides how the
    // bits are read.
    return DecodePosition(ac, position) && DecodeLength(ac, length);
}

// Every byte is counted in produced_, and the window is flushed when it wraps; the remaining tail
// is written only at the end code.
void LumHaAscDecoder::Put(uint8_t b, LumMemberOutput& out)
{
    window_[at_] = b;
    ++produced_;
    if (++at_ == kWindowSize) {
        out.Write(window_.data(), kWindowSize);
        at_ = 0;
    }
}

LumStatus LumHaAscDecoder::Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    const bool decoded = Run(in, size, out);
    // The 16 bits the arithmetic decoder preloads are allowed as slack, so a stream that ends with
    // its final symbol is not reported as cut off.
    return in.Outcome(decoded, kCodeLookahead);
}

bool LumHaAscDecoder::Run(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    ResetModel();
    LumHaArithmeticDecoder ac(in);
    // Success comes only from the end code; running more than 16 bits past the range ends the loop
    // as a failure.
    while (!in.Overrun(kCodeLookahead) && produced_ <= size) {
        auto& type = types_[typeState_];
        // The type model splits its total into literal [0, type[0]), match [type[0], both) and one
        // value for the end code. With counts 40 and 40 the total is 81, and value 80 is the end.
        const uint32_t both = uint32_t(type[0]) + type[1];
        uint32_t value = 0;
        if (!ac.Threshold(both + 1, value))
            return false;
        if (value >= both) {
            // The end code.
            if (!ac.Take(both, both + 1, both + 1))
                return false;
            out.Write(window_.data(), at_);
            // The end code is accepted only while produced_ has not passed size.
            return produced_ <= size;
        }
        const bool literal = type[0] > value;
        if (!ac.Take(literal ? 0 : type[0], literal ? type[0] : both, both + 1))
            return false;
        type[literal ? 0 : 1] = uint16_t(type[literal ? 0 : 1] + kTypeStep);
        // The test uses the sum from before this step; both counts are then halved but kept at
        // least 1.
        if (both >= kTypeLimit) {
            type[0] = std::max<uint16_t>(1, uint16_t(type[0] >> 1));
            type[1] = std::max<uint16_t>(1, uint16_t(type[1] >> 1));
        }
        // One bit per step, 1 for a match, shifts into typeState_ and picks the next count pair.
        typeState_ = uint16_t(((typeState_ << 1) | (literal ? 0 : 1)) & (kTypeStates - 1));
        if (literal) {
            uint8_t c = 0;
            if (!DecodeLiteral(ac, c))
                return false;
            Put(c, out);
            // seen_ stops at the window size; it bounds the position classes and the top class's
            // span.
            if (seen_ < kWindowSize)
                ++seen_;
            continue;
        }
        uint32_t length = 0;
        uint32_t position = 0;
        if (!DecodeMatch(ac, length, position))
            return false;
        seen_ = uint16_t(std::min<uint32_t>(kWindowSize, seen_ + length));
        // The match must point at a byte already produced and inside the window; position p lies p
        // + 1 bytes back.
        if (position >= produced_ || position >= kWindowSize)
            return false;
        // With at_ 2 and position 5, from wraps to 2 + 31200 - 6 = 31196.
        uint32_t from = at_ >= position + 1 ? at_ - position - 1 : at_ + kWindowSize - position - 1;
        // Copying byte by byte lets a match overlap what it writes: position 0 repeats the last
        // byte length times.
        for (uint32_t k = 0; k < length; ++k) {
            const uint8_t b = window_[from];
            if (++from == kWindowSize)
                from = 0;
            Put(b, out);
        }
    }
    return false;
}
