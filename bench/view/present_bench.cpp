// One automatic-scroll tick at 1920x1080 in each presentation: the layout
// moves a row, the uncovered row is composed and the window brought up to
// date, on the offscreen platform (whose backing store scrolls in client
// memory, so the window's scroll is counted here too). The soak tool
// measures the same under a display server, with the loop's timing.
#include "layout/LumMemoryBookText.h"
#include "settings/LumOptions.h"
#include "settings/LumShortcutTable.h"
#include "view/LumPresenter.h"
#include "view/LumReadingView.h"
#include "view/TLumScroll.h"

#include "OffscreenApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

void MakeBook(LumMemoryBookText& book)
{
    static const char16_t* words[] = {u"the", u"reader", u"scrolled", u"through", u"a", u"quiet", u"chapter",
        u"while", u"evening", u"light", u"settled", u"over", u"distant", u"hills", u"and", u"rivers"};
    auto b = LumMemoryBookText::Builder(book);
    uint32_t seed = 12345;
    for (int p = 0; p < 3000; ++p) {
        b.Paragraph();
        for (int l = 0; l < 4; ++l) {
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

void BM_Tick(benchmark::State& state, ScrollMode mode)
{
    OffscreenApp();
    LumOptions options;
    LumShortcutTable shortcuts;
    TLumScroll surface;
    surface.resize(1920, 1080);
    surface.show();
    QCoreApplication::processEvents();
    LumReadingView reading(options, shortcuts, surface);
    LumMemoryBookText book;
    MakeBook(book);
    options.BeginUpdate();
    options.SetScrollMode(mode);
    options.EndUpdate();
    reading.View().AttachText(&book);
    reading.ApplyViewOptions();
    reading.View().GoTo(LumMemoryBookText::kTextStart, 0);
    reading.Invalidate();
    surface.repaint();
    // Every word of the first screens rendered, so the ticks measure the
    // presentation rather than the first rendering of words.
    while (!reading.View().PrerenderStep(0)) {
    }
    reading.PresentMove(-1, LumMoveKind::Tick);
    surface.ResetCounts();
    for (auto _ : state)
        reading.PresentMove(-1, LumMoveKind::Tick);
    state.counters["window_rows_per_tick"] = double(surface.PresentedRows() + surface.PaintedRows())
        / double(state.iterations());
    reading.View().AttachText(nullptr);
}

BENCHMARK_CAPTURE(BM_Tick, Hardware, ScrollMode::Hardware)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK_CAPTURE(BM_Tick, DirectX, ScrollMode::DirectX)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
