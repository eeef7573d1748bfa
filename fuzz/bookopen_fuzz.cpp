// Fuzz target: opens a book file made of the input, reads its whole text,
// its records and bookmarks, saves a reading state and opens it again, as
// the reader does with a book from the library.
//
// The first byte chooses how the rest becomes a file image, so that the
// fuzzer reaches the tables and records and not only the digest checks:
//   even: the rest is the whole file;
//   odd: the rest is the file with both digests recomputed where its
//        header places them (a forger knows the seeds).
// Seeds in fuzz/corpus/bookopen: see fuzz/corpus/bookopen/README.
#include "books/BookText.h"
#include "books/LumBookFile.h"
#include "books/LumProgressSink.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Small clusters keep each run cheap; the reading code is the same.
constexpr int kClusterBits = 12;
constexpr int kClusterCount = 3;

class CountingSink : public LumProgressSink {
public:
    void Show(int64_t, std::string_view) override { ++calls; }
    void SetPosition(int64_t) override { ++calls; }
    void Hide() override { ++calls; }
    int64_t calls = 0;
};

uint32_t U32(const std::vector<uint8_t>& image, size_t at)
{
    return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16
        | uint32_t(image[at + 3]) << 24;
}

std::vector<uint8_t> Digest(const std::vector<uint8_t>& image, size_t start, size_t end, long double seed)
{
    LumCrypt engine;
    engine.BuildTable(seed);
    engine.Begin(kDigestLength, kDigestPasses);
    engine.Update(image.data() + start, end - start);
    return engine.Finish();
}

// Writes both digests where the header says they belong, when the header
// leaves room for them.
void Reseal(std::vector<uint8_t>& image)
{
    if (image.size() < 40 + 2 * kDigestLength)
        return;
    const uint64_t recordOffset = U32(image, 36);
    if (recordOffset < 40 + kDigestLength || recordOffset + kDigestLength > image.size())
        return;
    const auto text = Digest(image, 0, recordOffset - kDigestLength, TextSeed);
    std::copy(text.begin(), text.end(), image.begin() + (recordOffset - kDigestLength));
    const size_t recordEnd = image.size() - kDigestLength;
    const auto records = Digest(image, size_t(recordOffset), recordEnd, RecordSeed);
    std::copy(records.begin(), records.end(), image.begin() + long(recordEnd));
}

const std::u16string& ImagePath()
{
    static const std::u16string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/bookopen-fuzz-"
            + std::to_string(::getpid()) + ".book";
        return std::u16string(p.begin(), p.end());
    }();
    return path;
}

void Store(const std::vector<uint8_t>& image)
{
    LumFile file;
    file.Attach(WideCreateFile(ImagePath()), kClusterBits, kClusterCount);
    if (!image.empty())
        file.Write(image.data(), uint32_t(image.size()), 0);
    file.Close();
}

void UseOpenBook(LumBookFile& book)
{
    size_t units = 0;
    WriteBookText(book, [&units](std::u16string_view text, bool) { units += text.size(); });
    const auto& parag = book.ParagIndex();
    for (size_t i = 1; i < parag.size(); ++i)
        if (parag[i] < parag[i - 1] || parag[i] > book.TextEnd())
            std::abort();
    for (const LumHeading& h : book.Headings())
        if (h.paragraph >= book.ParagraphCount())
            std::abort();
    (void)book.StoredFormatting();
    (void)book.StoredProportional();
    book.Bookmarks().AddBookmark(int32_t(book.TextStart()), u"start");
    book.SaveState(book.StoredPosition(), book.StoredPositionY(), 1, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> image(data + 1, data + size);
    if (data[0] & 1)
        Reseal(image);
    Store(image);

    CountingSink sink;
    LumBookFile book(kClusterBits, kClusterCount);
    if (book.Open(ImagePath(), &sink) == LumBookOpenResult::Opened) {
        UseOpenBook(book);
        const size_t bookmarks = book.Bookmarks().Count();
        book.Close();
        // A state the reader saved must open again, untouched and whole.
        LumBookFile again(kClusterBits, kClusterCount);
        if (again.Open(ImagePath(), nullptr, LumBookAccess::ReadOnly) != LumBookOpenResult::Opened)
            std::abort();
        if (again.Bookmarks().Count() != bookmarks || again.RecordsRecovered())
            std::abort();
    }
    WideDeleteFile(ImagePath());
    return 0;
}
