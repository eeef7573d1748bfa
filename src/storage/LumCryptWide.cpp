#include "storage/LumCryptWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstring>

namespace {

constexpr int kBlock = 16;
constexpr int kPairBytes = 2 * kBlock;  // one 256-bit register holds two blocks
constexpr int kStages = 4;              // b = 1, 2, 4, 8
constexpr int kChains = 4;              // independent registers in flight

// Byte permutations between the layouts of the four butterfly stages. In
// the layout of the stage with distance b, 16-bit word q of a block holds
// the pair (j, j + b) that the stage mixes, for the pairs in order; so a
// stage is one permutation, one gather of eight words per block and one
// narrowing. The last permutation puts the bytes back in their places.
struct Permutations {
    alignas(32) uint8_t toStage[kStages][kPairBytes];
    alignas(32) uint8_t toPlace[kPairBytes];
};

Permutations BuildPermutations()
{
    Permutations p{};
    uint8_t where[kPairBytes];  // current position of each byte of the pair of blocks
    for (int i = 0; i < kPairBytes; ++i)
        where[i] = uint8_t(i);
    int stage = 0;
    for (int b = 1; b < kBlock; b *= 2, ++stage) {
        uint8_t layout[kPairBytes];
        for (int block = 0; block < 2; ++block) {
            int q = 0;
            for (int g = 0; g < kBlock; g += 2 * b)
                for (int j = g; j < g + b; ++j, ++q) {
                    layout[block * kBlock + 2 * q] = uint8_t(block * kBlock + j);
                    layout[block * kBlock + 2 * q + 1] = uint8_t(block * kBlock + j + b);
                }
        }
        for (int d = 0; d < kPairBytes; ++d)
            p.toStage[stage][d] = where[layout[d]];
        for (int d = 0; d < kPairBytes; ++d)
            where[layout[d]] = uint8_t(d);
    }
    std::memcpy(p.toPlace, where, kPairBytes);
    return p;
}

const Permutations& Layouts()
{
    static const Permutations permutations = BuildPermutations();
    return permutations;
}

__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) size_t MixAndSumAvx512(
    const uint16_t* successor, const uint8_t* in, size_t count, uint8_t* accumulator)
{
    constexpr size_t kStep = size_t(kPairBytes) * kChains;
    const Permutations& p = Layouts();
    __m256i toStage[kStages];
    for (int s = 0; s < kStages; ++s)
        toStage[s] = _mm256_load_si256(reinterpret_cast<const __m256i*>(p.toStage[s]));
    const __m256i toPlace = _mm256_load_si256(reinterpret_cast<const __m256i*>(p.toPlace));
    // A 32-bit gather at 2 * value reads the wanted successor in its low
    // half; the narrowing keeps only that half.
    const auto* base = reinterpret_cast<const int*>(successor);
    // The masked forms with every lane set are used because the plain ones
    // start from an undefined register, which GCC 12 reports as
    // uninitialised.
    constexpr __mmask32 kAll32 = 0xFFFFFFFFu;
    constexpr __mmask16 kAll16 = 0xFFFF;
    const __m512i zero = _mm512_setzero_si512();
    __m256i sums[kChains];
    for (auto& s : sums)
        s = _mm256_setzero_si256();
    size_t done = 0;
    for (; done + kStep <= count; done += kStep) {
        __m256i v[kChains];
        for (int c = 0; c < kChains; ++c)
            v[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done + size_t(c) * kPairBytes));
        for (int s = 0; s < kStages; ++s) {
            for (int c = 0; c < kChains; ++c) {
                const __m256i pairs = _mm256_maskz_permutexvar_epi8(kAll32, toStage[s], v[c]);
                const __m512i index = _mm512_maskz_cvtepu16_epi32(kAll16, pairs);
                const __m512i gathered = _mm512_mask_i32gather_epi32(zero, kAll16, index, base, 2);
                v[c] = _mm512_maskz_cvtepi32_epi16(kAll16, gathered);
            }
        }
        for (int c = 0; c < kChains; ++c)
            sums[c] = _mm256_add_epi8(sums[c], _mm256_maskz_permutexvar_epi8(kAll32, toPlace, v[c]));
    }
    __m256i total = sums[0];
    for (int c = 1; c < kChains; ++c)
        total = _mm256_add_epi8(total, sums[c]);
    const __m128i folded = _mm_add_epi8(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    alignas(16) uint8_t sum[kBlock];
    _mm_store_si128(reinterpret_cast<__m128i*>(sum), folded);
    for (int i = 0; i < kBlock; ++i)
        accumulator[i] = uint8_t(accumulator[i] + sum[i]);
    return done;
}

} // namespace

bool LumCryptWideAvailable()
{
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    return available;
}

size_t LumCryptWideMixAndSum(const uint16_t* successor, const uint8_t* in, size_t count, uint8_t* accumulator)
{
    return LumCryptWideAvailable() ? MixAndSumAvx512(successor, in, count, accumulator) : 0;
}

#else

bool LumCryptWideAvailable()
{
    return false;
}

size_t LumCryptWideMixAndSum(const uint16_t*, const uint8_t*, size_t, uint8_t*)
{
    return 0;
}

#endif
