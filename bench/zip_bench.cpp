// Listing and unzipping ZIP archives through the ZIP unpacker: one of
// 1,000 small text members and one with a single 50 MB text member, both
// deflated and written at start-up by libarchive. Members are unzipped all
// in one pass, and one at a time as the import does (select, unzip,
// delete); throughput is bytes of output per second. The member dialog's
// state is timed with 10,000 members.
#include "formats/LumArchive.h"
#include "formats/LumMemberDialogState.h"
#include "platform/Utf.h"
#include "platform/ZipUnpacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// With these sizes the many archive unpacks to 1,000 × 4,096 = 4,096,000 bytes per pass, and the
// large one to exactly 50,000,000 bytes, since its size is decimal and not MiB.
constexpr int kSmallMembers = 1000;
constexpr size_t kSmallSize = 4 * 1024;
constexpr size_t kLargeSize = 50 * 1000 * 1000;
constexpr int kDialogMembers = 10000;

// Text is deterministic for a given seed, so every run writes the same archives while each small
// member differs. Words are joined by a space, or by CRLF about one time in twelve. The last word
// may overshoot, which the reserve of 64 extra bytes covers. resize then cuts the text to exactly
// `size`, so the byte counts used for throughput match the output.
std::string MakeText(size_t size, unsigned seed)
{
    static const char* const words[] = {"the", "reader", "keeps", "a", "library", "of", "books", "and", "lays", "out",
        "their", "text", "with", "care", "while", "archives", "bring", "members", "home", "chapter", "verse", "light",
        "darkness", "water", "earth", "heaven", "said", "unto", "them", "behold", "in", "beginning", "created"};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::string text;
    text.reserve(size + 64);
    while (text.size() < size) {
        text += words[pick(rng)];
        text += (rng() % 12 == 0) ? "\r\n" : " ";
    }
    text.resize(size);
    return text;
}

// Each member is stored as a regular file with mode 0644, deflated. A single entry object is
// reused and cleared before each member so that no field of the previous member carries over. Only
// a failure to open the file throws.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    struct archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_set_options(zip, "zip:compression=deflate");
    if (archive_write_open_filename(zip, path.c_str()) != ARCHIVE_OK)
        throw std::runtime_error("cannot write the benchmark archive");
    struct archive_entry* entry = archive_entry_new();
    for (const auto& [name, data] : members) {
        archive_entry_clear(entry);
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, la_int64_t(data.size()));
        archive_write_header(zip, entry);
        archive_write_data(zip, data.data(), data.size());
    }
    archive_entry_free(entry);
    archive_write_close(zip);
    archive_write_free(zip);
}

// The archives and a folder to unzip into, made once per process.
struct Inputs {
    // mkdtemp fills in the XXXXXX in place, so `pattern` names the new folder afterwards.
    // smallBytes sums the uncompressed size of every small member.
    Inputs()
    {
        std::string pattern = (fs::temp_directory_path() / "lumzipbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder");
        root = pattern;
        out = root / "out";
        fs::create_directories(out);
        std::vector<std::pair<std::string, std::string>> small;
        for (int i = 0; i < kSmallMembers; ++i) {
            small.emplace_back("chapter-" + std::to_string(i) + ".txt", MakeText(kSmallSize, unsigned(i)));
            smallBytes += kSmallSize;
        }
        many = root / "many.zip";
        WriteZip(many, small);
        large = root / "large.zip";
        WriteZip(large, {{"large.txt", MakeText(kLargeSize, 7)}});
    }
    // The error_code form keeps a failed removal from throwing while statics are destroyed at
    // exit.
    ~Inputs()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path root;
    fs::path out;
    fs::path many;
    fs::path large;
    size_t smallBytes = 0;
};

// Built on first use. Each wrapper below calls it to get its arguments before the benchmark's loop
// starts, so writing the archives (including the 50 MB text) is never timed.
const Inputs& Shared()
{
    static const Inputs inputs;
    return inputs;
}

// Every benchmark depends on a readable member list, so a failed read ends the process. Called
// once per iteration, the listing is part of each measured pass.
void Open(ZipUnpacker& zip, const fs::path& archive)
{
    zip.SetZipName(FromUtf8(archive.string()));
    if (!zip.ReadZip())
        std::abort();
    zip.SetDestDir(FromUtf8(Shared().out.string()));
}

// Leaves the output folder empty so that each unzip pass writes into the same starting state.
void EmptyOut()
{
    for (const auto& entry : fs::directory_iterator(Shared().out))
        fs::remove(entry.path());
}

// One iteration is a full open and listing; DoNotOptimize keeps the count from being dropped.
void BM_List(benchmark::State& state, const fs::path& archive)
{
    ZipUnpacker zip;
    for (auto _ : state) {
        Open(zip, archive);
        benchmark::DoNotOptimize(zip.Count());
    }
    state.counters["members"] = double(zip.Count());
}

// UnZipSelected returns how many members it unzipped, which must equal Count. Emptying the folder
// is paused out of the timing. Throughput is uncompressed bytes per pass, for example 4,096,000
// for the many archive.
void BM_UnzipAll(benchmark::State& state, const fs::path& archive, size_t bytes)
{
    ZipUnpacker zip;
    for (auto _ : state) {
        Open(zip, archive);
        for (int i = 0; i < zip.Count(); ++i)
            zip.SetSelected(i, true);
        if (zip.UnZipSelected() != zip.Count())
            state.SkipWithError("a member was not unzipped");
        state.PauseTiming();
        EmptyOut();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// As the import goes: list, then select, unzip and delete one member after
// the other while the archive stays open.
void BM_UnzipOneByOne(benchmark::State& state, const fs::path& archive, size_t bytes)
{
    // Unlike BM_UnzipAll, the deletion stays inside the timing because the import pays for it.
    // Each call is expected to unzip exactly one member. ClearZip releases the archive before the
    // next iteration reopens it.
    ZipUnpacker zip;
    for (auto _ : state) {
        Open(zip, archive);
        for (int i = 0; i < zip.Count(); ++i) {
            zip.SetSelected(i, true);
            if (zip.UnZipSelected() != 1)
                state.SkipWithError("a member was not unzipped");
            fs::remove(Shared().out / ToUtf8(zip.Filename(i)));
        }
        zip.ClearZip();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Each wrapper pairs an archive with its uncompressed size: smallBytes for the many archive,
// kLargeSize for the large one.
void BM_ListMany(benchmark::State& state) { BM_List(state, Shared().many); }
void BM_ListLarge(benchmark::State& state) { BM_List(state, Shared().large); }
void BM_UnzipManyAll(benchmark::State& state) { BM_UnzipAll(state, Shared().many, Shared().smallBytes); }
void BM_UnzipManyOneByOne(benchmark::State& state) { BM_UnzipOneByOne(state, Shared().many, Shared().smallBytes); }
void BM_UnzipLarge(benchmark::State& state) { BM_UnzipAll(state, Shared().large, kLargeSize); }

// The member dialog with 10,000 members: showing it, and one click on
// "Select All" that changes every row.
void BM_MemberDialog(benchmark::State& state)
{
    // Members at even indexes start marked for extraction, so 5,000 of the 10,000 are marked
    // before the first click.
    LumArchive members;
    for (int i = 0; i < kDialogMembers; ++i)
        members.Add(u"folder\\member-" + FromUtf8(std::to_string(i)) + u".txt", uint32_t(i)).extract = i % 2 == 0;
    LumMemberDialogState dialog(members);
    size_t rowsTold = 0;
    // The observer counts row notifications; DoNotOptimize keeps that count live so the
    // notifications are not optimised away.
    dialog.SetRowObserver([&](size_t, bool) { ++rowsTold; });
    for (auto _ : state) {
        dialog.Show();
        dialog.SelectAllClicked();
        dialog.SelectAllClicked();
        dialog.Close();
        members.At(1).extract = false;
    }
    benchmark::DoNotOptimize(rowsTold);
    state.counters["members"] = kDialogMembers;
}

// No iteration count is fixed, so the library chooses how many passes each benchmark runs.
BENCHMARK(BM_ListMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipManyAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipManyOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberDialog)->Unit(benchmark::kMillisecond);

}  // namespace
