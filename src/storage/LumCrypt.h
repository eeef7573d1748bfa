#pragma once
// The keyed digest engine that guards book files and the configuration
// file. An extended-precision seed drives a chaotic generator; the
// generator shuffles a single cycle through all 16-bit values (the
// successor table); data is mixed through that cycle block by block and
// summed bytewise into the digest.
//
// The digest of a file depends bit for bit on x87 extended arithmetic, so a
// build on a platform whose long double is anything else must fail rather
// than write files no other build can read.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

static_assert(std::numeric_limits<long double>::digits == 64,
    "the digest needs long double to be the x87 extended format (64-bit mantissa)");

// The seed of the book header, text and tables.
inline constexpr long double TextSeed = 0.70710678118654752440L;
// The seed of a book's record area and of the configuration file.
inline constexpr long double RecordSeed = 0.57721566490153286061L;
// Every digest the program stores is 16 bytes long and mixed once.
inline constexpr uint32_t kDigestLength = 16;
inline constexpr uint32_t kDigestPasses = 1;

// One built successor table: a single cycle through all 65536 values. The
// successor array carries one padding entry past the last value so that a
// wide load at the last value stays inside it.
struct LumCryptTable {
    static constexpr uint32_t kSize = 65536;
    std::vector<uint16_t> successor = std::vector<uint16_t>(kSize + 1);
    std::vector<uint16_t> predecessor = std::vector<uint16_t>(kSize);
};

class LumCrypt {
public:
    static constexpr long double TextSeed = ::TextSeed;
    static constexpr long double RecordSeed = ::RecordSeed;
    // The generator's fixed starting parameter and its per-step increment.
    // Changing either makes every stored digest fail.
    static constexpr long double kGeneratorParameter = 0.01831563888873418029L;
    static constexpr long double kGeneratorIncrement = 2.3283064365386962890625e-10L;

    // Builds the successor table for the seed, or takes the one built
    // earlier in this process for the same seed.
    void BuildTable(long double seed);
    // Builds the table without consulting or filling the per-seed store.
    static std::shared_ptr<const LumCryptTable> BuildFreshTable(long double seed);

    // Starts a digest of `length` bytes per block, mixed `passes` times.
    void Begin(uint32_t length, uint32_t passes);
    void Update(const void* bytes, size_t count);
    // Closes a partly filled block and returns the digest; the block is
    // wiped.
    std::vector<uint8_t> Finish();

    // Mixes one block of the length given to Begin in place.
    void Mix(uint8_t* block) const;

    const LumCryptTable& Table() const { return *table_; }

    // Whether Update may use the processor's gather instructions where
    // they exist (on by default). Tests turn it off to check the portable
    // path against the wide one.
    static void AllowWideMix(bool allowed);
    static bool WideMixInUse();
    uint16_t Successor(uint16_t value) const { return table_->successor[value]; }
    uint16_t Predecessor(uint16_t value) const { return table_->predecessor[value]; }

private:
    void CloseBlock();
    void MixAndAdd16(const uint8_t* in);

    std::shared_ptr<const LumCryptTable> table_;
    uint32_t length_ = 0;
    uint32_t passes_ = 0;
    std::vector<uint8_t> block_;
    uint32_t fill_ = 0;
    std::vector<uint8_t> accumulator_;
};
