// Opening a large book to its first frame as the reading view does: the
// file checked and loaded, the layout configured for a full-HD surface
// (26 pt proportional font through the Qt backend), the stored position
// laid out, the cached words prerendered and one whole frame composed.
// Argument 0 checks the text digest before anything else; 1 checks it
// beside the layout and settles it after the frame is composed, as the
// reading view does.
//
// The book is imported from big100.cp1251.txt of the shared fixtures'
// gen-large.sh, made in a scratch folder ($LUM_BENCH_LARGE_DIR, default
// /tmp/lum-large) when missing and reused afterwards.
#include "adapters/QtFontBackend.h"
#include "books/LumBookFile.h"
#include "books/LumBookWriter.h"
#include "books/LumPlainDecoder.h"
#include "layout/LumBitmap24.h"
#include "layout/LumLayoutOptions.h"
#include "layout/LumRenderParag.h"
#include "platform/PlatformFile.h"
#include "settings/LumOptions.h"
#include "storage/LumCrypt.h"
#include "storage/LumDigestCheck.h"
#include "storage/LumFile.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The processor time of every thread of the process: with the check
// beside, the part the main thread does not spend runs on another.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void EnsureApp()
{
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "first_frame_bench";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

std::u16string Wide(const fs::path& path)
{
    const std::string s = path.string();
    return std::u16string(s.begin(), s.end());
}

void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "first_frame_bench: failed: %s\n", command.c_str());
        std::abort();
    }
}

// The book of the 100 MiB source. It has a name of its own: opening it
// read-write may write its records, which other benchmarks must not see.
const fs::path& BookPath()
{
    static const fs::path book = [] {
        const char* env = std::getenv("LUM_BENCH_LARGE_DIR");
        const fs::path dir(env != nullptr && *env != 0 ? env : "/tmp/lum-large");
        const fs::path source = dir / "big100.cp1251.txt";
        const fs::path path = dir / "first-frame.book";
        if (!fs::exists(source))
            Run("sh '" LUM_FIXTURES_DIR "/docs/gen-large.sh' '" + dir.string() + "' > /dev/null");
        if (!fs::exists(path)) {
            LumFile file;
            file.Attach(PlatformOpenFile(Wide(source), false), 20, 3);
            LumPlainDecoder decoder;
            decoder.Attach(&file);
            decoder.SetCodePage(1251);
            LumWriteRequest request;
            request.bookPath = Wide(path);
            request.sourceSize = file.Size();
            request.sourceName = u"big100.cp1251.txt";
            if (LumBookWriter::WriteBook(decoder, request, nullptr) != LumWriteResult::Written)
                std::abort();
        }
        return path;
    }();
    return book;
}

// One open to the first frame; the model is made before and dropped after
// the measured part, as the reading view keeps its own across books.
struct FirstFrame {
    QtFontBackend& fonts;
    LumOptions options;
    LumRenderParag view;
    LumBitmap24 frame{kWidth, kHeight};

    explicit FirstFrame(QtFontBackend& f) : fonts(f) { view.SetFontFactory(&fonts); }

    void Open(LumTextCheck check)
    {
        auto configure = [this](LumOpt*) {
            LumLayoutInputs inputs;
            inputs.surface = LumSurfaceSize{kWidth, kHeight};
            LumLayoutOptions::Copy(options, inputs);
            view.Configure(inputs);
        };
        if (view.OpenBook(Wide(BookPath()), 1, true, configure, nullptr, LumBookAccess::ReadWrite, check)
            != LumBookOpenResult::Opened)
            std::abort();
    }

    void Show()
    {
        while (!view.PrerenderStep(0)) {
        }
        view.DrawRows(frame, 0, true, 0, 0, 0, kHeight);
        benchmark::DoNotOptimize(frame.pixels.data());
    }

    void Settle()
    {
        if (view.AwaitBookText() != LumBookOpenResult::Opened)
            std::abort();
    }
};

void BM_OpenToFirstFrame(benchmark::State& state)
{
    EnsureApp();
    const auto bookSize = double(fs::file_size(BookPath()));
    QtFontBackend fonts;
    {
        // The file in the page cache and the glyphs known, as for a book
        // opened again.
        FirstFrame warm(fonts);
        warm.Open(LumTextCheck::Before);
        warm.Show();
        warm.Settle();
    }
    const auto check = state.range(0) == 0 ? LumTextCheck::Before : LumTextCheck::Beside;
    size_t screenLines = 0;
    // Where the time goes: the open, the frame, and the wait for the text
    // digest after the frame.
    double openSeconds = 0;
    double frameSeconds = 0;
    double settleSeconds = 0;
    double processCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto once = std::make_unique<FirstFrame>(fonts);
        state.ResumeTiming();
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = Clock::now();
        once->Open(check);
        const auto opened = Clock::now();
        once->Show();
        const auto shown = Clock::now();
        once->Settle();
        const auto settled = Clock::now();
        processCpu += ProcessCpuSeconds() - cpuBefore;
        openSeconds += Seconds(opened - start).count();
        frameSeconds += Seconds(shown - opened).count();
        settleSeconds += Seconds(settled - shown).count();
        state.PauseTiming();
        screenLines = once->view.Cache().ScreenLines().size();
        once.reset();
        state.ResumeTiming();
    }
    const auto perIteration = [&state](double seconds) { return seconds / double(state.iterations()) * 1e3; };
    state.counters["open_ms"] = perIteration(openSeconds);
    state.counters["frame_ms"] = perIteration(frameSeconds);
    state.counters["settle_ms"] = perIteration(settleSeconds);
    state.counters["process_cpu_ms"] = perIteration(processCpu);
    state.counters["book_MiB"] = bookSize / (1 << 20);
    state.counters["screen_lines"] = double(screenLines);
}
BENCHMARK(BM_OpenToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The text digest alone: on the caller's thread through the book's cached
// file (0), and shared between a thread of its own and the caller (1).
void BM_TextDigest(benchmark::State& state)
{
    LumBookFile book;
    if (book.Open(Wide(BookPath()), nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
        std::abort();
    const int64_t end = int64_t(book.Header().recordOffset) - kDigestLength;
    for (auto _ : state) {
        bool holds = false;
        if (state.range(0) == 0) {
            holds = !book.File().VerifyDigest(kDigestLength, kDigestPasses, TextSeed, 0, end);
        } else {
            LumDigestCheck check;
            holds = check.Start(Wide(BookPath()), kDigestLength, kDigestPasses, TextSeed, 0, end) && check.Holds();
        }
        if (!holds)
            std::abort();
    }
    state.SetBytesProcessed(state.iterations() * end);
}
BENCHMARK(BM_TextDigest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
