// Import of e-books through the dispatcher, the whole way a user's import
// goes (reading the book, its text through the Tmp folder, the book
// writer): a 10 MB text as EPUB, FB2 and MOBI against the same text as a
// plain UTF-8 file in the same run, and a 500-page PDF. Each book is
// imported into a fresh library folder; the figures are megabytes of text
// per second and the ratio to the plain text's import.
#include "EbookSamples.h"

#include "books/LumAutoImportDialog.h"
#include "books/LumBrowseFile.h"
#include "books/LumImportSession.h"
#include "formats/LumImportDispatcher.h"
#include "platform/Utf.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t kTextBytes = size_t(10) << 20;
constexpr int kPdfPages = 500;

class AbortingReporter : public LumImportReporter {
public:
    void ReportError(std::string_view, const std::u16string&, const std::string& detail) override
    {
        std::fprintf(stderr, "import failed: %s\n", detail.c_str());
        std::abort();
    }
};

// The sample books, written once into a private folder.
class Samples {
public:
    Samples()
    {
        char pattern[] = "/tmp/lumebookbench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        dir_ = pattern;
        const std::vector<ebook_samples::Chapter> chapters = ebook_samples::MakeText(kTextBytes);
        textBytes_ = ebook_samples::TextBytes(chapters);
        ebook_samples::WriteFile(Path("book.txt"), ebook_samples::PlainText(chapters));
        ebook_samples::WriteEpub(Path("book.epub"), chapters);
        ebook_samples::WriteFile(Path("book.fb2"), ebook_samples::Fb2(chapters));
        ebook_samples::WriteFile(Path("book.mobi"), ebook_samples::Mobi(chapters));
        ebook_samples::WriteFile(Path("book.pdf"), ebook_samples::Pdf(kPdfPages));
    }
    ~Samples()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    const fs::path& Dir() const { return dir_; }
    size_t TextBytes() const { return textBytes_; }

private:
    fs::path dir_;
    size_t textBytes_ = 0;
};

const Samples& Books()
{
    static const Samples samples;
    return samples;
}

// The machine is shared: beside the wall-clock time, each import also
// takes the processor time of this thread, which other processes disturb
// much less.
struct Spent {
    double wall = 0;
    double cpu = 0;
    Spent& operator+=(const Spent& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One import of the file into an empty library.
Spent ImportSeconds(const std::string& file)
{
    const fs::path home = Books().Dir() / "home";
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home / "Books");
    LumBrowseFile library(FromUtf8((home / "Books").string()) + u"/");
    LumImportSession session(65001);
    LumAutoImportDialog dialog(65001, false);
    AbortingReporter reporter;
    LumImportDispatcher dispatcher(session, dialog, library, reporter, FromUtf8((home / "Tmp").string()) + u"/");
    const double cpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (dispatcher.RunImport({FromUtf8(file)}) != ImportOutcome::Imported)
        std::abort();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return {spent.count(), ThreadCpuSeconds() - cpu};
}

void BM_ImportEbook(benchmark::State& state, const char* name)
{
    const double megabytes = double(Books().TextBytes()) / 1e6;
    Spent book;
    Spent plain;
    for (auto _ : state) {
        book += ImportSeconds(Books().Path(name));
        state.PauseTiming();
        plain += ImportSeconds(Books().Path("book.txt"));
        state.ResumeTiming();
    }
    const auto runs = double(state.iterations());
    state.counters["text_MB"] = megabytes;
    state.counters["MBps"] = megabytes * runs / book.wall;
    state.counters["plain_MBps"] = megabytes * runs / plain.wall;
    state.counters["cpu_MBps"] = megabytes * runs / book.cpu;
    state.counters["plain_cpu_MBps"] = megabytes * runs / plain.cpu;
    // How many times longer the book takes than the plain text.
    state.counters["to_plain"] = book.wall / plain.wall;
    state.counters["to_plain_cpu"] = book.cpu / plain.cpu;
}
BENCHMARK_CAPTURE(BM_ImportEbook, epub, "book.epub")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_ImportEbook, fb2, "book.fb2")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_ImportEbook, mobi, "book.mobi")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportPdf500Pages(benchmark::State& state)
{
    Spent spent;
    for (auto _ : state)
        spent += ImportSeconds(Books().Path("book.pdf"));
    state.counters["pages"] = kPdfPages;
    state.counters["seconds"] = spent.wall / double(state.iterations());
    state.counters["cpu_seconds"] = spent.cpu / double(state.iterations());
}
BENCHMARK(BM_ImportPdf500Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
