// The book of an import must not depend on how it was made: written and
// digested on a second thread, all on the caller's thread, or read from
// the decoder one unit at a time (no block decoding, no byte scan). The
// shared fixtures' plain texts and a generated novel full of awkward
// corners are imported all three ways and compared byte for byte; then a
// failure on either side of the queue must end the import as it always
// did, with nothing left in the folder.
#include "books/LumBookWriter.h"
#include "books/LumPlainDecoder.h"
#include "books/LumProgressSink.h"
#include "platform/Utf.h"
#include "storage/IoFailure.h"
#include "storage/LumFile.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Way { TwoThreads, OneThread, UnitByUnit };

// A class of its own is read through NextChar, unit by unit: the writer
// keeps its fast paths to the plain decoder's exact class.
class UnitByUnitDecoder : public LumPlainDecoder {};

struct Imported {
    LumWriteResult result = LumWriteResult::NoText;
    std::vector<uint8_t> book;
};

Imported Import(const fs::path& source, int codePage, bool everyLine, Way way, const TempDir& dir,
    LumProgressSink* progress = nullptr)
{
    LumFile file;
    file.Attach(WideOpenFile(FromUtf8(source.string()), false), 16, 2);
    LumPlainDecoder plain;
    UnitByUnitDecoder unitByUnit;
    LumPlainDecoder& decoder = way == Way::UnitByUnit ? unitByUnit : plain;
    decoder.Attach(&file);
    decoder.SetCodePage(codePage);
    LumWriteRequest request;
    request.everyLineParagraph = everyLine;
    request.bookPath = dir.File("out.book");
    request.sourceSize = file.Size();
    request.sourceName = u"source.txt";
    request.secondThread = way == Way::TwoThreads;
    Imported imported;
    imported.result = LumBookWriter::WriteBook(decoder, request, progress);
    if (imported.result == LumWriteResult::Written) {
        imported.book = ReadAllBytes(dir.Path() / "out.book");
        fs::remove(dir.Path() / "out.book");
    }
    return imported;
}

// Imports the source all three ways, with and without "every line is a
// paragraph", and expects the same book each time.
void ExpectSameBookEveryWay(const fs::path& source, int codePage)
{
    // In memory: some hundred books are written and synced.
    TempDir dir(MemoryFolderBase());
    for (const bool everyLine : {false, true}) {
        SCOPED_TRACE(source.string() + (everyLine ? " (every line a paragraph)" : ""));
        const Imported two = Import(source, codePage, everyLine, Way::TwoThreads, dir);
        const Imported one = Import(source, codePage, everyLine, Way::OneThread, dir);
        const Imported units = Import(source, codePage, everyLine, Way::UnitByUnit, dir);
        EXPECT_EQ(one.result, two.result);
        EXPECT_EQ(units.result, two.result);
        // EXPECT_EQ on megabytes would print them all.
        EXPECT_TRUE(two.book == one.book) << "two threads: " << two.book.size() << " bytes, one thread: "
                                          << one.book.size() << " bytes";
        EXPECT_TRUE(two.book == units.book) << "two threads: " << two.book.size() << " bytes, unit by unit: "
                                            << units.book.size() << " bytes";
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value of "key": in the text from `from` up to `limit`, without quotes.
std::string JsonValue(const std::string& text, const std::string& key, size_t from, size_t limit)
{
    const std::string marker = "\"" + key + "\":";
    size_t at = text.find(marker, from);
    if (at == std::string::npos || at >= limit)
        return {};
    at += marker.size();
    while (at < text.size() && (text[at] == ' ' || text[at] == '"'))
        ++at;
    size_t end = at;
    while (end < text.size() && text[end] != '"' && text[end] != ',' && text[end] != '\n' && text[end] != '}')
        ++end;
    return text.substr(at, end - at);
}

struct FixtureText {
    std::string file;
    int codePage;
};

// The plain texts the fixtures' manifest lists, with their code pages.
std::vector<FixtureText> ManifestTexts(const fs::path& docs)
{
    const std::string manifest = ReadText(docs / "MANIFEST.json");
    std::vector<FixtureText> texts;
    const std::string entry = "\"file\":";
    for (size_t at = manifest.find(entry); at != std::string::npos;) {
        const size_t next = manifest.find(entry, at + 1);
        const size_t limit = next == std::string::npos ? manifest.size() : next;
        const std::string codePage = JsonValue(manifest, "codepage", at, limit);
        if (JsonValue(manifest, "kind", at, limit) == "text" && !codePage.empty() && codePage != "null") {
            const int number = std::stoi(codePage);
            const int id = number == 1200   ? LumPlainDecoder::kUnicode
                : number == 1201             ? LumPlainDecoder::kUnicodeBigEndian
                                             : number;
            texts.push_back({JsonValue(manifest, "file", at, limit), id});
        }
        at = next;
    }
    return texts;
}

TEST(TwoThreadImport, FixtureTextsGiveTheSameBookEveryWay)
{
    const fs::path docs = FixturesDir() / "docs";
    if (FixturesDir().empty() || !fs::is_regular_file(docs / "MANIFEST.json"))
        GTEST_SKIP() << "the shared document fixtures (docs/MANIFEST.json) are not present";
    const std::vector<FixtureText> texts = ManifestTexts(docs);
    ASSERT_GE(texts.size(), 10u) << "the manifest lists fewer plain texts than expected";
    for (const FixtureText& text : texts)
        ExpectSameBookEveryWay(docs / text.file, text.codePage);
}

// A cp1251 novel of about 3 MiB: indented paragraphs wrapped at 72
// columns, dialogue, chapter headings between empty lines, and among them
// what the fast paths must get right: LF, CR LF and lone CR line ends, a
// CR at the very end, tabs before and inside lines, control and reserved
// bytes, a word past 250 letters, a space run past 255 and a line longer
// than the decoder's buffer. Many megabytes of book pass the queue.
std::string GeneratedNovel()
{
    std::mt19937 rng(1251);
    const auto pick = [&rng](uint32_t n) { return uint32_t(rng() % n); };
    const auto word = [&] {
        std::string w;
        const uint32_t letters = 1 + pick(9);
        for (uint32_t i = 0; i < letters; ++i)
            w += char(0xE0 + pick(32));  // cp1251 small Cyrillic letters
        return w;
    };
    std::string text;
    uint32_t chapter = 0;
    while (text.size() < (size_t(3) << 20)) {
        const uint32_t paragraph = pick(400);
        if (paragraph < 3)
            text += "\r\n\xC3\xCB\xC0\xC2\xC0 " + std::to_string(++chapter) + "\r\n\r\n";
        const char* end = paragraph % 50 == 7 ? "\n" : paragraph % 50 == 9 ? "\r" : "\r\n";
        std::string line = paragraph % 5 == 0 ? "- " : paragraph % 11 == 0 ? "\t" : "    ";
        const uint32_t words = 10 + pick(80);
        for (uint32_t w = 0; w < words; ++w) {
            std::string next = word();
            if (pick(12) == 0)
                next += pick(2) == 0 ? "," : ".";
            if (line.size() + next.size() > 72) {
                text += line + end;
                line.clear();
            }
            if (!line.empty())
                line += pick(40) == 0 ? "\t" : " ";
            line += next;
        }
        text += line + end;
        switch (pick(200)) {
        case 0:
            text += "\x0C\r\n";  // a form feed on a line of its own
            break;
        case 1:
            text += std::string("a\x01\x02\x03" "b \x00 c\r\n", 11);  // reserved units and a NUL
            break;
        case 2:
            text += "   \r\n\t \t\r\n";  // blank lines of white space only
            break;
        case 3:
            text += "\r\r\n\n";  // a lone CR before CR LF, then an empty LF line
            break;
        default:
            break;
        }
    }
    text += std::string(600, '\xEE') + "\r\n";          // a word of 600 letters
    text += "x" + std::string(700, ' ') + "y\r\n";      // a space run of 700
    for (int i = 0; i < 9000; ++i)                      // a line of 90,000 bytes
        text += "\xE0\xE1\xE2\xE3 \xE4\xE5\xE6\xE7\t ";
    text += "\r\n\xEA\xEE\xED\xE5\xF6\r";                 // ends in a lone CR
    return text;
}

TEST(TwoThreadImport, GeneratedNovelGivesTheSameBookEveryWay)
{
    TempDir dir;
    const fs::path source = dir.Path() / "novel.txt";
    const std::string novel = GeneratedNovel();
    WriteAllBytes(source, std::vector<uint8_t>(novel.begin(), novel.end()));
    ExpectSameBookEveryWay(source, 1251);
    // The same bytes read as UTF-16 take the decoder's other fast path.
    ExpectSameBookEveryWay(source, LumPlainDecoder::kUnicode);
}

// Stops the import once the items are half written.
class StoppingProgress : public LumProgressSink {
public:
    explicit StoppingProgress(int64_t stopAt) : stopAt_(stopAt) {}
    void Show(int64_t, std::string_view) override {}
    void SetPosition(int64_t position) override
    {
        if (position >= stopAt_)
            throw std::runtime_error("stopped by the test");
    }
    void Hide() override {}

private:
    int64_t stopAt_;
};

// What an import that fails raises, and whether anything was left.
struct Failure {
    std::string message;
    bool leftovers = true;
};

template <class Expected>
Failure FailingImport(const fs::path& source, Way way, LumProgressSink* progress)
{
    TempDir dir;
    Failure failure;
    try {
        Import(source, 1251, false, way, dir, progress);
        ADD_FAILURE() << "the import did not fail";
    } catch (const Expected& e) {
        failure.message = e.what();
    }
    failure.leftovers = !fs::is_empty(dir.Path());
    return failure;
}

TEST(TwoThreadImport, AStopWhileEncodingEndsTheImportAsOnOneThread)
{
    TempDir dir;
    const fs::path source = dir.Path() / "novel.txt";
    const std::string novel = GeneratedNovel();
    WriteAllBytes(source, std::vector<uint8_t>(novel.begin(), novel.end()));
    // Progress runs from the source's size to three times it while the
    // items are written: stop in the middle, with pieces in flight.
    StoppingProgress progress(2 * int64_t(novel.size()));
    const Failure two = FailingImport<std::runtime_error>(source, Way::TwoThreads, &progress);
    const Failure one = FailingImport<std::runtime_error>(source, Way::OneThread, &progress);
    EXPECT_EQ(two.message, "stopped by the test");
    EXPECT_EQ(one.message, two.message);
    EXPECT_FALSE(two.leftovers);
    EXPECT_FALSE(one.leftovers);
}

// Files of this process may not grow past `bytes` while it lives; writing
// past it fails (the signal it would raise is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

TEST(TwoThreadImport, AFailedWriteOnTheWritingThreadEndsTheImportAsOnOneThread)
{
    TempDir dir;
    const fs::path source = dir.Path() / "novel.txt";
    const std::string novel = GeneratedNovel();
    WriteAllBytes(source, std::vector<uint8_t>(novel.begin(), novel.end()));
    Failure two;
    Failure one;
    {
        // The book of a 3 MiB source takes about twice that: the text area
        // fails on its way to the disk, long before the tables.
        const FileSizeLimit limit(rlim_t(1) << 20);
        two = FailingImport<IoFailure>(source, Way::TwoThreads, nullptr);
        one = FailingImport<IoFailure>(source, Way::OneThread, nullptr);
    }
    EXPECT_FALSE(two.message.empty());
    EXPECT_EQ(one.message, two.message);
    EXPECT_FALSE(two.leftovers);
    EXPECT_FALSE(one.leftovers);
}

} // namespace
