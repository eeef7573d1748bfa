// Decoding speed of the import's character sources: DecodeHtml over a
// generated 20 MB HTML book, and DecodePlain over a 20 MB cp1251 text (with
// a plain ICU conversion of the same bytes in the same run for scale). The
// inputs are generated on first use in the temporary folder and removed at
// exit; each pass reads them through the import's cluster geometry.
#include "books/LumHtmlDecoder.h"
#include "books/LumPlainDecoder.h"
#include "platform/PlatformFile.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"
#include "storage/LumFile.h"

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both generators keep appending until their text reaches this size, so each file ends up slightly
// larger, by at most the last paragraph plus any closing text.
constexpr size_t kInputSize = size_t(20) << 20;
// These two values go to LumFile::Attach in every decoding pass; the other benchmarks attach their
// files with the same 20 and 3.
constexpr int kClusterBits = 20;
constexpr int kClusters = 3;

const char* const kWords[] = {"and", "the", "of", "unto", "said", "LORD", "people", "behold", "house",
    "children", "land", "went", "brought", "hand", "every", "which", "against", "morning", "water",
    "gathered", "Moses", "Egypt", "wilderness", "commanded"};
// Each entry is raw single-byte cp1251 bytes rather than UTF-8, so the text built from them only
// reads correctly through code page 1251.
const char* const kCyrillicWords[] = {"\xE8", "\xE2", "\xED\xE5", "\xED\xE0", "\xF7\xF2\xEE", "\xEE\xED",
    "\xF1\xEA\xE0\xE7\xE0\xEB", "\xE3\xEE\xE2\xEE\xF0\xE8\xEB", "\xEB\xFE\xE4\xE8", "\xE4\xEE\xEC",
    "\xE7\xE5\xEC\xEB\xFF", "\xF3\xF2\xF0\xEE\xEC", "\xE2\xEE\xE4\xE0", "\xEF\xF3\xF1\xF2\xFB\xED\xFF"};

// A book-like page: headings, paragraphs with inline markup, references,
// comments and now and then a PRE block, in windows-1252.
std::string MakeHtml()
{
    // A fixed seed makes the same page on every run, so sizes and timings compare across runs.
    std::mt19937 rng(7);
    std::string html = "<HTML><HEAD><TITLE>Generated book</TITLE>\r\n<STYLE>p { margin: 0 }</STYLE></HEAD>\r\n<BODY>\r\n";
    int paragraph = 0;
    while (html.size() < kInputSize) {
        // Paragraph 0 counts too, so the page opens with CHAPTER 1, and paragraph 80 gets CHAPTER
        // 3.
        if (paragraph % 40 == 0)
            html += "<H2>CHAPTER " + std::to_string(paragraph / 40 + 1) + "</H2>\r\n";
        // This also fires at paragraph 0, so the first paragraph is preceded by both a heading and
        // a PRE block.
        if (paragraph % 97 == 0)
            html += "<!-- page " + std::to_string(paragraph) + " -->\r\n<PRE>\r\n  verse line one\r\n    verse line two\r\n</PRE>\r\n";
        html += "<P class=\"text\">";
        // Each paragraph gets between 40 and 119 words.
        const int words = 40 + int(rng() % 80);
        for (int w = 0; w < words; ++w) {
            // Of every 100 picks, 0–1 give an italic word, 2–3 the entity pair, 4 the numeric
            // quotes and the other 95 a plain word.
            const unsigned pick = rng() % 100;
            if (pick < 2)
                html += "<I>" + std::string(kWords[rng() % std::size(kWords)]) + "</I>";
            else if (pick < 4)
                html += "&nbsp;&mdash;";
            else if (pick < 5)
                html += "&#8220;quoted&#8221;";
            else
                html += kWords[rng() % std::size(kWords)];
            // A CR LF after every twelfth word makes paragraphs span several source lines, as
            // wrapped HTML does.
            html += (w % 12 == 11) ? "\r\n" : " ";
        }
        html += ".</P>\r\n";
        ++paragraph;
    }
    html += "</BODY></HTML>\r\n";
    return html;
}

// Novel-like cp1251 text: indented paragraphs wrapped at about 70 columns.
std::string MakeCp1251()
{
    // This uses a different seed from the HTML page, so the two inputs do not share a random
    // sequence.
    std::mt19937 rng(11);
    std::string text;
    text.reserve(kInputSize + 128);
    while (text.size() < kInputSize) {
        // Only a paragraph's first line carries the four-space indent, because the line is cleared
        // after each one is written.
        std::string line = "    ";
        const int lines = 3 + int(rng() % 6);
        for (int l = 0; l < lines; ++l) {
            // Words are added until the line holds at least 68 bytes, which is 68 columns at one
            // byte per character; the last word and its separator can push it past that.
            while (line.size() < 68) {
                line += kCyrillicWords[rng() % std::size(kCyrillicWords)];
                line += (rng() % 9 == 0) ? ", " : " ";
            }
            text += line + "\r\n";
            line.clear();
        }
    }
    return text;
}

// Holds the generated bytes together with a uniquely named temporary file that contains them; the
// file is deleted when the object is destroyed.
class BenchFile {
public:
    explicit BenchFile(const std::string& bytes)
        : bytes_(bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbench-XXXXXX").string();
        // mkstemp creates the file and rewrites the X's in place; the descriptor is closed and the
        // ofstream then reopens the name, truncates it and writes the bytes.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        path_ = pattern;
        std::ofstream(path_, std::ios::binary).write(bytes_.data(), std::streamsize(bytes_.size()));
    }
    ~BenchFile() { std::remove(path_.c_str()); }

    std::u16string Path() const { return FromUtf8(path_); }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::string path_;
};

const BenchFile& HtmlFile()
{
    // Being a function-local static, the page is generated on the first call only and its file is
    // removed at process exit.
    static const BenchFile file(MakeHtml());
    return file;
}

const BenchFile& Cp1251File()
{
    static const BenchFile file(MakeCp1251());
    return file;
}

const BenchFile& Utf8File()
{
    // The text is decoded from the cp1251 bytes, so calling this also generates the cp1251 file,
    // and both files hold the same characters.
    static const BenchFile file(ToUtf8(DecodeCodePage(1251, Cp1251File().Bytes())));
    return file;
}

void BM_DecodeHtml(benchmark::State& state)
{
    const BenchFile& input = HtmlFile();
    int64_t units = 0;
    for (auto _ : state) {
        // The file and decoders are rebuilt in each iteration so that no decoded text carries
        // over, unlike in the second-pass benchmark.
        LumFile file;
        file.Attach(PlatformOpenFile(input.Path(), false), kClusterBits, kClusters);
        LumPlainDecoder plain;
        plain.Attach(&file);
        plain.SetCodePage(1252);
        LumHtmlDecoder html(plain);
        int64_t position = 0;
        uint64_t sum = 0;
        // Only DecodeHtml changes position, so the loop ends when it reaches Size; the summed
        // results go to DoNotOptimize so the calls are not discarded.
        while (position < html.Size())
            sum += html.DecodeHtml(position);
        benchmark::DoNotOptimize(sum);
        units = int64_t(html.DecodedLength());
    }
    // Throughput counts raw input bytes, not decoded units.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.Bytes().size()));
    state.counters["decoded_units"] = double(units);
}
BENCHMARK(BM_DecodeHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import reads the decoded text a second time; that pass is served from
// the decoded text alone.
void BM_DecodeHtmlSecondPass(benchmark::State& state)
{
    const BenchFile& input = HtmlFile();
    LumFile file;
    file.Attach(PlatformOpenFile(input.Path(), false), kClusterBits, kClusters);
    LumPlainDecoder plain;
    plain.Attach(&file);
    plain.SetCodePage(1252);
    LumHtmlDecoder html(plain);
    int64_t position = 0;
    // This untimed first pass fills the decoder with its decoded text, and each timed pass then
    // reads from position 0 again.
    while (position < html.Size())
        html.DecodeHtml(position);
    for (auto _ : state) {
        position = 0;
        uint64_t sum = 0;
        while (position < html.Size())
            sum += html.DecodeHtml(position);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.Bytes().size()));
}
BENCHMARK(BM_DecodeHtmlSecondPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodePlainFile(benchmark::State& state, const BenchFile& input, int codePage)
{
    for (auto _ : state) {
        LumFile file;
        file.Attach(PlatformOpenFile(input.Path(), false), kClusterBits, kClusters);
        LumPlainDecoder plain;
        plain.Attach(&file);
        plain.SetCodePage(codePage);
        // The decoder is used through its LumCharSource interface, calling NextChar one character
        // at a time.
        LumCharSource& source = plain;
        int64_t position = 0;
        uint64_t sum = 0;
        while (position < source.Size())
            sum += source.NextChar(position);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.Bytes().size()));
}

void BM_DecodePlainCp1251(benchmark::State& state)
{
    DecodePlainFile(state, Cp1251File(), 1251);
}
BENCHMARK(BM_DecodePlainCp1251)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same text in UTF-8, where most characters take two bytes.
void BM_DecodePlainUtf8(benchmark::State& state)
{
    // The UTF-8 file has more bytes than the cp1251 one, so its bytes-per-second figure covers the
    // same text in more input.
    DecodePlainFile(state, Utf8File(), 65001);
}
BENCHMARK(BM_DecodePlainUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: ICU converting the same bytes in one call, from memory.
void BM_IcuConvertCp1251(benchmark::State& state)
{
    const std::string& bytes = Cp1251File().Bytes();
    // In cp1251 each byte becomes exactly one UTF-16 unit, so one slot per byte plus slack holds
    // the whole conversion.
    std::vector<UChar> out(bytes.size() + 16);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1251", &status);
    for (auto _ : state) {
        // ICU calls do nothing when they are handed a failure status, so the status is reset
        // before each conversion.
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, out.data(), int32_t(out.size()), bytes.data(),
            int32_t(bytes.size()), &status);
        benchmark::DoNotOptimize(length);
    }
    ucnv_close(converter);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_IcuConvertCp1251)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
