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
// The books are written into a temporary folder once per process.
#include "books/LumAuthor.h"
#include "books/LumAuthorDetection.h"
#include "books/LumBookWriter.h"
#include "books/LumBrowseFile.h"
#include "books/LumBrowseFileObject.h"
#include "books/LumCharSource.h"
#include "storage/LumOpt.h"
#include "storage/MemorySink.h"
#include "storage/MemorySource.h"
#include "storage/WidePath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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
        const std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/library-bench-"
            + std::to_string(::getpid()) + "/";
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
        std::atexit([] { std::filesystem::remove_all(std::string(BooksFolder().begin(), BooksFolder().end())); });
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

void BM_LoadLibraryFromCatalogue(benchmark::State& state)
{
    const std::vector<uint8_t>& image = CatalogueImage();
    for (auto _ : state) {
        state.PauseTiming();
        LumOpt catalogue;
        MemorySource source(image);
        catalogue.LoadFrom(source);
        auto library = std::make_unique<LumBrowseFile>(BooksFolder());
        state.ResumeTiming();
        library->LoadLibrary(&catalogue);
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

} // namespace
