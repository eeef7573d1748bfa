#include "books/LumItemEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The buffer is handed on once it holds this much; room beyond it takes
// one text run.
constexpr size_t kDrainAt = size_t(1) << 16;
constexpr size_t kRunRoom = 1 + 2 * (LumItemEncoder::kMaxWordUnits + 1);
// A run's units are copied in pieces of 16 bytes that may reach this far
// past its end.
constexpr size_t kCopySlack = 16;

// Space runs needed for n spaces: runs of 255 while 256 or more remain, so
// the last run is never empty (600 spaces are 255, 255 and 90).
uint64_t SpaceRunCount(uint64_t n)
{
    return n <= LumItemEncoder::kMaxSpaceRun ? 1 : (n - LumItemEncoder::kMaxSpaceRun - 1) / LumItemEncoder::kMaxSpaceRun + 2;
}

// The first unit at or below U+0020 in [from, limit), or limit. Words are
// short and their ends come without pattern, so eight units are looked at
// together where the processor allows: the loop then rarely branches
// wrongly.
size_t WordEnd(const char16_t* units, size_t from, size_t limit)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(32);
    const __m128i zero = _mm_setzero_si128();
    while (from + 8 <= limit) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from));
        // A unit above U+0020 keeps something after a saturating
        // subtraction of 32.
        const int blank = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, space), zero));
        if (blank != 0)
            return from + size_t(std::countr_zero(unsigned(blank))) / 2;
        from += 8;
    }
#endif
    while (from < limit && units[from] > 32)
        ++from;
    return from;
}

} // namespace

LumItemEncoder::LumItemEncoder(LumItemSink* sink) : sink_(sink)
{
    if (sink_ != nullptr)
        buffer_.resize(kDrainAt + kRunRoom + 2 + kCopySlack);
}

void LumItemEncoder::StartWord()
{
    if (pendingSpaces_ != 0)
        FlushSpaces();
    // The whole run fits behind the drain mark.
    DrainIfFull();
    runStart_ = fill_;
    runLength_ = 0;
    if (tabArmed_) {
        tabArmed_ = false;
        PutUnit(u'\t');
    }
}

void LumItemEncoder::PutUnits(const char16_t* units, size_t count, size_t readable)
{
    if (sink_ != nullptr) {
        uint8_t* out = buffer_.data() + runStart_ + 1 + 2 * size_t(runLength_);
        size_t k = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Words are short: they go in pieces of eight units of a fixed
            // size, which may read on past the word (as far as the caller's
            // units go) and write on past it into the buffer's slack.
            for (; k < count && k + 8 <= readable; k += 8)
                std::memcpy(out + 2 * k, units + k, 16);
        }
        for (; k < count; ++k) {
            out[2 * k] = uint8_t(units[k]);
            out[2 * k + 1] = uint8_t(units[k] >> 8);
        }
    }
    runLength_ += uint32_t(count);
}

void LumItemEncoder::FeedUnits(const char16_t* units, size_t count)
{
    size_t i = 0;
    while (i < count) {
        if (units[i] <= 32) {
            Feed(units[i++]);
            continue;
        }
        if (wordUnits_ == 0)
            StartWord();
        const size_t limit = i + std::min<size_t>(count - i, kMaxWordUnits - wordUnits_);
        const size_t end = WordEnd(units, i, limit);
        const auto taken = uint32_t(end - i);
        PutUnits(units + i, taken, count - i);
        wordUnits_ += taken;
        column_ += taken;
        if (wordUnits_ == kMaxWordUnits)
            FlushWord();
        i = end;
    }
}

void LumItemEncoder::FlushWord()
{
    const uint32_t size = 1 + 2 * runLength_;
    bytes_ += size;
    if (sink_ != nullptr) {
        buffer_[runStart_] = uint8_t(runLength_);
        fill_ = runStart_ + size;
    }
    wordUnits_ = 0;
    runLength_ = 0;
}

void LumItemEncoder::PutPair(uint8_t first, uint8_t second)
{
    bytes_ += 2;
    if (sink_ == nullptr)
        return;
    DrainIfFull();
    buffer_[fill_++] = first;
    buffer_[fill_++] = second;
}

void LumItemEncoder::FlushSpaces()
{
    uint64_t n = pendingSpaces_;
    pendingSpaces_ = 0;
    if (sink_ == nullptr) {
        bytes_ += 2 * SpaceRunCount(n);
        return;
    }
    while (n > kMaxSpaceRun) {
        PutPair(0, uint8_t(kMaxSpaceRun));
        n -= kMaxSpaceRun;
    }
    PutPair(0, uint8_t(n));
}

void LumItemEncoder::EndLine()
{
    if (wordUnits_ != 0)
        FlushWord();
    if (pendingSpaces_ != 0)
        FlushSpaces();
    PutPair(0, 0);
}

void LumItemEncoder::DrainIfFull()
{
    if (fill_ >= kDrainAt)
        Drain();
}

void LumItemEncoder::Drain()
{
    if (sink_ != nullptr && fill_ != 0)
        sink_->Write(buffer_.data(), fill_);
    fill_ = 0;
}
