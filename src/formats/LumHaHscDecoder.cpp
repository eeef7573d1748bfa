/*
 * Decodes an HA HSC stream one byte at a time: Run finds the longest stored context matching the
 * latest bytes, decodes a symbol from it, and on each escape tries the next shorter match with the
 * symbols already offered excluded, ending in an equal-odds choice among the remaining bytes and
 * the end symbol. Contexts are slots in parallel arrays, each with a chain of frequency blocks, a
 * hash chain for lookup and a place in a recency list for recycling. Every decode leaves an update
 * stack that AddSymbol consumes before MakeContext adds the missing longer contexts. Run resets
 * the model first, so each call starts fresh.
 */
#include "formats/LumHaHscDecoder.h"

#include <algorithm>

namespace {

constexpr uint8_t kInitialEscapeLimit = 32;
constexpr uint8_t kNoEscapeThreshold = 5;
constexpr uint16_t kNoEscapeSmallTotal = 4;
constexpr uint8_t kNoEscapeMax = 10;
constexpr uint16_t kRareCount = 3;
constexpr uint16_t kMaxTotal = 8000;
constexpr uint8_t kRefreshStart = 4;
constexpr uint8_t kUnused = 0xFF;
constexpr uint16_t kEscapeFlag = 0x8000;
constexpr size_t kOutputBlock = 65536;
constexpr int64_t kParkMillerModulus = 2147483647;
constexpr int64_t kParkMillerMultiplier = 16807;
constexpr int64_t kParkMillerSeed = 10;

// The arithmetic decoder holds 16 bits of the stream ahead of the symbols
// it has decoded.
constexpr uint64_t kCodeLookahead = 16;

}  // namespace

LumHaHscDecoder::LumHaHscDecoder()
    : hashHead_(kHashSize), hashNext_(kContexts), expirePrev_(kContexts), expireNext_(kContexts),
      contextLength_(kContexts), symbolCount_(kContexts), total_(kContexts), rare_(kContexts),
      refresh_(kContexts), contextBytes_(kContexts), count_(kBlocks), symbol_(kBlocks), nextBlock_(kBlocks)
{
    // Each entry is the next Park-Miller value cut to its low bits so that it can index the hash
    // table; Hash and FindLongest chain through this table.
    int64_t z = kParkMillerSeed;
    for (auto& r : randomTable_) {
        z = (z * kParkMillerMultiplier) % kParkMillerModulus;
        r = uint16_t(z & (kHashSize - 1));
    }
}

void LumHaHscDecoder::ResetModel()
{
    maxOrder_ = kMaxOrder;
    // initialEscape_ tracks per order how often a context with a single count escapes; starting at
    // half of kInitialEscapeLimit for order 0 and one below it for the others makes EscapeOdds
    // first answer 2 for order 0 and 1 for the rest.
    initialEscape_[0] = kInitialEscapeLimit >> 1;
    for (int i = 1; i <= kMaxOrder; ++i)
        initialEscape_[size_t(i)] = (kInitialEscapeLimit >> 1) - 1;
    // Once this many order-4 contexts have been recycled, MakeContext lowers maxOrder_ and Run
    // stops creating order-4 contexts.
    dropCount_ = kContexts / 4;
    noEscape_ = 0;
    releaseAt_ = 0;
    searchHash_.fill(0);
    std::fill(hashHead_.begin(), hashHead_.end(), kNil);
    // Every context starts unused, with no extra blocks, in the recency list in index order, so
    // the last index is the first one MakeContext takes.
    for (uint16_t i = 0; i < kContexts; ++i) {
        expireNext_[i] = uint16_t(i + 1);
        expirePrev_[i] = uint16_t(i - 1);
        contextLength_[i] = kUnused;
        nextBlock_[i] = kNil;
    }
    expireFirst_ = 0;
    expireLast_ = kContexts - 1;
    // Blocks from kContexts up form the free list; blocks below it are the contexts' own first
    // blocks and never join it.
    for (uint16_t i = kContexts; i < kBlocks - 1; ++i)
        nextBlock_[i] = uint16_t(i + 1);
    nextBlock_[kBlocks - 1] = kNil;
    freeBlocks_ = kContexts;
    current_.fill(0);
    excluded_.fill(0);
    excludedCount_ = 0;
    stackTop_ = 0;
}

// Each step mixes the next byte into the previous hash through randomTable_; length 0 gives 0, the
// chain where order-0 contexts hang. FindLongest builds the same values one byte at a time.
uint16_t LumHaHscDecoder::Hash(const uint8_t* context, int length) const
{
    uint16_t h = 0;
    for (int i = 0; i < length; ++i)
        h = randomTable_[i == 0 ? context[0] : (context[i] + h) & (kHashSize - 1)];
    return h;
}

// Frees the blocks of the rarest symbols of the next context (in turn)
// that is not on the update stack: every count is divided by the smallest
// count plus one and the symbols that drop to zero go.
bool LumHaHscDecoder::ReleaseBlocks()
{
    // Advances releaseAt_ round-robin to a context with more than one block that is not on the
    // update stack; AddSymbol has already popped the entry it is serving, so the check runs
    // through stackTop_ inclusive to cover it, which keeps the stacked block indices valid. Four
    // full rounds without a candidate make the release fail.
    uint32_t guard = 0;
    uint16_t i = 0;
    do {
        do {
            if (++releaseAt_ == kContexts)
                releaseAt_ = 0;
            if (++guard > 4u * kContexts)
                return false;
        } while (nextBlock_[releaseAt_] == kNil);
        for (i = 0; i <= stackTop_; ++i) {
            if ((stackContext_[i] & ~kEscapeFlag) == releaseAt_)
                break;
        }
    } while (i <= stackTop_);
    const uint16_t r = releaseAt_;
    uint16_t d = count_[r];
    for (uint16_t b = nextBlock_[r]; b != kNil; b = nextBlock_[b])
        d = std::min(d, count_[b]);
    // The smallest count plus one, so the smallest count divides to zero and its block goes.
    // Example: counts 1, 5, 3 give d = 2.
    ++d;
    // The head block belongs to the context and cannot be freed, so when it holds a rarest count
    // the first later block with a count of at least d (or the last block) is copied into it, and
    // every block from the head's successor through that one joins the free list. In the example,
    // 5 moves into the head, leaving 5 and 3.
    if (count_[r] < d) {
        uint16_t b = nextBlock_[r];
        while (count_[b] < d && nextBlock_[b] != kNil)
            b = nextBlock_[b];
        count_[r] = count_[b];
        symbol_[r] = symbol_[b];
        const uint16_t rest = nextBlock_[b];
        nextBlock_[b] = freeBlocks_;
        freeBlocks_ = nextBlock_[r];
        nextBlock_[r] = rest;
        // Only the copied symbol is left, and its count stays undivided.
        if (rest == kNil) {
            symbolCount_[r] = 0;
            total_[r] = count_[r];
            rare_[r] = total_[r] < kRareCount ? 1 : 0;
            return true;
        }
    }
    // In the example 5 / 2 = 2 and 3 / 2 = 1, for a total of 3 with both symbols rare.
    count_[r] = uint16_t(count_[r] / d);
    total_[r] = count_[r];
    rare_[r] = total_[r] < kRareCount ? 1 : 0;
    symbolCount_[r] = 0;
    uint16_t prev = r;
    uint16_t b = nextBlock_[prev];
    while (b != kNil) {
        if (count_[b] < d) {
            nextBlock_[prev] = nextBlock_[b];
            nextBlock_[b] = freeBlocks_;
            freeBlocks_ = b;
            b = nextBlock_[prev];
        } else {
            ++symbolCount_[r];
            count_[b] = uint16_t(count_[b] / d);
            total_[r] = uint16_t(total_[r] + count_[b]);
            if (count_[b] < kRareCount)
                ++rare_[r];
            prev = b;
            b = nextBlock_[b];
        }
    }
    return true;
}

// Recycles the least recently used context for the current context bytes
// of the given length, with c as its one symbol.
bool LumHaHscDecoder::MakeContext(uint8_t length, uint8_t c)
{
    // The least recently used context is taken from the tail and put at the front of the recency
    // list.
    const uint16_t nc = expireLast_;
    if (nc >= kContexts)
        return false;
    expireLast_ = expirePrev_[nc];
    expirePrev_[expireFirst_] = nc;
    expireNext_[nc] = expireFirst_;
    expireFirst_ = nc;
    // A context that held data is unhooked from its hash chain and its extra blocks are spliced
    // onto the free list as one chain; a chain that lacks it fails the decode.
    if (contextLength_[nc] != kUnused) {
        if (contextLength_[nc] == kMaxOrder && --dropCount_ == 0)
            maxOrder_ = kMaxOrder - 1;
        const uint16_t h = Hash(contextBytes_[nc].data(), contextLength_[nc]);
        if (hashHead_[h] == nc) {
            hashHead_[h] = hashNext_[nc];
        } else {
            uint16_t i = hashHead_[h];
            while (i != kNil && hashNext_[i] != nc)
                i = hashNext_[i];
            if (i == kNil)
                return false;
            hashNext_[i] = hashNext_[nc];
        }
        if (nextBlock_[nc] != kNil) {
            uint16_t last = nextBlock_[nc];
            while (nextBlock_[last] != kNil)
                last = nextBlock_[last];
            nextBlock_[last] = freeBlocks_;
            freeBlocks_ = nextBlock_[nc];
        }
    }
    nextBlock_[nc] = kNil;
    rare_[nc] = 1;
    total_[nc] = 1;
    count_[nc] = 1;
    symbol_[nc] = c;
    refresh_[nc] = kRefreshStart;
    symbolCount_[nc] = 0;
    contextLength_[nc] = length;
    contextBytes_[nc] = current_;
    const uint16_t h = Hash(current_.data(), length);
    // A new context goes to the head of its chain, so FindNext meets it before older ones with the
    // same hash.
    hashNext_[nc] = hashHead_[h];
    hashHead_[h] = nc;
    return true;
}

void LumHaHscDecoder::MoveToFront(uint16_t cp)
{
    if (cp == expireFirst_)
        return;
    // A context at the tail only moves expireLast_ back; any other is unlinked from both
    // neighbours before becoming the head.
    if (cp == expireLast_) {
        expireLast_ = expirePrev_[cp];
    } else {
        expirePrev_[expireNext_[cp]] = expirePrev_[cp];
        expireNext_[expirePrev_[cp]] = expireNext_[cp];
    }
    expirePrev_[expireFirst_] = cp;
    expireNext_[cp] = expireFirst_;
    expireFirst_ = cp;
}

// Counts the decoded symbol in every context on the update stack; the
// contexts it escaped from learn it as a new symbol.
bool LumHaHscDecoder::AddSymbol(uint8_t c)
{
    // Entries are popped from the shortest context tried back to the longest.
    while (stackTop_ != 0) {
        uint16_t i = stackBlock_[--stackTop_];
        uint16_t cp = stackContext_[stackTop_];
        if ((cp & kEscapeFlag) != 0) {
            cp = uint16_t(cp & ~kEscapeFlag);
            // An escaped context learns c as a new block with count 1, appended after the last
            // block ExcludeSymbols recorded; if no block is free, ReleaseBlocks takes some from
            // another context.
            if (freeBlocks_ == kNil && !ReleaseBlocks())
                return false;
            nextBlock_[i] = freeBlocks_;
            i = nextBlock_[i];
            freeBlocks_ = nextBlock_[freeBlocks_];
            nextBlock_[i] = kNil;
            count_[i] = 1;
            symbol_[i] = c;
            ++symbolCount_[cp];
            ++rare_[cp];
        } else if (++count_[i] == kRareCount) {
            --rare_[cp];
        }
        total_[cp] = uint16_t(total_[cp] + 1);
        // refresh_ falls when the symbol's doubled count is below the mean count per symbol
        // (symbolCount_ + 1 symbols) and climbs back toward kRefreshStart otherwise. Example:
        // count 2, total 30, five symbols: 4 < 6, so it falls.
        if ((uint32_t(count_[i]) << 1) < uint32_t(total_[cp]) / (uint32_t(symbolCount_[cp]) + 1))
            --refresh_[cp];
        else if (refresh_[cp] < kRefreshStart)
            ++refresh_[cp];
        // Counts above 1 are halved and the total and rare tally recomputed, while counts of 1
        // stay 1. Example: 9, 4, 1 become 4, 2, 1, total 7, two rare.
        if (refresh_[cp] == 0 || total_[cp] >= kMaxTotal) {
            ++refresh_[cp];
            rare_[cp] = 0;
            total_[cp] = 0;
            for (uint16_t b = cp; b != kNil; b = nextBlock_[b]) {
                if (count_[b] > 1) {
                    count_[b] = uint16_t(count_[b] >> 1);
                    total_[cp] = uint16_t(total_[cp] + count_[b]);
                    if (count_[b] < kRareCount)
                        ++rare_[cp];
                } else {
                    total_[cp] = uint16_t(total_[cp] + 1);
                    ++rare_[cp];
                }
            }
        }
    }
    return true;
}

uint16_t LumHaHscDecoder::FindNext()
{
    // Resumes just below the last length found, so each call yields the next shorter stored
    // context matching current_, down to order 0 where zero bytes always compare equal, then kNil.
    // guard caps the chain walk at kContexts links.
    for (int len = searchLength_ - 1; len >= 0; --len) {
        uint32_t guard = 0;
        for (uint16_t cp = hashHead_[searchHash_[size_t(len)]]; cp != kNil && guard++ < kContexts; cp = hashNext_[cp]) {
            if (contextLength_[cp] != len)
                continue;
            if (std::equal(current_.begin(), current_.begin() + len, contextBytes_[cp].begin())) {
                searchLength_ = len;
                return cp;
            }
        }
    }
    return kNil;
}

uint16_t LumHaHscDecoder::FindLongest()
{
    // searchHash_[i] equals Hash of the first i bytes of current_; searchHash_[0] stays 0 from
    // ResetModel.
    searchHash_[1] = randomTable_[current_[0]];
    for (int i = 2; i <= kMaxOrder; ++i)
        searchHash_[size_t(i)] = randomTable_[(current_[size_t(i - 1)] + searchHash_[size_t(i - 1)]) & (kHashSize - 1)];
    stackTop_ = 0;
    // Clears only the flags set for the previous byte, using the stack of excluded symbols.
    while (excludedCount_ > 0)
        excluded_[excludedStack_[size_t(--excludedCount_)]] = 0;
    // Starting one above kMaxOrder makes the first search try order 4 even after maxOrder_ has
    // dropped, so existing order-4 contexts still serve.
    searchLength_ = kMaxOrder + 1;
    return FindNext();
}

uint16_t LumHaHscDecoder::EscapeOdds(uint16_t escapes, uint16_t cp) const
{
    const uint32_t symbols = uint32_t(symbolCount_[cp]) + 1;
    // A context with a single count gets 2 or 1 by its order's initialEscape_, one holding all 256
    // symbols gets 1, and one whose symbols are at least half its total scales the rare tally by 2
    // × symbols / total, adding half the symbols when every count is 1. Example: rare 3, three
    // symbols, total 3: 3 × 6 / 3 = 6, plus 1, gives 7. The result is never below 1.
    if (total_[cp] == 1)
        return initialEscape_[contextLength_[cp]] >= (kInitialEscapeLimit >> 1) ? 2 : 1;
    if (symbolCount_[cp] == 255)
        return 1;
    if (symbolCount_[cp] != 0 && (symbols << 1) >= total_[cp]) {
        escapes = uint16_t(int16_t(int32_t(escapes) * int32_t(symbols << 1) / int32_t(total_[cp])));
        if (symbols == total_[cp])
            escapes = uint16_t(escapes + (symbols >> 1));
    }
    return escapes != 0 ? escapes : 1;
}

// Excludes every symbol of the context from the shorter contexts still to
// be tried; `last` receives the context's last block.
void LumHaHscDecoder::ExcludeSymbols(uint16_t cp, uint16_t& last)
{
    // Each symbol is flagged and pushed only once, so FindLongest can clear exactly these flags.
    for (uint16_t b = cp; b != kNil; last = b, b = nextBlock_[b]) {
        if (excluded_[symbol_[b]] == 0) {
            excludedStack_[size_t(excludedCount_++)] = symbol_[b];
            excluded_[symbol_[b]] = 1;
        }
    }
}

bool LumHaHscDecoder::DecodeFirst(LumHaArithmeticDecoder& ac, uint16_t cp, int& c)
{
    const uint16_t escape = EscapeOdds(rare_[cp], cp);
    const uint8_t order = contextLength_[cp];
    // After a run of symbols without escapes the escape gets less room.
    int shift = 0;
    if (noEscape_ >= kNoEscapeThreshold)
        shift = total_[cp] <= kNoEscapeSmallTotal && noEscape_ == kNoEscapeMax ? 2 : 1;
    // Scaling the symbol counts by 2^shift leaves the escape unscaled, and the decoded value is
    // shifted back so the search runs on raw counts. Example: total 4, escape 2, noEscape_ 10
    // gives shift 2 and a range of 16 + 2.
    const uint32_t total = uint32_t(total_[cp]) << shift;
    uint32_t value = 0;
    if (!ac.Threshold(total + escape, value))
        return false;
    value >>= shift;
    uint32_t sum = 0;
    uint32_t freq = 0;
    uint16_t b = cp;
    for (; b != kNil; b = nextBlock_[b]) {
        if (sum + count_[b] > value) {
            freq = uint32_t(count_[b]) << shift;
            break;
        }
        sum += count_[b];
    }
    sum <<= shift;
    // DecodeFirst starts a fresh update stack with this context as its only entry.
    stackTop_ = 1;
    if (b != kNil) {
        if (!ac.Take(sum, sum + freq, total + escape))
            return false;
        // A single-count context that predicts right lowers its order's initialEscape_, and one
        // that escapes raises it up to kInitialEscapeLimit, steering EscapeOdds between 2 and 1.
        if (total_[cp] == 1 && initialEscape_[order] != 0)
            --initialEscape_[order];
        stackBlock_[0] = b;
        stackContext_[0] = cp;
        c = symbol_[b];
        // noEscape_ counts successes up to kNoEscapeMax and an escape zeroes it.
        if (noEscape_ < kNoEscapeMax)
            ++noEscape_;
        return true;
    }
    if (!ac.Take(total, total + escape, total + escape))
        return false;
    if (total_[cp] == 1 && initialEscape_[order] < kInitialEscapeLimit)
        ++initialEscape_[order];
    uint16_t last = cp;
    ExcludeSymbols(cp, last);
    // The escape flag tells AddSymbol to append c after `last`.
    stackContext_[0] = uint16_t(kEscapeFlag | cp);
    stackBlock_[0] = last;
    c = kEscape;
    noEscape_ = 0;
    return true;
}

bool LumHaHscDecoder::DecodeRest(LumHaArithmeticDecoder& ac, uint16_t cp, int& c)
{
    // The update stack holds at most kMaxOrder + 1 entries.
    if (stackTop_ > kMaxOrder)
        return false;
    // Only symbols no longer context offered count, both in the total and in the rare tally passed
    // to EscapeOdds.
    uint32_t total = 0;
    uint16_t rare = 0;
    for (uint16_t b = cp; b != kNil; b = nextBlock_[b]) {
        if (excluded_[symbol_[b]] == 0) {
            total += count_[b];
            if (count_[b] < kRareCount)
                ++rare;
        }
    }
    const uint16_t escape = EscapeOdds(rare, cp);
    const uint8_t order = contextLength_[cp];
    uint32_t value = 0;
    if (!ac.Threshold(total + escape, value))
        return false;
    uint32_t sum = 0;
    uint32_t freq = 0;
    uint16_t b = cp;
    for (; b != kNil; b = nextBlock_[b]) {
        if (excluded_[symbol_[b]] != 0)
            continue;
        if (sum + count_[b] > value) {
            freq = count_[b];
            break;
        }
        sum += count_[b];
    }
    if (b != kNil) {
        if (!ac.Take(sum, sum + freq, total + escape))
            return false;
        if (total_[cp] == 1 && initialEscape_[order] != 0)
            --initialEscape_[order];
        stackBlock_[stackTop_] = b;
        stackContext_[stackTop_++] = cp;
        c = symbol_[b];
        ++noEscape_;
        return true;
    }
    if (!ac.Take(total, total + escape, total + escape))
        return false;
    if (total_[cp] == 1 && initialEscape_[order] < kInitialEscapeLimit)
        ++initialEscape_[order];
    uint16_t last = cp;
    ExcludeSymbols(cp, last);
    stackContext_[stackTop_] = uint16_t(kEscapeFlag | cp);
    stackBlock_[stackTop_++] = last;
    c = kEscape;
    return true;
}

// Every byte not excluded yet has the same odds, and so has the end symbol.
bool LumHaHscDecoder::DecodeNew(LumHaArithmeticDecoder& ac, int& c)
{
    // Example: with 3 bytes excluded the total is 254; a value of 253 passes every remaining byte,
    // leaving c at 256, the end symbol, taken as 253 to 254.
    const auto total = uint32_t(257 - excludedCount_);
    uint32_t value = 0;
    if (!ac.Threshold(total, value))
        return false;
    uint32_t sum = 0;
    for (c = 0; c < 256; ++c) {
        if (excluded_[size_t(c)] != 0)
            continue;
        if (sum + 1 > value)
            break;
        ++sum;
    }
    return ac.Take(sum, sum + 1, total);
}

LumStatus LumHaHscDecoder::Decode(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    const bool decoded = Run(in, size, out);
    return in.Outcome(decoded, kCodeLookahead);
}

bool LumHaHscDecoder::Run(LumBitReader& in, uint64_t size, LumMemberOutput& out)
{
    ResetModel();
    LumHaArithmeticDecoder ac(in);
    std::vector<uint8_t> block;
    block.reserve(kOutputBlock);
    uint64_t produced = 0;
    while (true) {
        // Checked before each byte, so a stream with no end symbol stops at the member's end or
        // once output passes size.
        if (in.Overrun(kCodeLookahead) || produced > size)
            return false;
        uint16_t cp = FindLongest();
        // Orders from one above the longest match up to maxOrder_ are missing and get made after
        // the byte; with no match, orders maxOrder_ down to 0 are made. Example: an order-2 match
        // with maxOrder_ 4 makes orders 4 and 3.
        const int shortest = cp == kNil ? 0 : contextLength_[cp] + 1;
        int longest = maxOrder_ + 1;
        int c = kEscape;
        while (true) {
            if (cp == kNil) {
                if (!DecodeNew(ac, c))
                    return false;
                break;
            }
            // FindLongest clears the exclusions, so the first context uses DecodeFirst; any escape
            // excludes at least its head symbol, so shorter ones use DecodeRest.
            if (!(excludedCount_ != 0 ? DecodeRest(ac, cp, c) : DecodeFirst(ac, cp, c)))
                return false;
            if (c != kEscape) {
                MoveToFront(cp);
                break;
            }
            cp = FindNext();
        }
        // The end symbol stops decoding, and the bytes buffered so far are still written.
        if (c == kEscape)
            break;
        // AddSymbol runs before MakeContext, which may recycle any context, so the stack entries
        // still point at live contexts and blocks; it also empties the stack.
        if (!AddSymbol(uint8_t(c)))
            return false;
        while (longest > shortest) {
            if (!MakeContext(uint8_t(--longest), uint8_t(c)))
                return false;
        }
        block.push_back(uint8_t(c));
        if (block.size() == kOutputBlock) {
            out.Write(block.data(), block.size());
            block.clear();
        }
        ++produced;
        // current_ shifts only after MakeContext, so the new contexts are keyed by the bytes
        // before c and hold c as their symbol; current_[0] is the newest byte.
        current_ = {uint8_t(c), current_[0], current_[1], current_[2]};
    }
    out.Write(block.data(), block.size());
    return produced <= size;
}
