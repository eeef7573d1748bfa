// Import of a 100 MiB cp1251 novel-like text (line scan, paragraph
// analysis, item writing, digests and heading detection) through the plain
// decoder, on two threads and on one, against plain conversions of the same
// bytes to UTF-16 by ICU and by iconv in the same run; and the opening of
// the resulting book.
#include "books/LumBookFile.h"
#include "books/LumBookWriter.h"
#include "books/LumPlainDecoder.h"
#include "platform/SystemCodePage.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/ucnv.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kSourceSize = int64_t(100) << 20;
constexpr size_t kWrapColumn = 72;
constexpr size_t kParagraphsPerChapter = 120;

const char* const kWords[] = {"и", "в", "не", "он", "на", "я", "что", "тот", "быть", "с", "а", "весь", "это", "как",
    "она", "по", "но", "они", "к", "у", "ты", "из", "мы", "за", "вы", "так", "же", "от", "сказать", "этот", "который",
    "мочь", "человек", "о", "один", "еще", "бы", "такой", "только", "себя", "свое", "какой", "когда", "уже", "для",
    "вот", "кто", "да", "говорить", "год", "знать", "мой", "до", "или", "если", "время", "рука", "нет", "самый", "ни",
    "стать", "большой", "даже", "другой", "наш", "свой", "ну", "под", "где", "дело", "есть", "сам", "раз", "чтобы",
    "два", "там", "чем", "глаз", "жизнь", "первый", "день", "тут", "во", "ничто", "потом", "очень", "со", "хотеть",
    "ли", "при", "голова", "надо", "без", "видеть", "идти", "теперь", "тоже", "стоять", "друг", "дом", "сейчас",
    "можно", "после", "слово", "здесь", "думать", "место", "спросить", "через", "лицо", "что-то", "тогда", "ведь",
    "хороший", "каждый", "новый", "жить", "должный", "смотреть", "почему", "потому", "сторона", "просто", "нога",
    "сидеть", "понять", "иметь", "конечно", "делать", "вдруг", "над", "взять", "никто", "сделать", "дверь", "перед",
    "нужный", "понимать", "казаться", "работа", "три", "ваш", "уж", "земля", "конец", "несколько", "час", "голос",
    "город", "последний", "пока", "хорошо", "давать", "вода", "более", "хотя", "всегда", "второй", "куда", "пойти"};

// Sentences of ordinary length, paragraphs of a few sentences with a
// four-space first-line indent wrapped at 72 columns, dialogue lines, and a
// heading "ГЛАВА n" between empty lines every 120 paragraphs; CR LF line
// ends. Built in UTF-8, then converted to cp1251.
std::string NovelUtf8()
{
    std::mt19937 rng(1251);
    const size_t wordCount = sizeof kWords / sizeof kWords[0];
    std::string text;
    text.reserve(size_t(kSourceSize) * 2);
    size_t paragraph = 0;
    size_t chapter = 0;
    while (text.size() < size_t(kSourceSize) * 2) {
        if (paragraph++ % kParagraphsPerChapter == 0)
            text += "\r\nГЛАВА " + std::to_string(++chapter) + "\r\n\r\n";
        std::string line = rng() % 5 == 0 ? "- " : "    ";
        const size_t sentences = 2 + rng() % 6;
        for (size_t s = 0; s < sentences; ++s) {
            const size_t words = 4 + rng() % 12;
            for (size_t w = 0; w < words; ++w) {
                std::string word = kWords[rng() % wordCount];
                if (w + 1 == words)
                    word += rng() % 4 == 0 ? "?" : ".";
                else if (rng() % 7 == 0)
                    word += ",";
                // Cyrillic letters take two bytes in UTF-8 and one column.
                if ((line.size() + word.size()) / 2 > kWrapColumn) {
                    text += line + "\r\n";
                    line.clear();
                }
                if (!line.empty() && line.back() != ' ')
                    line += ' ';
                line += word;
            }
        }
        text += line + "\r\n";
    }
    return text;
}

std::string TempPath(const char* suffix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbench-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        std::abort();
    ::close(fd);
    std::remove(pattern.c_str());
    return pattern + suffix;
}

std::u16string Wide(const std::string& path)
{
    return std::u16string(path.begin(), path.end());
}

// The source file (at least 100 MiB of cp1251) and its bytes, made once.
class NovelSource {
public:
    NovelSource() : path_(TempPath(".txt"))
    {
        const std::u16string utf16 = [] {
            const std::string utf8 = NovelUtf8();
            return DecodeCodePage(65001, utf8);
        }();
        bytes_ = EncodeCodePage(1251, utf16);
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (f == nullptr || std::fwrite(bytes_.data(), 1, bytes_.size(), f) != bytes_.size() || std::fclose(f) != 0)
            std::abort();
    }
    ~NovelSource() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string path_;
    std::string bytes_;
};

const NovelSource& Source()
{
    static NovelSource source;
    return source;
}

// The machine is shared: beside the wall-clock time, each measurement
// also takes the processor time of this thread and of the whole process
// (the import's second thread included), which other processes disturb
// much less.
struct Spent {
    double wall = 0;
    double cpu = 0;
    double processCpu = 0;
    void Add(const Spent& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        processCpu += other.processCpu;
    }
};

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Work>
Spent Measure(Work&& work)
{
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu,
        CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpu};
}

// The plain ICU conversion of the same bytes, in 1 MiB pieces.
Spent IcuConversion(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status))
        std::abort();
    std::vector<UChar> out(size_t(1) << 20);
    size_t units = 0;
    const Spent spent = Measure([&] {
        for (size_t at = 0; at < bytes.size(); at += out.size()) {
            const size_t piece = std::min(out.size(), bytes.size() - at);
            status = U_ZERO_ERROR;
            units += size_t(
                ucnv_toUChars(converter, out.data(), int32_t(out.size()), bytes.data() + at, int32_t(piece), &status));
        }
    });
    benchmark::DoNotOptimize(units);
    ucnv_close(converter);
    return spent;
}

// The same with iconv, in the same 1 MiB pieces.
Spent IconvConversion(const std::string& bytes)
{
    const iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    if (converter == iconv_t(-1))
        std::abort();
    std::vector<char> out(size_t(2) << 20);
    size_t written = 0;
    const Spent spent = Measure([&] {
        for (size_t at = 0; at < bytes.size(); at += size_t(1) << 20) {
            char* in = const_cast<char*>(bytes.data() + at);
            size_t inLeft = std::min(size_t(1) << 20, bytes.size() - at);
            char* to = out.data();
            size_t outLeft = out.size();
            if (iconv(converter, &in, &inLeft, &to, &outLeft) == size_t(-1))
                std::abort();
            written += out.size() - outLeft;
        }
    });
    benchmark::DoNotOptimize(written);
    iconv_close(converter);
    return spent;
}

std::string& BookPath()
{
    static std::string path = TempPath(".book");
    return path;
}

void ImportOnce(bool secondThread)
{
    LumFile file;
    file.Attach(WideOpenFile(Wide(Source().Path()), false), 20, 3);
    LumPlainDecoder decoder;
    decoder.Attach(&file);
    decoder.SetCodePage(1251);
    LumWriteRequest request;
    request.bookPath = Wide(BookPath());
    request.sourceSize = file.Size();
    request.sourceName = u"novel.txt";
    request.secondThread = secondThread;
    if (LumBookWriter::WriteBook(decoder, request, nullptr) != LumWriteResult::Written)
        std::abort();
}

// Arg 1: the writing on a second thread; 0: all on one.
void BM_ImportNovel(benchmark::State& state)
{
    const bool secondThread = state.range(0) != 0;
    const int64_t size = int64_t(Source().Bytes().size());
    Spent import;
    Spent icu;
    Spent iconv;
    for (auto _ : state) {
        import.Add(Measure([secondThread] { ImportOnce(secondThread); }));
        state.PauseTiming();
        icu.Add(IcuConversion(Source().Bytes()));
        iconv.Add(IconvConversion(Source().Bytes()));
        state.ResumeTiming();
    }
    const double total = double(size) * double(state.iterations());
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["source_MiB"] = double(size) / (1 << 20);
    state.counters["import_MBps"] = total / import.wall / 1e6;
    // Processor time of the calling thread, and of both threads.
    state.counters["import_cpu_MBps"] = total / import.cpu / 1e6;
    state.counters["import_process_cpu_MBps"] = total / import.processCpu / 1e6;
    state.counters["icu_MBps"] = total / icu.wall / 1e6;
    state.counters["icu_cpu_MBps"] = total / icu.cpu / 1e6;
    state.counters["iconv_MBps"] = total / iconv.wall / 1e6;
    // How many times longer the import takes than the bare conversions.
    state.counters["import_to_icu"] = import.wall / icu.wall;
    state.counters["import_to_icu_cpu"] = import.cpu / icu.cpu;
    state.counters["import_to_iconv"] = import.wall / iconv.wall;
    state.counters["import_to_iconv_cpu"] = import.cpu / iconv.cpu;
}
BENCHMARK(BM_ImportNovel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OpenBook(benchmark::State& state)
{
    if (!std::filesystem::exists(BookPath()))
        ImportOnce(true);
    const auto bookSize = double(std::filesystem::file_size(BookPath()));
    uint32_t paragraphs = 0;
    double cpu = 0;
    for (auto _ : state) {
        cpu += Measure([&paragraphs] {
            LumBookFile book;
            if (book.Open(Wide(BookPath())) != LumBookOpenResult::Opened)
                std::abort();
            paragraphs = book.ParagraphCount();
            book.Close();
        }).cpu;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1e3;
    state.counters["book_MiB"] = bookSize / (1 << 20);
    state.counters["paragraphs"] = paragraphs;
}
BENCHMARK(BM_OpenBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Removes the book when the process ends; the path is made first so that
// it outlives this object.
struct BookCleanup {
    BookCleanup() { BookPath(); }
    ~BookCleanup() { std::remove(BookPath().c_str()); }
} cleanup;

} // namespace
