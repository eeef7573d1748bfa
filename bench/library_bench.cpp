// The library at start-up and the author detection, with 5,000 generated
// books of 320 source lines each, so every preview holds its full 299
// lines:
//   - LoadLibrary taking every book from the catalogue (the catalogue
//     record already in memory, as after reading Global.cfg), and the
//     reading of that catalogue record from its serialised form;
//   - LoadLibrary scanning every book file (no catalogue; the files are in
//     the page cache, as they are once written);
//   - DetectAuthors over the 5,000 entries: the first detection over a
//     fresh library, and a later one with the authors it remembered (what
//     every showing of the library window runs).
//   - the start up to the library tree (Global.cfg read, the library taken
//     from its catalogue, the detection every showing runs, the tree's
//     groups), the configuration read alone, and the close (Global.cfg
//     written with the catalogue);
//   - "lumi import" into the library: the load before the first book, and
//     the books of 20 small texts with the detection after every book or
//     once per run.
// The books are written into a temporary folder once per process.
#include "books/LumAuthor.h"
#include "books/LumAuthorDetection.h"
#include "books/LumAutoImportDialog.h"
#include "books/LumBookWriter.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCharSource.h"
#include "books/LumImportSession.h"
#include "books/LumLibraryTree.h"
#include "formats/LumImportDispatcher.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "storage/LumOpt.h"
#include "storage/LumRecordImage.h"
#include "storage/MemorySink.h"
#include "storage/MemorySource.h"
#include "storage/WidePath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBooks = 5000;
constexpr int kProseLines = 320;
constexpr int kAuthorPool = 400;

const char16_t* const kWords[] = {u"the", u"of", u"and", u"to", u"in", u"a", u"that", u"he", u"was", u"his", u"it",
    u"with", u"for", u"as", u"had", u"you", u"not", u"be", u"her", u"on", u"at", u"by", u"which", u"have", u"or",
    u"from", u"this", u"him", u"but", u"all", u"she", u"they", u"were", u"my", u"are", u"me", u"one", u"their", u"so",
    u"an", u"said", u"them", u"we", u"who", u"would", u"been", u"will", u"no", u"when", u"there", u"if", u"more",
    u"out", u"up", u"into", u"do", u"any", u"your", u"what", u"has", u"man", u"could", u"other", u"than", u"our"};
const char16_t* const kSurnames[] = {u"Ivanov", u"Petrov", u"Sidorov", u"Smirnov", u"Kuznetsov", u"Popov",
    u"Vasiliev", u"Sokolov", u"Mikhailov", u"Novikov", u"Fedorov", u"Morozov", u"Volkov", u"Alekseev", u"Lebedev",
    u"Semenov", u"Egorov", u"Pavlov", u"Kozlov", u"Stepanov"};
const char16_t* const kNames[] = {u"Petr", u"Ivan", u"Anna", u"Maria", u"Oleg", u"Elena", u"Pavel", u"Olga",
    u"Sergei", u"Nina", u"Boris", u"Vera", u"Igor", u"Lidia", u"Gleb", u"Irina", u"Yuri", u"Zoya", u"Lev", u"Inna"};

class TextSource : public LumCharSource {
public:
    explicit TextSource(std::u16string text) : text_(std::move(text)) {}
    char16_t NextChar(int64_t& position) override
    {
        return position < Size() ? text_[size_t(position++)] : char16_t(0);
    }
    int64_t Size() const override { return int64_t(text_.size()); }

private:
    std::u16string text_;
};

std::u16string AuthorName(int index)
{
    return std::u16string(kSurnames[index % 20]) + u" " + kNames[(index / 20) % 20];
}

// The preview of book i. Books come in kinds: most start with an author
// line shared with other books and a title line; some name their author on
// a line of its own further down; the rest are plain prose that no step
// can decide, which every remembered author is tried on.
std::vector<std::u16string> BookLines(int book, std::mt19937& random)
{
    std::vector<std::u16string> lines;
    const int kind = book % 10;
    const std::u16string author = AuthorName(int(random() % kAuthorPool));
    const std::u16string title = u"Book number " + std::u16string(1, char16_t(u'A' + book % 26)) + u" of the series";
    if (kind < 4) {
        lines = {author, title, u""};
    } else if (kind < 6) {
        lines = {u"Foreword to the edition, volume " + std::u16string(1, char16_t(u'0' + book % 10)), u"", author, u"",
            title, u""};
    }
    while (int(lines.size()) < kProseLines) {
        std::u16string line;
        while (line.size() < 60)
            line += std::u16string(kWords[random() % (sizeof kWords / sizeof kWords[0])]) + u" ";
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::u16string Join(const std::vector<std::u16string>& lines)
{
    std::u16string text;
    for (const std::u16string& line : lines)
        text += line + u"\n";
    return text;
}

// The generated books on disk, written once.
const std::u16string& BooksFolder()
{
    static const std::u16string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/library-bench-"
            + std::to_string(::getpid()) + "/";
        // LIBRARY_BENCH_HOME keeps the books and the Global.cfg written for
        // them as a data folder, to time the programs on.
        const char* home = std::getenv("LIBRARY_BENCH_HOME");
        const bool keep = home != nullptr && *home != '\0';
        if (keep)
            path = std::string(home) + "/Books/";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        const std::u16string wide(path.begin(), path.end());
        std::mt19937 random(5000);
        for (int i = 0; i < kBooks; ++i) {
            TextSource source(Join(BookLines(i, random)));
            LumWriteRequest request;
            const std::string number = std::to_string(i);
            request.bookPath = wide + u"book" + std::u16string(number.begin(), number.end()) + u".book";
            request.sourceName = u"source.txt";
            request.sourceSize = source.Size();
            LumBookWriter::WriteBook(source, request, nullptr);
        }
        // The path outlives the static it is kept in, which is gone by the
        // time exit handlers run; the data folder beside it goes too.
        static const std::string* const kept = new std::string(path);
        if (!keep)
            std::atexit([] {
                std::filesystem::remove_all(*kept);
                std::filesystem::remove_all(kept->substr(0, kept->size() - 1) + "-data");
            });
        return wide;
    }();
    return folder;
}

// The catalogue as SaveCatalogue writes it, in serialised form.
const std::vector<uint8_t>& CatalogueImage()
{
    static const std::vector<uint8_t> image = [] {
        LumBrowseFile library(BooksFolder());
        library.LoadLibrary(nullptr);
        LumOpt catalogue;
        library.SaveCatalogue(catalogue);
        MemorySink sink;
        catalogue.SaveTo(sink);
        return sink.Bytes();
    }();
    return image;
}

// The catalogue as the configuration hands it over: a view into the image
// read from Global.cfg.
LumRecordImage CatalogueView()
{
    auto bytes = std::make_shared<std::vector<uint8_t>>(CatalogueImage());
    size_t at = 0;
    LumRecordImage catalogue;
    catalogue.record = LumRecordView::ReadAt(*bytes, at);
    catalogue.owner = std::move(bytes);
    return catalogue;
}

void LoadFromConfiguration(LumBrowseFile& library, LumConfiguration& configuration)
{
    library.LoadLibrary(configuration.Catalogue());
}

void BM_LoadLibraryFromCatalogue(benchmark::State& state)
{
    const std::vector<uint8_t>& image = CatalogueImage();
    for (auto _ : state) {
        state.PauseTiming();
        LumRecordImage catalogue = CatalogueView();
        auto library = std::make_unique<LumBrowseFile>(BooksFolder());
        state.ResumeTiming();
        library->LoadLibrary(catalogue);
        benchmark::DoNotOptimize(library->Count());
        state.PauseTiming();
        if (library->Count() != size_t(kBooks))
            state.SkipWithError("not every book was loaded");
        library.reset();
        state.ResumeTiming();
    }
    state.counters["catalogue MiB"] = double(image.size()) / double(1 << 20);
}
BENCHMARK(BM_LoadLibraryFromCatalogue)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadCatalogueRecord(benchmark::State& state)
{
    const std::vector<uint8_t>& image = CatalogueImage();
    for (auto _ : state) {
        auto catalogue = std::make_unique<LumOpt>();
        MemorySource source(image);
        catalogue->LoadFrom(source);
        benchmark::DoNotOptimize(catalogue->ChildCount());
        state.PauseTiming();
        catalogue.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadCatalogueRecord)->Unit(benchmark::kMillisecond)->Iterations(5);

// What emptying the catalogue record costs, which LoadLibrary does once it
// has taken the entries (the record is rebuilt at shutdown).
void BM_ClearCatalogueRecord(benchmark::State& state)
{
    const std::vector<uint8_t>& image = CatalogueImage();
    for (auto _ : state) {
        state.PauseTiming();
        LumOpt catalogue;
        MemorySource source(image);
        catalogue.LoadFrom(source);
        state.ResumeTiming();
        catalogue.Clear();
    }
}
BENCHMARK(BM_ClearCatalogueRecord)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadLibraryScanningEveryBook(benchmark::State& state)
{
    BooksFolder();
    for (auto _ : state) {
        auto library = std::make_unique<LumBrowseFile>(BooksFolder());
        library->LoadLibrary(nullptr);
        benchmark::DoNotOptimize(library->Count());
        state.PauseTiming();
        if (library->Count() != size_t(kBooks))
            state.SkipWithError("not every book was scanned");
        library.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLibraryScanningEveryBook)->Unit(benchmark::kMillisecond)->Iterations(3);

// Entries held in memory whose files do not exist, so that the detection's
// write-backs cost nothing and every run starts from the same state.
std::unique_ptr<LumBrowseFile> DetectionLibrary()
{
    auto library = std::make_unique<LumBrowseFile>(u"/nonexistent-library-bench/");
    std::mt19937 random(5000);
    for (int i = 0; i < kBooks; ++i) {
        auto entry = std::make_unique<LumBrowseFileObject>();
        entry->bookPath = u"/nonexistent-library-bench/b.book";
        entry->sourceName = u"source.txt";
        std::vector<std::u16string> lines = BookLines(i, random);
        lines.resize(LumBrowseFileObject::kMaxPreviewLines);
        entry->SetPreview(std::move(lines));
        if (i % 10 == 9)
            entry->SetAuthor(AuthorName(i % kAuthorPool));
        entry->SetModified(false);
        library->Add(std::move(entry));
    }
    return library;
}

void BM_DetectAuthorsFirstRun(benchmark::State& state)
{
    size_t remembered = 0;
    size_t undecided = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = DetectionLibrary();
        LumAuthor authors;
        LumAuthorDetection detection(*library, authors);
        state.ResumeTiming();
        detection.DetectAuthors(nullptr);
        state.PauseTiming();
        remembered = authors.Count();
        undecided = 0;
        for (const auto& entry : library->Entries())
            undecided += entry->Author().empty() ? 1 : 0;
        library.reset();
        state.ResumeTiming();
    }
    state.counters["remembered"] = double(remembered);
    state.counters["left undecided"] = double(undecided);
}
BENCHMARK(BM_DetectAuthorsFirstRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DetectAuthorsWithRememberedAuthors(benchmark::State& state)
{
    auto library = DetectionLibrary();
    LumAuthor authors;
    LumAuthorDetection detection(*library, authors);
    detection.DetectAuthors(nullptr);
    for (auto _ : state)
        detection.DetectAuthors(nullptr);
    state.counters["remembered"] = double(authors.Count());
}
BENCHMARK(BM_DetectAuthorsWithRememberedAuthors)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Start, close and import with the whole configuration ----
//
// The configuration a shutdown writes for the generated library once its
// authors were detected: the catalogue of every book and the remembered
// authors, in a Global.cfg of its own (the books are then in the page
// cache, the file too, as on a machine where the reader ran before).

std::u16string ConfigurationFile(const char* name)
{
    const std::u16string& books = BooksFolder();
    const char* home = std::getenv("LIBRARY_BENCH_HOME");
    const std::u16string parent = home != nullptr && *home != '\0'
        ? books.substr(0, books.size() - 6)
        : books.substr(0, books.size() - 1) + u"-data/";
    std::filesystem::create_directories(std::string(parent.begin(), parent.end()));
    return parent + std::u16string(name, name + std::strlen(name));
}

// The library as the reader holds it after its start: configuration, entries
// and remembered authors.
struct LoadedLibrary {
    LumOptions options;
    LumInterfaceLanguage language;
    LumConfiguration configuration{options, language};
    LumBrowseFile library{BooksFolder()};
    LumAuthor authors;
    LumAuthorDetection detection{library, authors};

    explicit LoadedLibrary(const std::u16string& path)
    {
        configuration.Load(path);
        LoadFromConfiguration(library, configuration);
        authors.LoadFrom(configuration.Authors());
    }
};

const std::u16string& GlobalCfg()
{
    static const std::u16string path = [] {
        const std::u16string file = ConfigurationFile("Global.cfg");
        LumOptions options;
        LumInterfaceLanguage language;
        LumConfiguration configuration(options, language);
        LumBrowseFile library(BooksFolder());
        library.LoadLibrary(nullptr);
        LumAuthor authors;
        LumAuthorDetection detection(library, authors);
        detection.DetectAuthors(nullptr);
        authors.SaveTo(configuration.Authors());
        configuration.SetCatalogueWriter(&library);
        configuration.SetSavingAllowed(true);
        configuration.Save(file);
        return file;
    }();
    return path;
}

// From the configuration file to the library tree the window shows: the
// configuration read, the library taken from its catalogue, the detection
// every showing runs, the tree's groups. The widgets are not built.
void BM_StartToLibraryTree(benchmark::State& state)
{
    const std::u16string& path = GlobalCfg();
    size_t groups = 0;
    for (auto _ : state) {
        auto loaded = std::make_unique<LoadedLibrary>(path);
        loaded->detection.DetectAuthors(nullptr);
        groups = LumLibraryTree::Build(loaded->library, LumTreeCaptions()).size();
        benchmark::DoNotOptimize(groups);
        state.PauseTiming();
        if (loaded->library.Count() != size_t(kBooks))
            state.SkipWithError("not every book was loaded");
        loaded.reset();
        state.ResumeTiming();
    }
    state.counters["groups"] = double(groups);
    state.counters["Global.cfg MiB"] = double(std::filesystem::file_size(std::string(path.begin(), path.end())))
        / double(1 << 20);
}
BENCHMARK(BM_StartToLibraryTree)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the configuration read, Global.cfg from the page cache.
void BM_LoadConfiguration(benchmark::State& state)
{
    const std::u16string& path = GlobalCfg();
    for (auto _ : state) {
        auto options = std::make_unique<LumOptions>();
        LumInterfaceLanguage language;
        auto configuration = std::make_unique<LumConfiguration>(*options, language);
        configuration->Load(path);
        state.PauseTiming();
        configuration.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadConfiguration)->Unit(benchmark::kMillisecond)->Iterations(3);

// Closing: the configuration written with the library's catalogue, to a
// file of its own, through the replace-when-complete write (with its
// flush to disk).
void BM_CloseWritingConfiguration(benchmark::State& state)
{
    const std::u16string& path = GlobalCfg();
    const std::u16string out = ConfigurationFile("Closing.cfg");
    LoadedLibrary loaded(path);
    loaded.detection.DetectAuthors(nullptr);
    loaded.authors.SaveTo(loaded.configuration.Authors());
    loaded.configuration.SetCatalogueWriter(&loaded.library);
    loaded.configuration.SetSavingAllowed(true);
    for (auto _ : state)
        loaded.configuration.Save(out);
    LumOptions options;
    LumInterfaceLanguage language;
    LumConfiguration written(options, language);
    if (written.Load(out) != ConfigurationLoad::Loaded)
        state.SkipWithError("the configuration written does not load");
}
BENCHMARK(BM_CloseWritingConfiguration)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Importing into the large library ----

class QuietReporter : public LumImportReporter {
public:
    void ReportError(std::string_view, const std::u16string&, const std::string&) override {}
};

constexpr int kImported = 20;

// Small plain texts of the kinds the generated books have, with authors
// the library has not seen.
const std::vector<std::u16string>& ImportSources()
{
    static const std::vector<std::u16string> files = [] {
        const std::u16string folder = ConfigurationFile("sources/");
        std::filesystem::create_directories(std::string(folder.begin(), folder.end()));
        std::vector<std::u16string> paths;
        std::mt19937 random(77);
        for (int i = 0; i < kImported; ++i) {
            std::u16string text = Join(BookLines(i, random));
            if (i % 10 < 4)
                text = u"Newcomer " + std::u16string(1, char16_t(u'A' + i % 5)) + u"ov Ivan\n" + text;
            const std::string number = std::to_string(i);
            const std::u16string path = folder + u"import" + std::u16string(number.begin(), number.end()) + u".txt";
            std::string bytes;
            for (const char16_t c : text)
                bytes.push_back(char(c));
            std::FILE* f = std::fopen(std::string(path.begin(), path.end()).c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            paths.push_back(path);
        }
        return paths;
    }();
    return files;
}

// What "lumi import" does before its first book: the configuration read
// and the library loaded from its catalogue.
void BM_ImportLoadingTheLibrary(benchmark::State& state)
{
    const std::u16string& path = GlobalCfg();
    for (auto _ : state) {
        auto loaded = std::make_unique<LoadedLibrary>(path);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportLoadingTheLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

// The books of kImported plain texts, one "lumi import" file after the
// other, into the 5,000-book library: with the detection after every book
// (as the companion did), or once after the run (as it does now). Only the
// imports and the detection are timed; each run deletes the books it
// added, so every run starts alike.
void BM_ImportIntoLargeLibrary(benchmark::State& state, bool batched)
{
    const std::u16string& path = GlobalCfg();
    const std::vector<std::u16string>& sources = ImportSources();
    const std::u16string tmp = ConfigurationFile("Tmp/");
    double seconds = 0;
    for (auto _ : state) {
        auto loaded = std::make_unique<LoadedLibrary>(path);
        const size_t before = loaded->library.Count();
        LumImportSession session(1252);
        LumAutoImportDialog dialog(1252, false);
        QuietReporter reporter;
        LumImportDispatcher dispatcher(session, dialog, loaded->library, reporter, tmp);
        dispatcher.SetAuthors(&loaded->authors);
        std::vector<LumBrowseFileObject*> added;
        dispatcher.SetBookAddedHandler([&](LumBrowseFileObject& entry) {
            if (!batched)
                loaded->detection.DetectAuthors(&entry);
            added.push_back(&entry);
        });
        const auto start = std::chrono::steady_clock::now();
        for (const std::u16string& source : sources)
            dispatcher.RunImport({source});
        if (batched && !added.empty())
            loaded->detection.DetectAuthors(added.back());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (loaded->library.Count() != before + sources.size())
            state.SkipWithError("not every source became a book");
        for (LumBrowseFileObject* entry : added)
            loaded->library.DeleteBook(*entry);
    }
    state.counters["ms per book"] = seconds * 1000.0 / double(sources.size());
}
BENCHMARK_CAPTURE(BM_ImportIntoLargeLibrary, detection_after_every_book, false)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ImportIntoLargeLibrary, detection_once_per_run, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
