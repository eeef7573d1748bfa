// The library window's start over a large library, on the offscreen
// platform: from reading Global.cfg to the window shown and its tree
// painted once (the configuration read, the window built, the library
// taken from the catalogue, the detection and the tree of the first
// showing, one paint). The reading window and the rest of the program's
// start are not part of it.
//
// It needs the data folder library_bench leaves with LIBRARY_BENCH_HOME
// set (5,000 books and their Global.cfg), given the same way; without one
// it reports an error.
#include "books/LumCodepage.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "view/TAA_Browse.h"

#include "OffscreenApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void BM_LibraryWindowStartToPainted(benchmark::State& state)
{
    OffscreenApp();
    const char* home = std::getenv("LIBRARY_BENCH_HOME");
    if (home == nullptr || !std::filesystem::exists(std::filesystem::path(home) / "Global.cfg")) {
        state.SkipWithError("LIBRARY_BENCH_HOME names no data folder made by library_bench");
        return;
    }
    const std::string folder = std::string(home) + "/";
    const std::u16string wide(folder.begin(), folder.end());
    size_t books = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto options = std::make_unique<LumOptions>();
        auto language = std::make_unique<LumInterfaceLanguage>();
        auto configuration = std::make_unique<LumConfiguration>(*options, *language);
        configuration->Load(wide + u"Global.cfg");
        LumCodepage codePages;
        TAA_Browse::Setup setup;
        setup.language = language.get();
        setup.codePages = &codePages;
        setup.configuration = configuration.get();
        setup.booksFolder = wide + u"Books/";
        setup.tmpFolder = wide + u"Tmp/";
        auto window = std::make_unique<TAA_Browse>(setup);
        window->resize(1000, 700);
        window->PrepareShowing();
        window->show();
        window->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        books = window->Library().Count();
        window.reset();
        configuration.reset();
        QCoreApplication::processEvents();
    }
    state.counters["books"] = double(books);
}
BENCHMARK(BM_LibraryWindowStartToPainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
