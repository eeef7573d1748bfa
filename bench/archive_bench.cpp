// Extraction throughput of the archive readers on a 10 MB text member:
// -lh5-, -lh7- and ARJ method 1 against the system's own extractors
// (lhasa's "lha" and "arj") run as child processes on the same archive file
// in the same run, and HA's ASC and HSC on the large members of the shared
// fixtures. Throughput is reported as bytes of output per second.
//
// The -lh5- and -lh7- archives are written here by a small encoder of our
// own (greedy LZSS over the method's window, fixed complete code lengths):
// no LHA packer is part of the system.
// The ARJ archive is packed by "arj a -m1" at start-up.
#include "formats/LumArchiveReader.h"
#include "formats/LumArj.h"
#include "formats/LumCrc16.h"
#include "formats/LumLZH.h"
#include "formats/Lum_HA.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Exactly 10,000,000 bytes of text. RunTool also credits this many output bytes to each run of an
// external tool.
constexpr size_t kTextSize = 10 * 1000 * 1000;

// ---- input text -------------------------------------------------------------

std::vector<uint8_t> MakeText()
{
    static const char* const words[] = {"the", "reader", "keeps", "a", "library", "of", "books", "and", "lays", "out",
        "their", "text", "with", "care", "while", "archives", "bring", "members", "home", "chapter", "verse", "light",
        "darkness", "water", "earth", "heaven", "said", "unto", "them", "behold", "in", "beginning", "created",
        "morning", "evening", "day", "night", "seed", "fruit", "tree", "after", "his", "kind", "good"};
    // A fixed seed, so every archive is built from the same text.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> lineLength(6, 16);
    std::string text;
    // The extra 200 bytes cover the overshoot of the last line. The longest line is about 12 + 16
    // * 10 + 2 = 174 bytes, so the string never reallocates.
    text.reserve(kTextSize + 200);
    int line = 0;
    while (text.size() < kTextSize) {
        text += "Line " + std::to_string(++line) + ":";
        for (int w = lineLength(rng); w > 0; --w) {
            text += ' ';
            text += words[pick(rng)];
        }
        text += "\r\n";
    }
    // Cuts the text to exactly kTextSize, so the last line may lose its CRLF.
    text.resize(kTextSize);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// ---- a small -lh5- encoder --------------------------------------------------

class BitWriter {
public:
    // Emits the low bits of value, most significant first, shifting them into acc_. Each full byte
    // is pushed to out.
    void Put(int bits, uint32_t value)
    {
        for (int i = bits - 1; i >= 0; --i) {
            acc_ = uint8_t((acc_ << 1) | ((value >> i) & 1));
            if (++count_ == 8) {
                out.push_back(acc_);
                count_ = 0;
            }
        }
    }
    // Pads the last byte with zero bits; it does nothing when the output is already byte-aligned.
    void Finish()
    {
        while (count_ != 0)
            Put(1, 0);
    }
    std::vector<uint8_t> out;

private:
    uint8_t acc_ = 0;
    int count_ = 0;
};

// Canonical codes: shorter lengths get smaller codes, and within a length symbols are numbered in
// index order. For lengths 3,3,4×12, the two 3-bit codes are 0 and 1, then the code doubles to 4,
// so the 4-bit codes run 4 to 15. A length of 0 gets no code.
std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths)
{
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    for (int len = 1; len <= 16; ++len) {
        for (size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] == len)
                codes[s] = code++;
        }
        code <<= 1;
    }
    return codes;
}

// What tells -lh5- and -lh7- apart: the window, the number of position
// codes and the width of their count.
struct LzhMethod {
    // The digit in the "-lhN-" method name.
    char digit;
    // The largest match distance the search may use.
    size_t window;
    // The number of position symbols, written with a count field positionBits wide. 14 fits in 4
    // bits and 17 in 5.
    int positionCodes;
    int positionBits;
};

// With an 8192 window, distance - 1 is at most 8191, 13 bits long, so position symbol 13 is the
// highest used. With 65536 the highest is 16, which is why 17 codes are needed.
constexpr LzhMethod kLh5{'5', 8192, 14, 4};
constexpr LzhMethod kLh7{'7', 65536, 17, 5};

struct LzhCode {
    // 510 literal symbols: 256 byte values plus 254 match lengths, 3 to 256 as symbols 256 to 509.
    std::vector<int> literalLengths = std::vector<int>(510, 9);
    std::vector<int> preLengths = std::vector<int>(19, 5);
    std::vector<int> positionLengths;
    std::vector<uint32_t> literal, pre, position;

    // Complete codes: 2 x 8 + 508 x 9 bits, 13 x 4 + 6 x 5 bits, and for
    // the positions 2 x 3 + 12 x 4 bits (14 codes) or 15 x 4 + 2 x 5 bits
    // (17 codes).
    explicit LzhCode(const LzhMethod& method) : positionLengths(size_t(method.positionCodes), 4)
    {
        literalLengths[0] = literalLengths[1] = 8;
        for (int i = 0; i < 13; ++i)
            preLengths[size_t(i)] = 4;
        if (method.positionCodes == 14)
            positionLengths[0] = positionLengths[1] = 3;
        else
            positionLengths[15] = positionLengths[16] = 5;
        literal = CanonicalCodes(literalLengths);
        pre = CanonicalCodes(preLengths);
        position = CanonicalCodes(positionLengths);
    }
};

// Writes a count, then each length: up to 6 in 3 bits, longer as k - 3 bits of ones ending in a
// zero. For example, 7 becomes 1110.
void PutShortLengths(BitWriter& w, const std::vector<int>& lengths, int countBits, int special)
{
    w.Put(countBits, uint32_t(lengths.size()));
    for (size_t i = 0; i < lengths.size(); ++i) {
        const int k = lengths[i];
        if (k <= 6)
            w.Put(3, uint32_t(k));
        else
            w.Put(k - 3, (1u << (k - 3)) - 2);
        // After entry number special (index special - 1), two zero bits follow. Passing -1 never
        // triggers this.
        if (int(i) + 1 == special)
            w.Put(2, 0);
    }
}

void PutBlockHeader(BitWriter& w, const LzhCode& code, int positionBits, uint32_t codes)
{
    // Every block header starts with its token count in 16 bits.
    w.Put(16, codes);
    PutShortLengths(w, code.preLengths, 5, 3);
    // The 510 literal lengths are sent through the pre code at index length + 2, so lengths 8 and
    // 9 use pre symbols 10 and 11.
    w.Put(9, 510);
    for (int len : code.literalLengths)
        w.Put(code.preLengths[size_t(len + 2)], code.pre[size_t(len + 2)]);
    PutShortLengths(w, code.positionLengths, positionBits, -1);
}

struct Token {
    uint16_t symbol;    // literal or 253 + length
    uint16_t distance;  // distance - 1, for matches
};

std::vector<Token> FindTokens(const std::vector<uint8_t>& in, size_t window)
{
    // The 256 cap keeps match symbols at or below 509, the last literal code.
    constexpr size_t kMaxMatch = 256;
    constexpr size_t kHashSize = 1 << 15;
    // head holds the latest position for each 3-byte hash, and prev chains each position to the
    // previous one with the same hash. -1 means none.
    std::vector<int64_t> head(kHashSize, -1);
    std::vector<int64_t> prev(in.size(), -1);
    std::vector<Token> tokens;
    size_t i = 0;
    // Reads three bytes, so it is only called when p + 2 lies inside the input.
    auto hash = [&](size_t p) { return ((in[p] << 10) ^ (in[p + 1] << 5) ^ in[p + 2]) & (kHashSize - 1); };
    auto insert = [&](size_t p) {
        if (p + 2 < in.size()) {
            const size_t h = hash(p);
            prev[p] = head[h];
            head[h] = int64_t(p);
        }
    };
    while (i < in.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (i + 2 < in.size()) {
            int tries = 16;
            // Walks the chain newest first and tries at most 16 candidates. Positions only get
            // older along the chain, so the first one beyond the window ends the walk.
            for (int64_t c = head[hash(i)]; c >= 0 && i - size_t(c) <= window && tries-- > 0; c = prev[size_t(c)]) {
                size_t n = 0;
                // A match may run past i into bytes it copies itself, which LZ77 allows.
                while (n < kMaxMatch && i + n < in.size() && in[size_t(c) + n] == in[i + n])
                    ++n;
                // Strict > keeps the nearest candidate among matches of equal length.
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = i - size_t(c);
                }
            }
        }
        // Matches shorter than three bytes are sent as literals.
        if (bestLength >= 3) {
            tokens.push_back({uint16_t(253 + bestLength), uint16_t(bestDistance - 1)});
            // Every position a match covers goes into the hash chains, so later searches can find
            // it.
            for (size_t k = 0; k < bestLength; ++k)
                insert(i + k);
            i += bestLength;
        } else {
            tokens.push_back({in[i], 0});
            insert(i);
            ++i;
        }
    }
    return tokens;
}

std::vector<uint8_t> EncodeLzh(const std::vector<uint8_t>& in, const LzhMethod& method)
{
    const LzhCode code(method);
    const std::vector<Token> tokens = FindTokens(in, method.window);
    BitWriter w;
    // A block holds at most 65535 tokens because its count field is 16 bits. Every block repeats
    // the same fixed header.
    constexpr size_t kBlock = 65535;
    for (size_t start = 0; start < tokens.size(); start += kBlock) {
        const size_t end = std::min(tokens.size(), start + kBlock);
        PutBlockHeader(w, code, method.positionBits, uint32_t(end - start));
        for (size_t t = start; t < end; ++t) {
            const Token& tok = tokens[t];
            w.Put(code.literalLengths[tok.symbol], code.literal[tok.symbol]);
            if (tok.symbol < 256)
                continue;
            // c is the bit length of distance - 1. For example, a distance of 101 gives 100, so c
            // = 7, followed by its low 6 bits, 36.
            int c = 0;
            for (uint32_t q = tok.distance; q != 0; q >>= 1)
                ++c;
            w.Put(code.positionLengths[size_t(c)], code.position[size_t(c)]);
            // For c of 0 or 1 (distances 1 and 2), the symbol alone gives the distance and no
            // extra bits follow.
            if (c > 1)
                w.Put(c - 1, tok.distance & ((1u << (c - 1)) - 1));
        }
    }
    w.Finish();
    return w.out;
}

// Appends the low width bytes of v, least significant first.
void PutLE(std::vector<uint8_t>& out, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> MakeLzhArchive(const std::vector<uint8_t>& text, const LzhMethod& method)
{
    const std::vector<uint8_t> packed = EncodeLzh(text, method);
    const std::string name = "big.txt";
    std::vector<uint8_t> h = {'-', 'l', 'h', uint8_t(method.digit), '-'};
    PutLE(h, uint32_t(packed.size()), 4);
    PutLE(h, uint32_t(text.size()), 4);
    PutLE(h, 0x4A210000, 4);
    h.push_back(0x20);
    h.push_back(0);
    h.push_back(uint8_t(name.size()));
    h.insert(h.end(), name.begin(), name.end());
    // CRC-16 of the uncompressed text, which the readers check after extraction.
    PutLE(h, LumCrc16::Update(0, text.data(), text.size()), 2);
    // The header checksum is the byte sum modulo 256 of h, which excludes the two leading size and
    // sum bytes.
    uint8_t sum = 0;
    for (uint8_t b : h)
        sum = uint8_t(sum + b);
    std::vector<uint8_t> out;
    out.reserve(2 + h.size() + packed.size() + 1);
    // For "big.txt" the header is 5 + 4 + 4 + 4 + 1 + 1 + 1 + 7 + 2 = 29 bytes.
    out.push_back(uint8_t(h.size()));
    out.push_back(sum);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), packed.begin(), packed.end());
    // A zero header-size byte after the single member ends the archive.
    out.push_back(0);
    return out;
}

// ---- set-up shared by the benchmarks ---------------------------------------

struct Inputs {
    fs::path folder;
    fs::path lzh;
    fs::path lh7;
    fs::path arj;
    bool arjReady = false;

    // Creates the folder, writes the text, builds both LZH archives, packs the ARJ one with the
    // external tool, then removes the text. After this only the archives remain for the
    // extractors.
    Inputs()
    {
        // A memory-backed folder, so that both sides measure decoding rather
        // than the disk.
        std::error_code ec;
        std::string pattern = fs::is_directory("/dev/shm", ec) ? "/dev/shm/lumbench-XXXXXX" : "/tmp/lumbench-XXXXXX";
        // mkdtemp fills in the XXXXXX of pattern in place and returns that same buffer.
        folder = ::mkdtemp(pattern.data());
        const std::vector<uint8_t> text = MakeText();
        std::ofstream(folder / "big.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size()));
        lzh = folder / "big.lzh";
        lh7 = folder / "big-lh7.lzh";
        for (const auto& [path, method] : {std::pair{lzh, kLh5}, std::pair{lh7, kLh7}}) {
            const std::vector<uint8_t> bytes = MakeLzhArchive(text, method);
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        arj = folder / "big.arj";
        // Runs inside the folder, so the member is stored as big.txt with no directory. Output is
        // discarded.
        const std::string cmd = "cd '" + folder.string() + "' && arj a -y -m1 big.arj big.txt >/dev/null 2>&1";
        // False when arj is missing or fails; the ARJ benchmarks then skip with an error.
        arjReady = std::system(cmd.c_str()) == 0 && fs::exists(arj);
        fs::remove(folder / "big.txt");
    }
    ~Inputs()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Built on first use and only once per process. Its destructor removes the folder at exit.
Inputs& Shared()
{
    static Inputs inputs;
    return inputs;
}

// Gives each side its own empty output folder, wiping anything left from an earlier benchmark.
fs::path FreshOutput(const char* name)
{
    const fs::path out = Shared().folder / name;
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    return out;
}

// Extracts every member; returns the bytes written, or 0 when a member failed.
uint64_t ExtractWith(LumArchiveReader& reader, const fs::path& archive, const fs::path& out)
{
    uint64_t total = 0;
    // OpenArchive takes the archive and the destination folder as UTF-16 paths.
    if (!reader.OpenArchive(FromUtf8(archive.string()), FromUtf8(out.string())))
        return 0;
    for (;;) {
        const LumEntryResult next = reader.ReadEntry();
        if (!next)
            return 0;
        // An empty value with a successful result means there are no more members.
        if (!next.Value())
            break;
        const LumResult<std::u16string> path = reader.ExtractEntry();
        if (!path)
            return 0;
        // Throughput counts each member's size as its entry reports it.
        total += next.Value()->size;
        // Deletes each extracted file right away, so repeated iterations do not pile up output.
        WideDeleteFile(path.Value());
    }
    reader.CloseArchive();
    return total;
}

void RunOurs(benchmark::State& state, LumArchiveReader& reader, const fs::path& archive)
{
    const fs::path out = FreshOutput("ours");
    uint64_t bytes = 0;
    // Each iteration extracts the whole archive again into the same folder.
    for (auto _ : state) {
        const uint64_t n = ExtractWith(reader, archive, out);
        if (n == 0) {
            state.SkipWithError("extraction failed");
            return;
        }
        bytes += n;
    }
    state.SetBytesProcessed(int64_t(bytes));
}

void RunTool(benchmark::State& state, const std::string& command, const fs::path& out)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        // Clearing the tool's output is kept out of the timing. Process start-up is still
        // measured, as it is part of running the tool.
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(out, ec);
        fs::create_directories(out);
        state.ResumeTiming();
    }
    // Each successful run is credited kTextSize bytes, the size of the single member.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextSize));
}

void BM_Lh5_Ours(benchmark::State& state)
{
    LumLZH reader;
    RunOurs(state, reader, Shared().lzh);
}

void BM_Lh5_Lhasa(benchmark::State& state)
{
    const fs::path out = FreshOutput("lhasa");
    // Extracts quietly into the fresh output folder; the tool's output goes to /dev/null.
    RunTool(state, "lha xq2fw='" + out.string() + "' '" + Shared().lzh.string() + "' >/dev/null 2>&1", out);
}

void BM_Lh7_Ours(benchmark::State& state)
{
    LumLZH reader;
    RunOurs(state, reader, Shared().lh7);
}

void BM_Lh7_Lhasa(benchmark::State& state)
{
    const fs::path out = FreshOutput("lhasa");
    RunTool(state, "lha xq2fw='" + out.string() + "' '" + Shared().lh7.string() + "' >/dev/null 2>&1", out);
}

void BM_Arj1_Ours(benchmark::State& state)
{
    if (!Shared().arjReady) {
        state.SkipWithError("arj is not installed");
        return;
    }
    LumArj reader;
    RunOurs(state, reader, Shared().arj);
}

void BM_Arj1_ArjTool(benchmark::State& state)
{
    if (!Shared().arjReady) {
        state.SkipWithError("arj is not installed");
        return;
    }
    const fs::path out = FreshOutput("arjtool");
    RunTool(state, "arj e -y '" + Shared().arj.string() + "' '" + out.string() + "/' >/dev/null 2>&1", out);
}

fs::path FixtureArchive(const char* name)
{
    const char* env = std::getenv("LUM_FIXTURES");
    // Without LUM_FIXTURES, the fixture folder beside the checkout, as the
    // build's default.
    const fs::path base = env != nullptr && *env != '\0' ? fs::path(env)
                                                         : fs::path(__FILE__).parent_path().parent_path().parent_path() / "shared" / "fixtures";
    return base / "archives" / "ha" / name;
}

void BM_Ha(benchmark::State& state, const char* name)
{
    const fs::path archive = FixtureArchive(name);
    if (!fs::exists(archive)) {
        state.SkipWithError("shared fixtures not found (set LUM_FIXTURES)");
        return;
    }
    Lum_HA reader;
    RunOurs(state, reader, archive);
}

}  // namespace

// Wall-clock time, because the external tools run as child processes whose processor time is not
// counted as this process's.
BENCHMARK(BM_Lh5_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lh5_Lhasa)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lh7_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lh7_Lhasa)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Arj1_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Arj1_ArjTool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Ha, asc, "asc-large-member.ha")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Ha, hsc, "hsc-large-member.ha")->Unit(benchmark::kMillisecond)->UseRealTime();
