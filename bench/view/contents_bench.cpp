// Opening the contents window for a book with 10,000 headings: the rows
// are made from the book file (heading records, excerpts read through the
// file's cache), the list is filled, the heading the reader is in is
// selected and the window is shown and painted once, on the offscreen
// platform.
#include "books/LumBookFile.h"
#include "books/LumBookWriter.h"
#include "books/LumCharSource.h"
#include "layout/LumBookFileText.h"
#include "layout/LumContents.h"
#include "settings/LumInterfaceLanguage.h"
#include "view/TAA_Contents.h"

#include "OffscreenApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kChapters = 10000;
constexpr int kParagraphsPerChapter = 8;

class TextSource : public LumCharSource {
public:
    explicit TextSource(std::u16string text) : text_(std::move(text)) {}
    // Returns 0xFFFF outside the text, and advances position only when a char is returned.
    char16_t NextChar(int64_t& position) override
    {
        if (position < 0 || position >= Size())
            return 0xFFFF;
        return text_[size_t(position++)];
    }
    int64_t Size() const override { return int64_t(text_.size()); }

private:
    std::u16string text_;
};

// Each chapter is a "CHAPTER n" line and a blank line, then eight indented paragraphs and a
// closing blank line. Everything is ASCII, widened to UTF-16. The check after the loop expects
// exactly one heading per chapter.
std::u16string ChapterText()
{
    std::string text;
    for (int c = 1; c <= kChapters; ++c) {
        text += "CHAPTER " + std::to_string(c) + "\r\n\r\n";
        for (int p = 0; p < kParagraphsPerChapter; ++p)
            text += "    A paragraph of chapter " + std::to_string(c) + ", long enough to be a line of a book.\r\n";
        text += "\r\n";
    }
    return std::u16string(text.begin(), text.end());
}

struct ChapterBook {
    // A fixed temporary path, removed again by the destructor.
    std::string path = (fs::temp_directory_path() / "lum-contents-bench.book").string();
    ChapterBook()
    {
        TextSource source(ChapterText());
        LumWriteRequest request;
        request.bookPath = std::u16string(path.begin(), path.end());
        request.sourceSize = source.Size();
        request.sourceName = u"chapters.txt";
        // Without the book there is nothing to measure, so a failed write aborts.
        if (LumBookWriter::WriteBook(source, request, nullptr) != LumWriteResult::Written)
            std::abort();
    }
    ~ChapterBook() { std::remove(path.c_str()); }
};

void BM_OpenContents(benchmark::State& state)
{
    OffscreenApp();
    // Static, so the book is written on first run and removed at exit.
    static ChapterBook file;
    LumBookFile book;
    if (book.Open(std::u16string(file.path.begin(), file.path.end()), nullptr, LumBookAccess::ReadOnly)
        != LumBookOpenResult::Opened)
        std::abort();
    LumBookFileText text(book);
    TAA_Contents window(LumInterfaceLanguage::Program());
    // The reader is half way through the book.
    const uint32_t position = book.ParagIndex()[book.ParagIndex().size() / 2];
    size_t rows = 0;
    double worst = 0;
    for (auto _ : state) {
        // The steady clock times each open separately, so the worst one can be reported beside the
        // library's mean.
        const auto start = std::chrono::steady_clock::now();
        // The rows are rebuilt from the file on every iteration, so heading reads and excerpts are
        // timed.
        std::vector<LumContentsRow> list = LumContents::Build(text, book.Headings());
        rows = list.size();
        window.Fill(std::move(list), book.TextStart(), book.TextEnd(), position);
        window.show();
        window.repaint();
        // processEvents runs the queued events, so showing and painting count in the time.
        QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        // Hiding is untimed, so each iteration starts from a hidden window.
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Fewer or more rows than chapters aborts rather than reporting a time.
    if (rows != size_t(kChapters))
        std::abort();
    state.counters["headings"] = double(rows);
    state.counters["worst_ms"] = worst;
}
// A fixed 10 iterations makes worst_ms cover the same number of opens on every run.
BENCHMARK(BM_OpenContents)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
