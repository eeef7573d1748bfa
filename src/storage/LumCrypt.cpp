#include "storage/LumCrypt.h"

#include "storage/LumCryptWide.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace {

constexpr uint32_t kTableSize = LumCryptTable::kSize;

// The generator must run at the full 64-bit mantissa. Linux starts every
// thread that way, but a library that lowered the x87 precision would
// silently change every digest, so the precision is set explicitly while a
// table is built and restored afterwards.
class ExtendedPrecisionScope {
public:
    ExtendedPrecisionScope()
    {
#if defined(__x86_64__) || defined(__i386__)
        _FPU_GETCW(saved_);
        fpu_control_t wanted = (saved_ & ~fpu_control_t(_FPU_EXTENDED)) | _FPU_EXTENDED;
        _FPU_SETCW(wanted);
#endif
    }
    ~ExtendedPrecisionScope()
    {
#if defined(__x86_64__) || defined(__i386__)
        _FPU_SETCW(saved_);
#endif
    }
    ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
    ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

private:
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t saved_ = 0;
#endif
};

// The chaotic generator: a fractional-part map whose parameter creeps up by
// a fixed increment at every step. Values below one half are rejected, so
// each output is 2x - 1 for some x in [0.5, 1).
class Generator {
public:
    explicit Generator(long double seed) : x_(seed), y_(LumCrypt::kGeneratorParameter) {}

    long double Next()
    {
        do {
            x_ = x_ / y_;
            x_ = y_ + x_;
            x_ = x_ - std::floor(x_);
            y_ = y_ + LumCrypt::kGeneratorIncrement;
        } while (x_ < 0.5L);
        return 2.0L * x_ - 1.0L;
    }

private:
    long double x_;
    long double y_;
};

// Exchanges the places of the values a and b in the cycle held by the two
// link arrays, keeping it one single cycle.
void ExchangeInCycle(LumCryptTable& t, uint16_t a, uint16_t b)
{
    if (a == b)
        return;
    auto& next = t.successor;
    auto& prev = t.predecessor;
    if (next[b] == a)
        std::swap(a, b);
    if (next[a] == b) {
        // Neighbours: ... p a b n ... becomes ... p b a n ...
        const uint16_t p = prev[a];
        const uint16_t n = next[b];
        next[p] = b;
        prev[b] = p;
        next[b] = a;
        prev[a] = b;
        next[a] = n;
        prev[n] = a;
        return;
    }
    const uint16_t pa = prev[a], na = next[a];
    const uint16_t pb = prev[b], nb = next[b];
    next[pa] = b;
    prev[b] = pa;
    next[b] = na;
    prev[na] = b;
    next[pb] = a;
    prev[a] = pb;
    next[a] = nb;
    prev[nb] = a;
}

// The seed's identity is its ten significant bytes; the padding of the
// in-memory long double carries nothing.
using SeedKey = std::array<uint8_t, 10>;

SeedKey KeyOf(long double seed)
{
    SeedKey key{};
    std::memcpy(key.data(), &seed, key.size());
    return key;
}

struct TableStore {
    std::mutex lock;
    std::map<SeedKey, std::shared_ptr<const LumCryptTable>> tables;
};

TableStore& Store()
{
    static TableStore store;
    return store;
}

bool wideMixAllowed = true;

} // namespace

std::shared_ptr<const LumCryptTable> LumCrypt::BuildFreshTable(long double seed)
{
    auto table = std::make_shared<LumCryptTable>();
    for (uint32_t v = 0; v < kTableSize; ++v) {
        table->successor[v] = uint16_t(v + 1);
        table->predecessor[v] = uint16_t(v - 1);
    }
    ExtendedPrecisionScope precision;
    Generator generator(seed);
    for (uint32_t i = 0; i + 1 < kTableSize; ++i) {
        const long double r = generator.Next();
        // The product is rounded to a double before the floor; a product
        // that rounds up to the whole remaining span is held at the last
        // value so the exchange partner never leaves the table.
        const double scaled = static_cast<double>(r * static_cast<long double>(kTableSize - i));
        const uint32_t offset = std::min<uint32_t>(uint32_t(std::floor(scaled)), kTableSize - 1 - i);
        ExchangeInCycle(*table, uint16_t(i), uint16_t(i + offset));
    }
    return table;
}

void LumCrypt::BuildTable(long double seed)
{
    const SeedKey key = KeyOf(seed);
    TableStore& store = Store();
    {
        std::lock_guard<std::mutex> guard(store.lock);
        auto it = store.tables.find(key);
        if (it != store.tables.end()) {
            table_ = it->second;
            return;
        }
    }
    auto built = BuildFreshTable(seed);
    std::lock_guard<std::mutex> guard(store.lock);
    table_ = store.tables.emplace(key, std::move(built)).first->second;
}

void LumCrypt::AllowWideMix(bool allowed)
{
    wideMixAllowed = allowed;
}

bool LumCrypt::WideMixInUse()
{
    return wideMixAllowed && LumCryptWideAvailable();
}

void LumCrypt::Begin(uint32_t length, uint32_t passes)
{
    length_ = length;
    passes_ = passes;
    block_.assign(length, 0);
    accumulator_.assign(length, 0);
    fill_ = 0;
}

void LumCrypt::Mix(uint8_t* block) const
{
    const uint16_t* next = table_->successor.data();
    const uint32_t n = length_;
    for (uint32_t pass = 0; pass < passes_; ++pass) {
        for (uint32_t b = 1; b < n; b *= 2) {
            for (uint32_t g = 0; g < n; g += 2 * b) {
                const uint32_t stop = std::min(g + b, n);
                for (uint32_t j = g; j < stop; ++j) {
                    uint32_t k = j + b;
                    if (k >= n)
                        k -= n;
                    const uint16_t w = next[block[j] | (uint32_t(block[k]) << 8)];
                    block[j] = uint8_t(w);
                    block[k] = uint8_t(w >> 8);
                }
            }
        }
    }
}

// The same butterfly as Mix, unrolled for the 16-byte blocks every stored
// digest uses: the whole range of a book passes through here.
void LumCrypt::MixAndAdd16(const uint8_t* in)
{
    const uint16_t* next = table_->successor.data();
    uint8_t block[16];
    std::memcpy(block, in, 16);
    for (uint32_t pass = 0; pass < passes_; ++pass) {
        for (uint32_t b = 1; b < 16; b *= 2) {
            for (uint32_t g = 0; g < 16; g += 2 * b) {
                for (uint32_t j = g; j < g + b; ++j) {
                    const uint16_t w = next[block[j] | (uint32_t(block[j + b]) << 8)];
                    block[j] = uint8_t(w);
                    block[j + b] = uint8_t(w >> 8);
                }
            }
        }
    }
    for (int i = 0; i < 16; ++i)
        accumulator_[i] = uint8_t(accumulator_[i] + block[i]);
}

void LumCrypt::CloseBlock()
{
    std::fill(block_.begin() + fill_, block_.end(), uint8_t(0));
    Mix(block_.data());
    for (uint32_t i = 0; i < length_; ++i)
        accumulator_[i] = uint8_t(accumulator_[i] + block_[i]);
    fill_ = 0;
}

void LumCrypt::Update(const void* bytes, size_t count)
{
    const auto* in = static_cast<const uint8_t*>(bytes);
    if (length_ == 0)
        return;
    while (count > 0) {
        if (fill_ == 0 && length_ == 16) {
            if (passes_ == 1 && wideMixAllowed) {
                const size_t done =
                    LumCryptWideMixAndSum(table_->successor.data(), in, count, accumulator_.data());
                in += done;
                count -= done;
            }
            while (count >= 16) {
                MixAndAdd16(in);
                in += 16;
                count -= 16;
            }
            if (count == 0)
                break;
        }
        const uint32_t piece = uint32_t(std::min<size_t>(count, length_ - fill_));
        std::memcpy(block_.data() + fill_, in, piece);
        fill_ += piece;
        in += piece;
        count -= piece;
        if (fill_ == length_)
            CloseBlock();
    }
}

std::vector<uint8_t> LumCrypt::Finish()
{
    if (fill_ > 0)
        CloseBlock();
    std::vector<uint8_t> digest = std::move(accumulator_);
    // The block may hold the last bytes of the digested data; it is wiped
    // in a way the compiler cannot drop as a dead store.
    if (!block_.empty())
        explicit_bzero(block_.data(), block_.size());
    block_.clear();
    block_.shrink_to_fit();
    accumulator_.clear();
    fill_ = 0;
    return digest;
}
