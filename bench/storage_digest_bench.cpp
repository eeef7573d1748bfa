// The keyed digest over a book-sized file through the book-reading cluster
// geometry (1 MiB x 5), against a plain read of the same range through the
// same cache in the same run; and the cost of building a successor table.
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kRange = int64_t(256) << 20;
constexpr int kClusterBits = 20;
constexpr int kClusters = 5;

// A 256 MiB file of pseudo-random bytes with its digest stored after the
// range, made once per process and removed at exit.
class DigestFile {
public:
    DigestFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbench-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        path_ = pattern;
        LumFile file;
        file.Attach(WideCreateFile(Wide()), kClusterBits, kClusters);
        std::mt19937_64 rng(42);
        std::vector<uint64_t> chunk(1 << 17);
        for (int64_t at = 0; at < kRange; at += int64_t(chunk.size() * 8)) {
            for (auto& v : chunk)
                v = rng();
            file.Write(chunk.data(), uint32_t(chunk.size() * 8), at);
        }
        file.WriteDigest(kDigestLength, kDigestPasses, TextSeed, 0, kRange);
        file.Close();
    }
    ~DigestFile() { std::remove(path_.c_str()); }
    std::u16string Wide() const { return std::u16string(path_.begin(), path_.end()); }

private:
    std::string path_;
};

const DigestFile& File()
{
    static DigestFile file;
    return file;
}

void BM_VerifyDigest(benchmark::State& state)
{
    const auto path = File().Wide();
    LumCrypt warm;
    warm.BuildTable(TextSeed);  // the table is kept per seed, as in the program
    for (auto _ : state) {
        LumFile file;
        file.Attach(WideOpenFile(path, false), kClusterBits, kClusters);
        const bool differs = file.VerifyDigest(kDigestLength, kDigestPasses, TextSeed, 0, kRange);
        if (differs)
            state.SkipWithError("digest mismatch");
        benchmark::DoNotOptimize(differs);
    }
    state.SetBytesProcessed(state.iterations() * kRange);
    state.SetLabel(LumCrypt::WideMixInUse() ? "wide mix" : "portable mix");
}
BENCHMARK(BM_VerifyDigest)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_PlainRead(benchmark::State& state)
{
    const auto path = File().Wide();
    const auto piece = uint32_t(state.range(0));
    std::vector<uint8_t> buffer(piece);
    for (auto _ : state) {
        LumFile file;
        file.Attach(WideOpenFile(path, false), kClusterBits, kClusters);
        for (int64_t at = 0; at < kRange; at += piece) {
            file.Read(buffer.data(), piece, at);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kRange);
}
BENCHMARK(BM_PlainRead)->Arg(1 << 20)->Arg(64 << 10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BuildTable(benchmark::State& state)
{
    long double seed = RecordSeed;
    for (auto _ : state) {
        auto table = LumCrypt::BuildFreshTable(seed);
        benchmark::DoNotOptimize(table->successor.data());
    }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

} // namespace
