// The layout engine on a full-HD surface with the default proportional
// font (26 pt, DejaVu Sans through the Qt backend): formatting one screen
// of prose, breaking it into lines again where it stands (Relayout),
// prerendering its words at 1x1 and 4x4, composing frames, rows and wave
// ticks from prerendered words, and measuring afresh (ApplyMetrics, cache
// pages 1) on a book made from 100 MB of source text.
#include "books/LumBookWriter.h"
#include "books/LumCharSource.h"
#include "layout/LumBitmap24.h"
#include "layout/LumLayoutOptions.h"
#include "layout/LumMemoryBookText.h"
#include "layout/LumParagFormatter.h"
#include "layout/LumRenderParag.h"
#include "adapters/QtFontBackend.h"
#include "settings/LumOptions.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// The full-HD size is used both as the layout surface and as the size of the frame bitmap that the
// draw benchmarks fill.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void EnsureApp()
{
    // The static lambda builds one QGuiApplication per process on first call and never deletes it.
    // The offscreen platform is set before construction, so no display is needed.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // argc and argv are static because QGuiApplication keeps references to them for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "layout_bench";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// Ordinary prose: sentences of common words, source lines of about 70
// characters, paragraphs of a few lines, each paragraph's first line
// indented.
std::string Prose(size_t bytes)
{
    static const char* words[] = {"the", "keeper", "climbed", "old", "tower", "and", "counted", "steps", "while",
        "wind", "moved", "across", "water", "of", "a", "quiet", "evening", "light", "that", "ships", "were",
        "waiting", "for", "beyond", "grey", "horizon", "his", "daughter", "said", "nothing", "about", "winter"};
    // The fixed seed gives every run the same text, so timings compare across runs.
    std::mt19937 rng(7);
    std::string out;
    out.reserve(bytes + 200);
    // Paragraphs are added whole, so the result is at least the requested number of bytes and may
    // run past it.
    while (out.size() < bytes) {
        // rng() % 6 gives 0 to 5, so each paragraph has 3 to 8 source lines.
        const int lines = 3 + int(rng() % 6);
        // The four-space indent is the only paragraph mark that Screen reads back; the blank line
        // after a paragraph is skipped there.
        out += "    ";
        for (int l = 0; l < lines; ++l) {
            size_t width = 0;
            bool start = true;
            // A line closes once its width reaches 66, so the last word can carry it to about 75
            // characters.
            while (width < 66) {
                std::string w = words[rng() % 32];
                if (start)
                    w[0] = char(w[0] - 32);
                // A word given a full stop (about one in nine) makes the next word start
                // capitalised.
                start = rng() % 9 == 0;
                if (start)
                    w += '.';
                else if (rng() % 11 == 0)
                    w += ',';
                out += w;
                out += ' ';
                width += w.size() + 1;
            }
            // The space after the last word becomes the newline.
            out.back() = '\n';
        }
        out += '\n';
    }
    return out;
}

class StringSource : public LumCharSource {
public:
    explicit StringSource(const std::string& s) : s_(s) {}
    char16_t NextChar(int64_t& position) override
    {
        // Reading past the end still advances the position and returns 0.
        if (position >= int64_t(s_.size())) {
            ++position;
            return 0;
        }
        // Going through uint8_t keeps bytes above 127 from sign-extending into the char16_t.
        return char16_t(uint8_t(s_[size_t(position++)]));
    }
    int64_t Size() const override { return int64_t(s_.size()); }

private:
    // Only a reference is held, so the string must outlive the source. LargeBook keeps its text
    // alive until WriteBook returns.
    const std::string& s_;
};

// A prose book in memory, laid out with the factory options (26 pt).
struct Screen {
    QtFontBackend fonts;
    LumMemoryBookText book;
    LumOptions options;
    LumRenderParag view;
    LumBitmap24 frame{kWidth, kHeight};

    // a is one-based: 126 passes a - 1 to the Antialiasing enum, so Arg(1) and Arg(4) select
    // values 0 and 3.
    explicit Screen(int a, int cachePages = 0)
    {
        EnsureApp();
        auto b = LumMemoryBookText::Builder(book);
        const std::string text = Prose(200000);
        size_t at = 0;
        while (at < text.size()) {
            // Prose always ends with '\n', so find never returns npos here.
            const size_t nl = text.find('\n', at);
            const std::string line = text.substr(at, nl - at);
            at = nl + 1;
            if (line.empty())
                continue;
            // rfind with position 0 is a prefix test for the indent.
            if (line.rfind("    ", 0) == 0)
                b.Paragraph();
            // Skipped blank lines aside, every line holds a word, so find_first_not_of finds a
            // non-space.
            const std::string trimmed = line.substr(line.find_first_not_of(' '));
            // Widening byte by byte is enough because the generated text is ASCII.
            b.Line(std::u16string(trimmed.begin(), trimmed.end()));
        }
        b.Finish();
        options.SetAntialiasing(static_cast<Antialiasing>(a - 1));
        view.SetFontFactory(&fonts);
        LumLayoutInputs inputs;
        inputs.surface = LumSurfaceSize{kWidth, kHeight};
        LumLayoutOptions::Copy(options, inputs);
        inputs.cachePages = cachePages;
        view.AttachText(&book);
        view.Configure(inputs);
        // The view starts at paragraph 40, so the screen has text before it as well as after.
        view.GoTo(book.ParagIndex()[40], 0);
    }
    // Characters of the screen lines, one space counted between words.
    int ScreenChars() const
    {
        // Each word counts its length plus one separator unless glued, and each non-empty line
        // then drops one. For example, "the keeper" gives 3+1+6+1-1 = 10.
        int n = 0;
        for (const auto& node : view.Cache().ScreenLines()) {
            for (const auto& w : node.Line->Words)
                n += int(w.Text.size()) + (w.Glued ? 0 : 1);
            n -= node.Line->Words.empty() ? 0 : 1;
        }
        return n;
    }
    // Every cached unit broken into lines again where it stands (all
    // words unrendered).
    void Relayout() { view.Relayout(); }
    void Prerender()
    {
        // PrerenderStep is called until it reports completion.
        while (!view.PrerenderStep(0)) {
        }
    }
};

// The formatter alone on the units the screen shows, with the screen's
// settings and a font of its own.
struct ScreenFormatter {
    LumLayoutSetup setup;
    std::vector<LumRenderParagObject> units;

    // The formatter copies the screen's inputs and metrics and selects its own measure, so
    // formatting leaves the view's cache untouched.
    explicit ScreenFormatter(Screen& s)
    {
        setup.inputs = s.view.Inputs();
        setup.metrics = s.view.Metrics();
        setup.measure.Select(&s.fonts, setup.inputs.font, setup.inputs.kerning, setup.inputs.proportional);
        const auto& index = s.book.ParagIndex();
        for (const auto& cached : s.view.Cache().Units()) {
            LumRenderParagObject& u = units.emplace_back();
            u.Index = cached.Index;
            u.Start = index[size_t(cached.Index)];
            // A unit spans from its paragraph's start offset to the next paragraph's start.
            u.End = index[size_t(cached.Index) + 1];
        }
    }
    void FormatAll(LumBookText& text)
    {
        for (auto& u : units) {
            // The lines are cleared so each pass formats the unit from scratch instead of adding
            // to earlier results.
            u.Lines.clear();
            LumParagFormatter(setup, text).Format(u, u.Index);
        }
    }
};

void BM_FormatScreen(benchmark::State& state)
{
    Screen s(1);
    ScreenFormatter f(s);
    for (auto _ : state)
        f.FormatAll(s.book);
    state.counters["screen_chars"] = s.ScreenChars();
    state.counters["units"] = double(f.units.size());
}
BENCHMARK(BM_FormatScreen)->Unit(benchmark::kMicrosecond);

void BM_RelayoutScreen(benchmark::State& state)
{
    Screen s(1);
    for (auto _ : state)
        s.Relayout();
    state.counters["units"] = double(s.view.Cache().Units().size());
}
BENCHMARK(BM_RelayoutScreen)->Unit(benchmark::kMicrosecond);

void BM_PrerenderScreen(benchmark::State& state)
{
    Screen s(int(state.range(0)));
    const int chars = s.ScreenChars();
    s.Prerender();  // the glyph caches are warm from here on
    int words = 0;
    for (auto _ : state) {
        // The relayout runs untimed and leaves every word unrendered, so the timed Prerender
        // redoes all words. The word count is taken in the same untimed stretch.
        state.PauseTiming();
        s.Relayout();
        words = 0;
        for (const auto& u : s.view.Cache().Units())
            for (auto& l : u.Lines)
                words += l->WordCount;
        state.ResumeTiming();
        s.Prerender();
    }
    state.counters["words"] = words;
    state.counters["screen_chars"] = chars;
}
BENCHMARK(BM_PrerenderScreen)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_DrawRowsFull(benchmark::State& state)
{
    Screen s(int(state.range(0)));
    s.Prerender();
    for (auto _ : state)
        s.view.DrawRows(s.frame, 0, true, 0, 0, 0, kHeight);
    benchmark::DoNotOptimize(s.frame.pixels.data());
}
BENCHMARK(BM_DrawRowsFull)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_DrawOneRow(benchmark::State& state)
{
    Screen s(int(state.range(0)));
    s.Prerender();
    const LumRenderLineObject* l = s.view.Cache().ScreenLines().front().Line;
    // The chosen row lies in the middle of the first screen line's box: its Y, plus ExtraTop, plus
    // half of BoxBottom.
    const int row = l->Y + l->ExtraTop + l->BoxBottom / 2;
    for (auto _ : state)
        s.view.DrawRows(s.frame, 0, false, 0, 0, row, row + 1);
    benchmark::DoNotOptimize(s.frame.pixels.data());
}
BENCHMARK(BM_DrawOneRow)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_WaveTick(benchmark::State& state)
{
    Screen s(1);
    LumLayoutInputs inputs = s.view.Inputs();
    inputs.autoMode = LumAutoMode::Wave;
    s.view.Configure(inputs);
    for (int i = 0; i < 500; ++i)
        s.view.Shift(-1, LumShiftFrom::LastLine);
    // Prerendering comes after the wave is configured and the 500 shifts, so the timed loop draws
    // only prerendered words.
    s.Prerender();
    const int pos = s.view.Wave().Pos();
    for (auto _ : state)
        s.view.DrawWaveRows(s.frame, 0, 0, pos - s.view.Metrics().waveBarRows, pos + 1);
    benchmark::DoNotOptimize(s.frame.pixels.data());
    state.counters["wave_pos"] = pos;
}
BENCHMARK(BM_WaveTick)->Unit(benchmark::kMicrosecond);

// The relayout of a large book: a book file written from 100 MB of prose,
// opened as the reading view opens it.
struct LargeBook {
    std::string path;
    int64_t sourceBytes = 0;
    LargeBook()
    {
        // The process id in the file name keeps concurrent runs from sharing one book file.
        path = (std::filesystem::temp_directory_path() / ("layout_bench_" + std::to_string(getpid()) + ".book")).string();
        // 100 << 20 is 104,857,600 bytes of source text.
        const std::string text = Prose(size_t(100) << 20);
        sourceBytes = int64_t(text.size());
        StringSource source(text);
        LumWriteRequest request;
        request.bookPath = std::u16string(path.begin(), path.end());
        request.sourceSize = sourceBytes;
        request.sourceName = u"prose.txt";
        if (LumBookWriter::WriteBook(source, request, nullptr) != LumWriteResult::Written)
            std::abort();
    }
    // The book file is deleted when the object is destroyed, which for the static instance happens
    // at process exit.
    ~LargeBook() { std::remove(path.c_str()); }
};

void BM_ApplyMetricsLargeBook(benchmark::State& state)
{
    EnsureApp();
    // Being static, the 100 MB book is written once per process however often the benchmark
    // function runs.
    static LargeBook large;
    QtFontBackend fonts;
    LumOptions options;
    LumRenderParag view;
    view.SetFontFactory(&fonts);
    // The callback ignores its LumOpt argument and configures the view with a single cache page.
    auto apply = [&](LumOpt*) {
        LumLayoutInputs inputs;
        inputs.surface = LumSurfaceSize{kWidth, kHeight};
        LumLayoutOptions::Copy(options, inputs);
        inputs.cachePages = 1;
        view.Configure(inputs);
    };
    if (view.OpenBook(std::u16string(large.path.begin(), large.path.end()), 1, true, apply, nullptr,
            LumBookAccess::ReadOnly)
        != LumBookOpenResult::Opened)
        std::abort();
    // Reading starts halfway through the text, so ApplyMetrics measures around the middle of the
    // book.
    view.GoTo(view.Book().TextEnd() / 2, 0);
    for (auto _ : state)
        view.ApplyMetrics();
    state.counters["source_MB"] = double(large.sourceBytes) / 1e6;
    // The written book's size is reported next to the source size for comparison.
    state.counters["book_MB"] = double(std::filesystem::file_size(large.path)) / 1e6;
    state.counters["units"] = double(view.Cache().Units().size());
}
BENCHMARK(BM_ApplyMetricsLargeBook)->Unit(benchmark::kMillisecond);

}  // namespace
