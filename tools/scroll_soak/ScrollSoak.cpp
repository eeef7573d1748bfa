// The automatic-scroll soak. It opens a generated book in a reading
// surface of the requested size, measures the CPU use of the idle loop,
// then scrolls at each requested rate for a while and prints, per run, the
// late ticks, the steps of every half second against the target, the p50,
// p99 and worst lateness of a step and the CPU use. The load average is
// printed with the figures, as other work on the machine changes them.
//
//   xvfb-run -s "-screen 0 1920x1080x24" scroll_soak --mode "Direct X"
//       --lps 60,200,500 --seconds 20 --idle 10
#include "layout/LumMemoryBookText.h"
#include "platform/Utf.h"
#include "adapters/LumSteadyClock.h"
#include "settings/LumOptions.h"
#include "settings/LumShortcutTable.h"
#include "view/LumPresenter.h"
#include "view/LumReadingView.h"
#include "view/LumScrollTiming.h"
#include "view/TLumScroll.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Settings {
    ScrollMode mode = ScrollMode::Hardware;
    std::vector<int> rates{60, 200, 500};
    double seconds = 20;
    double idleSeconds = 10;
    int width = 1920;
    int height = 1080;
    Antialiasing aa = Antialiasing::X4;
    // A book file to open instead: only the time to its first frame is
    // measured.
    std::string openBook;
};

struct RunFigures {
    std::vector<double> lateness;  // milliseconds past the due time
    std::vector<int64_t> halfSeconds;
    int64_t late = 0;
};

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

bool ParseArgs(int argc, char** argv, Settings& s)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--mode") {
            if (value == "Software")
                s.mode = ScrollMode::Software;
            else if (value == "Hardware")
                s.mode = ScrollMode::Hardware;
            else if (value == "Direct X")
                s.mode = ScrollMode::DirectX;
            else
                return false;
        } else if (key == "--lps") {
            s.rates.clear();
            for (size_t p = 0; p < value.size();) {
                s.rates.push_back(std::stoi(value.substr(p)));
                const size_t comma = value.find(',', p);
                p = comma == std::string::npos ? value.size() : comma + 1;
            }
        } else if (key == "--seconds") {
            s.seconds = std::stod(value);
        } else if (key == "--open") {
            s.openBook = value;
        } else if (key == "--idle") {
            s.idleSeconds = std::stod(value);
        } else if (key == "--size") {
            if (std::sscanf(value.c_str(), "%dx%d", &s.width, &s.height) != 2)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Paragraphs of ordinary words, enough for minutes of scrolling at 500 LPS.
void MakeBook(LumMemoryBookText& book)
{
    static const char16_t* words[] = {u"the", u"reader", u"scrolled", u"through", u"a", u"quiet", u"chapter",
        u"while", u"evening", u"light", u"settled", u"over", u"distant", u"hills", u"and", u"rivers"};
    auto b = LumMemoryBookText::Builder(book);
    uint32_t seed = 12345;
    for (int p = 0; p < 6000; ++p) {
        b.Paragraph();
        const int lines = 2 + int(seed % 5);
        for (int l = 0; l < lines; ++l) {
            std::u16string line;
            for (int w = 0; w < 12; ++w) {
                seed = seed * 1103515245u + 12345u;
                if (!line.empty())
                    line += u' ';
                line += words[(seed >> 16) % std::size(words)];
            }
            b.Line(line);
        }
    }
    b.Finish();
}

void RunFor(LumReadingView& reading, double seconds)
{
    QTimer::singleShot(int(seconds * 1000), [&reading] { reading.EndMainLoop(); });
    reading.RunMainLoop();
}

void Report(const char* what, int rate, const RunFigures& f, double cpu, double wall)
{
    std::vector<int64_t> half(f.halfSeconds.begin() + std::min<size_t>(1, f.halfSeconds.size()), f.halfSeconds.end());
    const int64_t minHalf = half.empty() ? 0 : *std::min_element(half.begin(), half.end());
    const int64_t maxHalf = half.empty() ? 0 : *std::max_element(half.begin(), half.end());
    double mean = 0;
    for (int64_t h : half)
        mean += double(h);
    mean = half.empty() ? 0 : mean / double(half.size());
    std::printf("%s %3d LPS: steps %zu, late ticks %lld, steps/0.5 s %.1f (min %lld, max %lld, target %.1f), "
                "lateness p50 %.3f ms p99 %.3f ms max %.3f ms, CPU %.1f%% of a core, load %s\n",
        what, rate, f.lateness.size(), (long long)f.late, mean, (long long)minHalf, (long long)maxHalf,
        rate / 2.0, Percentile(f.lateness, 0.5), Percentile(f.lateness, 0.99), Percentile(f.lateness, 1.0),
        100.0 * cpu / wall, LoadAverage().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Settings s;
    if (!ParseArgs(argc, argv, s)) {
        std::fprintf(stderr, "usage: scroll_soak [--mode Software|Hardware|\"Direct X\"] [--lps 60,200,500] "
                             "[--seconds 20] [--idle 10] [--size 1920x1080] [--open BOOK]\n");
        return 2;
    }
    LumOptions options;
    LumShortcutTable shortcuts;
    TLumScroll surface;
    surface.setWindowTitle(QStringLiteral("scroll soak"));
    surface.resize(s.width, s.height);
    surface.show();
    LumSteadyClock clock;
    LumReadingView reading(options, shortcuts, surface, &clock);
    options.OnChange = [&] { reading.OptionsChanged(); };
    options.OnLayoutChange = [&] { reading.ApplyViewOptions(); };
    options.OnViewReset = [&](bool clear) { reading.ViewReset(clear); };

    if (!s.openBook.empty()) {
        options.BeginUpdate();
        options.SetAntialiasing(s.aa);
        options.SetScrollMode(s.mode);
        options.EndUpdate();
        // The window must be on the screen, or a repaint draws nothing.
        QElapsedTimer exposing;
        exposing.start();
        while (!(surface.windowHandle() != nullptr && surface.windowHandle()->isExposed())
               && exposing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // From the request to open the book to its first frame on the
        // window, as the reader does it at start-up or from the library;
        // words the frame needs are rendered as it is composed.
        QElapsedTimer timer;
        timer.start();
        const LumBookOpenResult result = reading.OpenBook(FromUtf8(s.openBook), [](LumOpt*) {});
        const double opened = double(timer.nsecsElapsed()) * 1e-6;
        surface.repaint();
        const double painted = double(timer.nsecsElapsed()) * 1e-6;
        if (result != LumBookOpenResult::Opened) {
            std::fprintf(stderr, "scroll_soak: the book cannot be opened\n");
            return 1;
        }
        // The rest of the cache window is prerendered afterwards, in the
        // loop's spare time.
        while (!reading.View().PrerenderStep(0)) {
        }
        const double cached = double(timer.nsecsElapsed()) * 1e-6;
        std::printf("open %.1f ms, first frame painted %.1f ms after the request, every cached word rendered "
                    "%.1f ms after it, load %s\n",
            opened, painted, cached, LoadAverage().c_str());
        return 0;
    }

    LumMemoryBookText book;
    MakeBook(book);
    options.BeginUpdate();
    options.SetPriorityQuality(true);
    options.SetAntialiasing(s.aa);
    options.SetScrollMode(s.mode);
    options.SetAutomatical(AutoMotion::Scroll);
    options.SetSpeedConstant(true);
    options.EndUpdate();
    reading.View().AttachText(&book);
    reading.ApplyViewOptions();
    reading.View().GoTo(LumMemoryBookText::kTextStart, 0);
    reading.Invalidate();
    const char* modeName = s.mode == ScrollMode::DirectX ? "Direct X" : s.mode == ScrollMode::Hardware ? "Hardware" : "Software";
    std::printf("%s, %dx%d device pixels, antialiasing %d, Direct X surfaces %d\n", modeName,
        surface.DeviceSize().width(), surface.DeviceSize().height(), reading.View().Inputs().supersampling.Factor(),
        reading.Presenter().SurfaceCount());

    if (s.idleSeconds > 0) {
        // The first seconds prerender the words around the start; what is
        // measured is the loop once nothing is left to do.
        RunFor(reading, 3.0);
        const double cpu0 = CpuSeconds();
        const int64_t t0 = clock.Now();
        RunFor(reading, s.idleSeconds);
        const double wall = double(clock.Now() - t0) * 1e-9;
        std::printf("idle with the book open: CPU %.2f%% of a core over %.1f s, load %s\n",
            100.0 * (CpuSeconds() - cpu0) / wall, wall, LoadAverage().c_str());
    }

    RunFigures* figures = nullptr;
    reading.OnGaugeRepaint = [&] {
        if (figures != nullptr && reading.AutoScrollOn())
            figures->lateness.push_back(double(clock.Now() - reading.TickDue()) * 1e-6);
    };
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (figures == nullptr || !reading.AutoScrollOn())
            return;
        figures->halfSeconds.push_back(reading.Timing().stepsPerHalfSecond);
        figures->late += reading.Timing().latePerHalfSecond;
    });
    sampler.start(500);
    for (int rate : s.rates) {
        RunFigures f;
        options.SetLps(rate);
        reading.View().GoTo(LumMemoryBookText::kTextStart, 0);
        reading.Invalidate();
        figures = &f;
        reading.ToggleAutoScroll();
        const double cpu0 = CpuSeconds();
        const int64_t t0 = clock.Now();
        RunFor(reading, s.seconds);
        const double wall = double(clock.Now() - t0) * 1e-9;
        const double cpu = CpuSeconds() - cpu0;
        if (reading.AutoScrollOn())
            reading.ToggleAutoScroll();
        figures = nullptr;
        Report(modeName, rate, f, cpu, wall);
    }
    reading.View().AttachText(nullptr);
    return 0;
}
