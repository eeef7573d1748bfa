// Extraction of a solid RAR 2.9 archive of 100 small books (about 40 KB of
// text each): every member through LumRar, against unar (The Unarchiver's
// command-line tool) run as a child process on the same archive file in the
// same run. Throughput is reported as bytes of output per second.
//
// The archive is written here, since no RAR packer is free to use: one
// Huffman table sent with the first member and used by all (as a solid
// archive allows), every byte sent as a literal. Decoders therefore do the
// Huffman and window work of a solid archive without match copies; the
// figure says how fast the solid stream is carried from member to member,
// not how fast a WinRAR archive of the same books would be.
#include "formats/LumCrc32.h"
#include "formats/LumRar.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBooks = 100;
constexpr size_t kBookSize = 40 * 1000;

std::vector<uint8_t> MakeBook(int seed)
{
    static const char* const words[] = {"the", "reader", "keeps", "a", "library", "of", "books", "and", "lays",
        "out", "their", "text", "chapter", "verse", "light", "darkness", "water", "earth", "heaven", "said", "unto",
        "them", "behold", "in", "beginning", "created", "morning", "evening", "day", "night"};
    std::mt19937 rng{uint32_t(seed)};
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::string text = "Book " + std::to_string(seed) + "\r\n";
    while (text.size() < kBookSize) {
        for (int w = 0; w < 12; ++w) {
            text += words[pick(rng)];
            text += ' ';
        }
        text += "\r\n";
    }
    text.resize(kBookSize);
    return std::vector<uint8_t>(text.begin(), text.end());
}

class BitWriter {
public:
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
    std::vector<uint8_t> Finish()
    {
        while (count_ != 0)
            Put(1, 0);
        return std::move(out);
    }
    std::vector<uint8_t> out;

private:
    uint8_t acc_ = 0;
    int count_ = 0;
};

std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths)
{
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    for (int len = 1; len <= 15; ++len) {
        for (size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] == len)
                codes[s] = code++;
        }
        code <<= 1;
    }
    return codes;
}

// The main code: literals 0 to 253 in 8 bits, 254, 255 and the end-of-block
// symbol 256 in 9 bits, with the short match 270 to make the code complete.
// The distance, low-distance and length codes get two one-bit symbols.
struct RarCode {
    std::vector<int> main = std::vector<int>(299, 0);
    std::vector<int> tables;
    std::vector<int> bc = std::vector<int>(20, 0);
    std::vector<uint32_t> mainCodes, bcCodes;

    RarCode()
    {
        for (int i = 0; i < 254; ++i)
            main[size_t(i)] = 8;
        main[254] = main[255] = main[256] = main[270] = 9;
        tables = main;
        for (size_t n : {60u, 17u, 28u}) {
            std::vector<int> t(n, 0);
            t[0] = t[1] = 1;
            tables.insert(tables.end(), t.begin(), t.end());
        }
        bc[0] = bc[1] = bc[8] = 2;
        bc[9] = bc[19] = 3;
        mainCodes = CanonicalCodes(main);
        bcCodes = CanonicalCodes(bc);
    }

    void PutTables(BitWriter& w) const
    {
        w.Put(2, 0);  // LZ, and no previous table kept
        for (int length : bc)
            w.Put(4, uint32_t(length));
        for (size_t i = 0; i < tables.size();) {
            size_t run = 0;
            while (i + run < tables.size() && tables[i + run] == 0 && run < 138)
                ++run;
            if (run >= 11) {
                w.Put(bc[19], bcCodes[19]);
                w.Put(7, uint32_t(run - 11));
                i += run;
                continue;
            }
            w.Put(bc[size_t(tables[i])], bcCodes[size_t(tables[i])]);
            ++i;
        }
    }

    std::vector<uint8_t> Member(const std::vector<uint8_t>& data, bool first) const
    {
        BitWriter w;
        if (first)
            PutTables(w);
        for (uint8_t b : data)
            w.Put(main[b], mainCodes[b]);
        w.Put(main[256], mainCodes[256]);
        w.Put(2, 0);  // end of file, tables kept
        return w.Finish();
    }
};

void PutLE(std::vector<uint8_t>& out, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutBlock(std::vector<uint8_t>& out, uint8_t type, uint16_t flags, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> head = {type};
    PutLE(head, flags, 2);
    PutLE(head, uint32_t(7 + body.size()), 2);
    head.insert(head.end(), body.begin(), body.end());
    PutLE(out, LumCrc32::Of(head.data(), head.size()) & 0xFFFF, 2);
    out.insert(out.end(), head.begin(), head.end());
}

std::vector<uint8_t> MakeSolidArchive()
{
    const RarCode code;
    std::vector<uint8_t> out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
    PutBlock(out, 0x73, 0x0008, std::vector<uint8_t>(6, 0));
    for (int i = 0; i < kBooks; ++i) {
        const std::vector<uint8_t> book = MakeBook(i + 1);
        const std::vector<uint8_t> packed = code.Member(book, i == 0);
        const std::string name = "book" + std::to_string(i + 1) + ".txt";
        std::vector<uint8_t> body;
        PutLE(body, uint32_t(packed.size()), 4);
        PutLE(body, uint32_t(book.size()), 4);
        body.push_back(2);
        PutLE(body, LumCrc32::Of(book.data(), book.size()), 4);
        PutLE(body, 0x50221864, 4);
        body.push_back(29);
        body.push_back(0x33);
        PutLE(body, uint32_t(name.size()), 2);
        PutLE(body, 0x20, 4);
        body.insert(body.end(), name.begin(), name.end());
        PutBlock(out, 0x74, uint16_t(0x8000 | (i > 0 ? 0x0010 : 0)), body);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    PutBlock(out, 0x7B, 0x4000, {});
    return out;
}

struct Inputs {
    fs::path folder;
    fs::path archive;

    Inputs()
    {
        std::error_code ec;
        std::string pattern = fs::is_directory("/dev/shm", ec) ? "/dev/shm/lumbench-XXXXXX" : "/tmp/lumbench-XXXXXX";
        folder = ::mkdtemp(pattern.data());
        archive = folder / "books.rar";
        const std::vector<uint8_t> bytes = MakeSolidArchive();
        std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~Inputs()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Inputs& Shared()
{
    static Inputs inputs;
    return inputs;
}

fs::path FreshOutput(const char* name)
{
    const fs::path out = Shared().folder / name;
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    return out;
}

void BM_SolidRar_Ours(benchmark::State& state)
{
    const fs::path out = FreshOutput("ours");
    LumRar rar;
    uint64_t bytes = 0;
    for (auto _ : state) {
        if (!rar.OpenArchive(FromUtf8(Shared().archive.string()), FromUtf8(out.string()))) {
            state.SkipWithError("the archive does not open");
            return;
        }
        int members = 0;
        for (;;) {
            const LumEntryResult next = rar.ReadEntry();
            if (!next || !next.Value())
                break;
            const LumResult<std::u16string> path = rar.ExtractEntry();
            if (!path) {
                state.SkipWithError("a member failed");
                return;
            }
            bytes += next.Value()->size;
            ++members;
            WideDeleteFile(path.Value());
        }
        rar.CloseArchive();
        if (members != kBooks) {
            state.SkipWithError("not every member came out");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_SolidRar_Unar(benchmark::State& state)
{
    if (std::system("command -v unar >/dev/null 2>&1") != 0) {
        state.SkipWithError("unar is not installed");
        return;
    }
    const fs::path out = FreshOutput("unar");
    const std::string command = "unar -q -f -D -o '" + out.string() + "' '" + Shared().archive.string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(out, ec);
        fs::create_directories(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBooks) * int64_t(kBookSize));
}

}  // namespace

BENCHMARK(BM_SolidRar_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolidRar_Unar)->Unit(benchmark::kMillisecond)->UseRealTime();
