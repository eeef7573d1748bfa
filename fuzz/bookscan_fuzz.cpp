// Fuzz target: reads a book file made of the input into a library entry, as
// the library does at start-up for every book it finds, then writes an
// author and a title back into it (renaming the file) and reads it again.
//
// The first byte chooses how the rest becomes a file image, so that the
// fuzzer reaches the preview and the records and not only the digests:
//   bit 0 clear: the rest is the whole file;
//   bit 0 set: the target recomputes the text digest where the header
//   places it, and seals the record area with the record seed (bit 1
//   clear) or, as the older format did, with the text seed (bit 1 set).
// Seeds in fuzz/corpus/bookscan: see fuzz/corpus/bookscan/README.
#include "books/LumBrowseFileObject.h"
#include "books/ScanBookFile.h"
#include "books/WriteBackEntry.h"
#include "storage/LumCrypt.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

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

void Reseal(std::vector<uint8_t>& image, bool legacyRecords)
{
    if (image.size() < 40 + 2 * kDigestLength)
        return;
    const uint64_t recordOffset = U32(image, 36);
    if (recordOffset < 40 + kDigestLength || recordOffset + kDigestLength > image.size())
        return;
    const auto text = Digest(image, 0, recordOffset - kDigestLength, TextSeed);
    std::copy(text.begin(), text.end(), image.begin() + long(recordOffset - kDigestLength));
    const size_t recordEnd = image.size() - kDigestLength;
    const auto records = Digest(image, size_t(recordOffset), recordEnd, legacyRecords ? TextSeed : RecordSeed);
    std::copy(records.begin(), records.end(), image.begin() + long(recordEnd));
}

// A folder of its own for this process, where books are written and
// renamed.
const std::u16string& Folder()
{
    static const std::u16string folder = [] {
        const char* dir = std::getenv("TMPDIR");
        const std::string p = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/bookscan-fuzz-"
            + std::to_string(::getpid()) + "/";
        const std::u16string wide(p.begin(), p.end());
        WideForceDirectories(wide);
        return wide;
    }();
    return folder;
}

void Store(const std::u16string& path, const std::vector<uint8_t>& image)
{
    LumFile file;
    file.Attach(WideCreateFile(path), 12, 2);
    if (!image.empty())
        file.Write(image.data(), uint32_t(image.size()), 0);
    file.Close();
}

// The preview keeps its limits and its links, whatever the file held.
void CheckPreview(const LumBrowseFileObject& entry)
{
    if (entry.LineCount() > LumBrowseFileObject::kMaxPreviewLines)
        std::abort();
    int previous = LumBrowseFileText::kNone;
    for (const LumBrowseFileText& line : entry.Lines()) {
        if (line.text.size() > LumBrowseFileText::kMaxLength + LumBrowseFileText::kLongLineMark.size())
            std::abort();
        if (line.Empty())
            continue;
        if (line.previousNonEmpty != previous)
            std::abort();
        if (previous != LumBrowseFileText::kNone && entry.Line(previous).nextNonEmpty != line.index)
            std::abort();
        previous = line.index;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> image(data + 1, data + size);
    if (data[0] & 1)
        Reseal(image, (data[0] & 2) != 0);
    const std::u16string path = Folder() + u"scan.book";
    Store(path, image);

    auto entry = ScanBookFile(path, nullptr);
    if (entry) {
        CheckPreview(*entry);
        entry->SetAuthor(u"Fuzz Author");
        // A title taken from the book itself, made to climb out of the
        // folder if it could.
        const bool hasLine = entry->LineCount() > 0 && !entry->Line(0).Empty();
        entry->SetTitle(hasLine ? u"../" + std::u16string(entry->Line(0).text) : std::u16string(u"T"));
        if (WriteBackEntry(*entry, nullptr) == LumWriteBack::Rewritten) {
            // The renamed book stays in its folder and reads back with the
            // texts it was given.
            if (entry->bookPath.compare(0, Folder().size(), Folder()) != 0
                || entry->bookPath.find(u'/', Folder().size()) != std::u16string::npos)
                std::abort();
            auto again = ScanBookFile(entry->bookPath, nullptr);
            if (!again || again->Author() != u"Fuzz Author" || again->Title() != entry->Title())
                std::abort();
        }
        WideDeleteFile(entry->bookPath);
    }
    WideDeleteFile(path);
    return 0;
}
