// The search over the book of a 100 MiB cp1251 source for a phrase that
// does not occur (the whole text is scanned once), against grep -c -i -F
// for the same phrase over the same text as UTF-8, in the same run.
//
// The source comes from the shared fixtures' gen-large.sh. It and its
// book are made in a scratch folder ($LUM_BENCH_LARGE_DIR, default
// /tmp/lum-large) the first time and reused afterwards; nothing is
// written into the source tree.
#include "books/LumBookFile.h"
#include "books/LumBookWriter.h"
#include "books/LumPlainDecoder.h"
#include "layout/LumBookFileText.h"
#include "layout/LumFindText.h"
#include "platform/PlatformFile.h"
#include "storage/LumFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// "зелёный слон": not in the generated text, whose passage has no elephant.
constexpr const char* kPhraseUtf8 = "\xD0\xB7\xD0\xB5\xD0\xBB\xD1\x91\xD0\xBD\xD1\x8B\xD0\xB9 "
                                    "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xBD";
constexpr const char16_t* kPhrase = u"\u0437\u0435\u043B\u0451\u043D\u044B\u0439 \u0441\u043B\u043E\u043D";

std::u16string Wide(const fs::path& path)
{
    const std::string s = path.string();
    return std::u16string(s.begin(), s.end());
}

fs::path ScratchDir()
{
    const char* dir = std::getenv("LUM_BENCH_LARGE_DIR");
    return fs::path(dir != nullptr && *dir != 0 ? dir : "/tmp/lum-large");
}

void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "find_bench: failed: %s\n", command.c_str());
        std::abort();
    }
}

// The source, its UTF-8 twin and its book, made when missing.
struct LargeBook {
    fs::path source;
    fs::path utf8;
    fs::path book;

    LargeBook()
    {
        const fs::path dir = ScratchDir();
        source = dir / "big100.cp1251.txt";
        utf8 = dir / "big100.utf8.txt";
        book = dir / "big100.book";
        if (!fs::exists(source))
            Run("sh '" LUM_FIXTURES_DIR "/docs/gen-large.sh' '" + dir.string() + "' > /dev/null");
        if (!fs::exists(utf8))
            Run("iconv -f CP1251 -t UTF-8 '" + source.string() + "' > '" + utf8.string() + "'");
        if (!fs::exists(book))
            Import();
    }

    void Import() const
    {
        LumFile file;
        file.Attach(PlatformOpenFile(Wide(source), false), 20, 3);
        LumPlainDecoder decoder;
        decoder.Attach(&file);
        decoder.SetCodePage(1251);
        LumWriteRequest request;
        request.bookPath = Wide(book);
        request.sourceSize = file.Size();
        request.sourceName = u"big100.cp1251.txt";
        if (LumBookWriter::WriteBook(decoder, request, nullptr) != LumWriteResult::Written)
            std::abort();
    }
};

const LargeBook& Large()
{
    static LargeBook large;
    return large;
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_FindAbsentPhrase(benchmark::State& state)
{
    const LargeBook& large = Large();
    LumBookFile book;
    if (book.Open(Wide(large.book), nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
        std::abort();
    LumBookFileText text(book);
    // The search starts in the middle, as from a reading position, so it
    // wraps to the start and stops there.
    const uint32_t from = book.ParagIndex()[book.ParagIndex().size() / 2];
    const std::string grep = "LC_ALL=C.UTF-8 grep -c -i -F -- '" + std::string(kPhraseUtf8) + "' '"
        + large.utf8.string() + "' > /dev/null";
    double findWall = 0;
    double findCpu = 0;
    double grepWall = 0;
    for (auto _ : state) {
        LumFindText find;
        find.SetSearchText(kPhrase);
        if (!find.StartSearch(from, book.TextStart(), book.TextEnd()))
            std::abort();
        const double cpu = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (find.FindNext(text, nullptr).has_value())
            std::abort();
        findWall += Seconds(start);
        findCpu += ThreadCpuSeconds() - cpu;
        state.PauseTiming();
        const auto grepStart = std::chrono::steady_clock::now();
        // grep reports "nothing found" with status 1.
        const int status = std::system(grep.c_str());
        grepWall += Seconds(grepStart);
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 1)
            std::abort();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["text_MiB"] = double(book.TextEnd() - book.TextStart()) / (1 << 20);
    state.counters["utf8_MiB"] = double(fs::file_size(large.utf8)) / (1 << 20);
    state.counters["find_ms"] = findWall / n * 1e3;
    state.counters["find_cpu_ms"] = findCpu / n * 1e3;
    state.counters["grep_ms"] = grepWall / n * 1e3;
    // How many times longer the search takes than grep.
    state.counters["find_to_grep"] = findWall / grepWall;
}
BENCHMARK(BM_FindAbsentPhrase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
