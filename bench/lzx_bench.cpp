// Decoding throughput of the LZX section transform, in bytes of output per
// second, on the shape LIT books use: 128 KiB windows with a reset point at
// every window and 32 KiB frames padded to 16-bit words.
//
// The section is written here by a small encoder of our own (greedy LZ77
// with one hash candidate and the repeated offset, verbatim blocks with
// fixed complete code lengths): no LZX packer is part of the system. When
// the shared fixtures are present, the LZX section of the large LIT book
// (written by calibre) is measured as well.
#include "formats/LumLZX.h"
#include "formats/LumLit.h"
#include "formats/LzxSectionTransform.h"
#include "platform/Utf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// 8 MiB of text gives 8388608 / 131072 = 64 windows, each split into 131072 / 32768 = 4 frames.
constexpr size_t kTextSize = 8 * 1024 * 1024;
constexpr int kWindowBits = 17;
constexpr uint32_t kWindow = 1u << kWindowBits;
constexpr uint32_t kFrame = 32768;
// A 17-bit window has 34 position slots, so the main tree holds 256 literals plus 8 length headers
// per slot: 256 + 272 = 528 symbols.
constexpr int kSlots = 2 * kWindowBits;
constexpr int kMainSymbols = 256 + 8 * kSlots;
// The longest match is 257: with the length tree indexed by length - 9, this tops out at symbol
// 248, the last of the 249 length symbols.
constexpr uint32_t kMaxMatch = 257;

// The fixed seed makes the text the same on every run. Each line is a "12:" verse number followed
// by 6 to 18 picked words. The final resize cuts the last line at exactly kTextSize bytes.
Bytes MakeText()
{
    static const char* const words[] = {"the", "reader", "keeps", "a", "library", "of", "books", "and", "lays", "out",
        "their", "text", "with", "care", "while", "chapter", "verse", "light", "darkness", "water", "earth", "heaven",
        "said", "unto", "them", "behold", "in", "beginning", "created", "morning", "evening", "day", "night", "seed",
        "fruit", "tree", "after", "his", "kind", "good", "<p class=\"calibre1\">", "</p>"};
    std::mt19937 rng(4242);
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> lineLength(6, 18);
    std::string text;
    int line = 0;
    while (text.size() < kTextSize) {
        text += "12:" + std::to_string(++line);
        for (int w = lineLength(rng); w > 0; --w) {
            text += ' ';
            text += words[pick(rng)];
        }
        text += "\n";
    }
    text.resize(kTextSize);
    return Bytes(text.begin(), text.end());
}

// ---- a minimal LZX writer ---------------------------------------------------

class BitWriter {
public:
    // Bits go in most significant first and are packed into 16-bit words. Each full word is
    // emitted low byte first. Bits of value above the lowest `bits` are ignored.
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            word_ = uint16_t((word_ << 1) | ((value >> i) & 1));
            if (++count_ == 16) {
                out_.push_back(uint8_t(word_));
                out_.push_back(uint8_t(word_ >> 8));
                word_ = 0;
                count_ = 0;
            }
        }
    }
    // Zero-pads to the next 16-bit word boundary and writes nothing when already aligned.
    void Align()
    {
        if (count_ != 0)
            Put(0, 16 - count_);
    }
    Bytes& Out() { return out_; }

private:
    Bytes out_;
    uint16_t word_ = 0;
    int count_ = 0;
};

struct Code {
    uint32_t bits = 0;
    int length = 0;
};

// Codes are handed out by length, then by symbol index, starting from 0 and doubling at each
// length step. Zero-length symbols keep {0, 0}. Example: lengths {2, 1, 2} give symbol 1 code 0
// (one bit), then symbols 0 and 2 codes 2 and 3 (two bits each).
std::vector<Code> Canonical(const std::vector<uint8_t>& lengths)
{
    std::vector<Code> codes(lengths.size());
    uint32_t code = 0;
    for (int len = 1; len <= 16; ++len) {
        for (size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] == len)
                codes[s] = {code++, len};
        }
        code <<= 1;
    }
    return codes;
}

// Slots 0 to 3 take no extra bits; slot i from 4 on takes (i - 2) / 2 extra bits, capped at 17.
// Each base is the running sum of 2^extra over the earlier slots, so slot 4 has base 4 and 1 extra
// bit, slot 6 has base 8 and 2 bits, and slot 13 has base 96 and 5 bits.
struct Slots {
    int extra[51];
    uint32_t base[51];
    Slots()
    {
        uint32_t b = 0;
        for (int i = 0; i < 51; ++i) {
            extra[i] = i < 4 ? 0 : std::min((i - 2) / 2, 17);
            base[i] = b;
            b += 1u << extra[i];
        }
    }
};

class Encoder {
public:
    Encoder()
    {
        // Complete codes: literals 9 bits and the match symbols of slots 0
        // to 29 9 bits, those of slots 30 to 33 10 bits; length symbols 0
        // to 6 7 bits, the others 8 bits; a pretree over symbols 0 to 16.
        mainLengths_.assign(kMainSymbols, 9);
        // 496 symbols of 9 bits and 32 of 10 bits sum to 496/512 + 32/1024 = 1, so the main code
        // is complete.
        std::fill(mainLengths_.begin() + 256 + 8 * 30, mainLengths_.end(), uint8_t(10));
        // 7 symbols of 7 bits and 242 of 8 bits sum to 14/256 + 242/256 = 1.
        lengthLengths_.assign(249, 8);
        std::fill(lengthLengths_.begin(), lengthLengths_.begin() + 7, uint8_t(7));
        // 15 symbols of 4 bits and 2 of 5 bits sum to 15/16 + 2/32 = 1. Pretree symbols 17 to 19
        // keep length 0 and are never sent.
        pretreeLengths_.assign(20, 0);
        std::fill(pretreeLengths_.begin(), pretreeLengths_.begin() + 15, uint8_t(4));
        pretreeLengths_[15] = pretreeLengths_[16] = 5;
        main_ = Canonical(mainLengths_);
        length_ = Canonical(lengthLengths_);
        pretree_ = Canonical(pretreeLengths_);
    }

    // One window as an independent piece: header bit, one verbatim block,
    // padding at every frame end.
    Bytes Piece(const uint8_t* data, uint32_t size)
    {
        BitWriter bw;
        // A 0 header bit comes first, then the 3-bit block type 1. The 24-bit block size follows,
        // split into its high 16 and low 8 bits.
        bw.Put(0, 1);
        bw.Put(1, 3);
        bw.Put(size >> 8, 16);
        bw.Put(size & 0xFF, 8);
        // The main tree is sent in two runs, literals and then match symbols, followed by the
        // length tree. Each run carries its own pretree.
        PutLengths(bw, mainLengths_, 0, 256);
        PutLengths(bw, mainLengths_, 256, kMainSymbols);
        PutLengths(bw, lengthLengths_, 0, 249);
        // The hash heads are local to the piece, holding -1 when empty. No match can therefore
        // reach into an earlier window, which keeps every window independently decodable at its
        // reset point.
        std::vector<int32_t> head(1 << 16, -1);
        // The repeated offset starts at 1, as it is reset at each window.
        uint32_t r0 = 1;
        uint32_t pos = 0;
        while (pos < size) {
            // frameEnd is the end of the current 32 KiB frame, clipped to the window. Example: at
            // pos 40000 it is (1 + 1) * 32768 = 65536. Matches stop there, so the padding at a
            // frame end never falls inside a match.
            const uint32_t frameEnd = std::min(size, (pos / kFrame + 1) * kFrame);
            uint32_t best = 0;
            uint32_t offset = 0;
            auto tryOffset = [&](uint32_t off) {
                // This rejects offset 0, offsets reaching before the window start, and offsets
                // above kWindow - 3 = 131069.
                if (off == 0 || off > pos || off > kWindow - 3)
                    return;
                uint32_t n = 0;
                // Overlapping matches (off smaller than the length) are allowed, since the bytes
                // are compared one at a time against earlier data.
                while (n < kMaxMatch && pos + n < frameEnd && data[pos + n] == data[pos + n - off])
                    ++n;
                if (n > best) {
                    best = n;
                    offset = off;
                }
            };
            // The repeated offset is tried first, and the hash candidate replaces it only when
            // strictly longer. Ties thus keep slot 0, which needs no extra bits.
            tryOffset(r0);
            if (pos + 3 <= size) {
                // Three bytes are hashed into 16 bits. A collision only costs a wasted try,
                // because tryOffset checks the bytes themselves.
                const uint32_t h = (uint32_t(data[pos]) << 8 ^ uint32_t(data[pos + 1]) << 4 ^ data[pos + 2]) & 0xFFFF;
                if (head[h] >= 0)
                    tryOffset(pos - uint32_t(head[h]));
                // Positions are recorded only where a literal or match starts. Bytes skipped over
                // inside a match never enter the table.
                head[h] = int32_t(pos);
            }
            if (best >= 3) {
                PutMatch(bw, best, offset, r0);
                // Only one repeated offset is tracked, and it becomes the offset of the last
                // match.
                r0 = offset;
                pos += best;
            } else {
                Put(bw, main_[data[pos]]);
                ++pos;
            }
            // pos never passes frameEnd, so this equality catches every frame end, including a
            // short last frame.
            if (pos == frameEnd)
                bw.Align();
        }
        bw.Align();
        return std::move(bw.Out());
    }

private:
    static void Put(BitWriter& bw, const Code& c) { bw.Put(c.bits, c.length); }

    void PutLengths(BitWriter& bw, const std::vector<uint8_t>& lengths, int first, int last)
    {
        // Every tree is preceded by all 20 pretree lengths at 4 bits each.
        for (uint8_t l : pretreeLengths_)
            bw.Put(l, 4);
        for (int i = first; i < last; ++i)
            Put(bw, pretree_[(17 - lengths[size_t(i)]) % 17]);  // previous lengths are all 0
    }

    void PutMatch(BitWriter& bw, uint32_t length, uint32_t offset, uint32_t r0)
    {
        // Slot 0 means the match reuses r0 and carries no extra bits.
        int slot = 0;
        uint32_t extraValue = 0;
        if (offset != r0) {
            // Offsets are stored plus 2, and the slot search starts at 3. Example: offset 100 is
            // formatted as 102, which falls in slot 13 (base 96), so the extra value 6 is written
            // in 5 bits.
            const uint32_t formatted = offset + 2;
            slot = 3;
            while (slot + 1 < kSlots && slots_.base[slot + 1] <= formatted)
                ++slot;
            extraValue = formatted - slots_.base[slot];
        }
        // The length header is length - 2, capped at 7. Example: length 3 gives header 1. Length
        // 20 gives header 7 and then length symbol 11.
        const uint32_t header = std::min<uint32_t>(length - 2, 7);
        Put(bw, main_[256 + size_t(slot) * 8 + header]);
        if (header == 7)
            Put(bw, length_[length - 9]);
        if (slot >= 3)
            bw.Put(extraValue, slots_.extra[slot]);
    }

    Slots slots_;
    std::vector<uint8_t> mainLengths_;
    std::vector<uint8_t> lengthLengths_;
    std::vector<uint8_t> pretreeLengths_;
    std::vector<Code> main_;
    std::vector<Code> length_;
    std::vector<Code> pretree_;
};

// Only the low 32 bits of v are written, little-endian. A 64-bit field therefore takes two calls,
// low half first.
void PutU32(Bytes& out, uint64_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

struct Section {
    Bytes plain;
    Bytes compressed;
    Bytes control;
    Bytes resetTable;
};

const Section& GeneratedSection()
{
    // The section is built once, on first use, and shared by every run of the benchmark.
    static const Section section = [] {
        Section s;
        s.plain = MakeText();
        Encoder encoder;
        std::vector<uint64_t> entries;
        for (size_t at = 0; at < s.plain.size(); at += kWindow) {
            const uint32_t size = uint32_t(std::min<size_t>(kWindow, s.plain.size() - at));
            // Each frame gets an entry, 256 in all, but all four entries of a window hold that
            // window's start offset.
            for (uint32_t f = 0; f < size; f += kFrame)
                entries.push_back(s.compressed.size());  // only window starts are read
            const Bytes piece = encoder.Piece(s.plain.data() + at, size);
            s.compressed.insert(s.compressed.end(), piece.begin(), piece.end());
        }
        // Eight little-endian words are written. The fourth is kWindow / kFrame = 4.
        for (uint32_t w : {7u, 0x43585A4Cu, 3u, uint32_t(kWindow / kFrame), 1u, 2u, 0u, 0u})
            PutU32(s.control, w);
        // The header is 4 words plus three 8-byte sizes, 16 + 24 = 40 bytes. Each entry is 8
        // bytes.
        for (uint32_t w : {3u, uint32_t(entries.size()), 8u, 40u})
            PutU32(s.resetTable, w);
        PutU32(s.resetTable, s.plain.size());
        PutU32(s.resetTable, 0);
        PutU32(s.resetTable, s.compressed.size());
        PutU32(s.resetTable, 0);
        PutU32(s.resetTable, kFrame);
        PutU32(s.resetTable, 0);
        // Each entry is a 64-bit offset, written low half then high half.
        for (uint64_t e : entries) {
            PutU32(s.resetTable, e);
            PutU32(s.resetTable, e >> 32);
        }
        return s;
    }();
    return section;
}

void BM_LzxSectionGenerated(benchmark::State& state)
{
    const Section& s = GeneratedSection();
    LumLZX decoder;
    for (auto _ : state) {
        // The decoder object is reused across iterations. Each output is compared with the plain
        // text inside the timed loop, so a wrong decode stops the benchmark instead of reporting a
        // speed.
        const LumResult<Bytes> out = LzxSectionTransform(decoder, s.compressed, s.control, s.resetTable);
        if (!out || out.Value() != s.plain) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(out.Value().data());
    }
    // Throughput counts the 8 MiB of plain text once per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.plain.size()));
    // ratio is compressed size over plain size, so smaller is tighter.
    state.counters["ratio"] = double(s.compressed.size()) / double(s.plain.size());
}
BENCHMARK(BM_LzxSectionGenerated)->Unit(benchmark::kMillisecond);

// The calibre-written section of the large LIT fixture, read through the LIT
// reader's directory; the benchmark decodes it with the transform alone.
void BM_LzxSectionLargeLitFixture(benchmark::State& state)
{
    const char* env = std::getenv("LUM_FIXTURES");
    // Without LUM_FIXTURES, the fixture folder beside the checkout.
    const std::filesystem::path dir = env != nullptr && *env != '\0'
        ? std::filesystem::path(env)
        : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "shared" / "fixtures";
    const std::filesystem::path book = dir / "docs" / "lit" / "large-en.lit";
    LumLit lit;
    if (!std::filesystem::exists(book) || !lit.Open(FromUtf8(book.string()))) {
        state.SkipWithError("shared fixture large-en.lit not found (set LUM_FIXTURES)");
        return;
    }
    const std::u16string root = u"::DataSpace/Storage/MSCompressed";
    const LumLitEntry* content = lit.FindEntry(root + u"/Content");
    const LumLitEntry* controlData = lit.FindEntry(root + u"/ControlData");
    const LumLitEntry* table =
        lit.FindEntry(root + u"/Transform/" + kLzxTransformGuid + u"/InstanceData/ResetTable");
    if (content == nullptr || controlData == nullptr || table == nullptr) {
        state.SkipWithError("the fixture's LZX section is missing");
        return;
    }
    // All three entries are read before the loop, so only the transform is timed.
    const LumResult<Bytes> compressed = lit.ReadEntry(*content);
    const LumResult<Bytes> control = lit.ReadEntry(*controlData);
    const LumResult<Bytes> resetTable = lit.ReadEntry(*table);
    if (!compressed || !control || !resetTable) {
        state.SkipWithError("the fixture's LZX section cannot be read");
        return;
    }
    LumLZX decoder;
    size_t produced = 0;
    for (auto _ : state) {
        const LumResult<Bytes> out = LzxSectionTransform(decoder, compressed.Value(), control.Value(), resetTable.Value());
        if (!out) {
            state.SkipWithError("decoding failed");
            return;
        }
        produced = out.Value().size();
        benchmark::DoNotOptimize(out.Value().data());
    }
    // produced holds the output size of the last iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(produced));
}
BENCHMARK(BM_LzxSectionLargeLitFixture)->Unit(benchmark::kMillisecond);

}  // namespace
