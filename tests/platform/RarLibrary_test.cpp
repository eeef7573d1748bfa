// The RAR library's calls over the shared RAR fixtures and archives made
// for these tests: headers and their flags, extraction, the result codes,
// volume sets read across volumes with the callback told of each change
// and asked for a missing volume, and what the volume scan reads from the
// block headers.
#include "platform/Rar4HeaderWalk.h"
#include "platform/RarLibrary.h"
#include "platform/RarVolumeScan.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds paths under the shared fixtures root; when FixturesDir() is empty the result is a
// relative path, so each test that uses it checks for that and skips first.
fs::path RarFixture(const std::string& name)
{
    return FixturesDir() / "archives" / "rar" / name;
}

// The unpacked originals that extracted members are compared with byte for byte; the name may
// carry a subfolder, as in "rar3-multivolume/LibarchiveAddingTest.html".
fs::path Original(const std::string& name)
{
    return FixturesDir() / "archives" / "originals" / "rar" / name;
}

// What the callback was sent, and how it answers a volume question.
struct Recorder {
    // One entry per callback call other than ProcessData: the message, the volume path for
    // ChangeVolume (empty for any other message) and p2 kept as the mode.
    struct Message {
        RarMessage message;
        std::u16string volume;
        intptr_t mode;
    };
    std::vector<Message> messages;
    std::u16string volumeAnswer;  // empty: give up

    // ProcessData returns 0 unrecorded, so data chunks never fill messages. Every other message is
    // recorded. Notify and non-volume messages get 0. An Ask with no answer gets -1, which
    // AMissingVolumeIsAskedFor shows makes the member fail with OpenError. An Ask with an answer
    // gets 1, after the answer is written into p1's buffer.
    static int Callback(RarMessage message, intptr_t userData, intptr_t p1, intptr_t p2)
    {
        // userData is the Recorder address given to RarSetCallback in RarHandle, so the Recorder
        // has to outlive the handle; each test declares it before the handle.
        auto* self = reinterpret_cast<Recorder*>(userData);
        if (message == RarMessage::ProcessData)
            return 0;
        // p1 is cast for every message but only read or written when the message is ChangeVolume.
        auto* buffer = reinterpret_cast<char16_t*>(p1);
        self->messages.push_back({message, message == RarMessage::ChangeVolume ? std::u16string(buffer) : u"", p2});
        if (message != RarMessage::ChangeVolume || p2 == intptr_t(RarVolumeMode::Notify))
            return 0;
        if (self->volumeAnswer.empty())
            return -1;
        // The answer replaces the asked-for name in the same buffer, terminated, and the library
        // then reads the new path from there.
        std::copy(self->volumeAnswer.begin(), self->volumeAnswer.end(), buffer);
        buffer[self->volumeAnswer.size()] = u'\0';
        return 1;
    }
};

// Opens in the constructor and closes in the destructor. Copying is deleted, so the archive is
// closed by exactly one owner. The open result is kept even when the handle comes back null.
class RarHandle {
public:
    explicit RarHandle(const fs::path& path, Recorder* recorder = nullptr)
    {
        // The archive name goes in as UTF-16. The string has to stay alive until RarOpenArchive
        // returns, because data only points at it.
        const std::u16string name = FromUtf8(path.string());
        RarOpenArchiveData data;
        data.archiveName = name.c_str();
        handle_ = RarOpenArchive(data);
        // A failed open gives a null handle, so the result code is kept here for tests that expect
        // BadArchive or OpenError.
        openResult_ = data.openResult;
        // The callback is attached only to a handle that opened; without a recorder no callback is
        // set at all.
        if (handle_ != nullptr && recorder != nullptr)
            RarSetCallback(handle_, &Recorder::Callback, reinterpret_cast<intptr_t>(recorder));
    }
    ~RarHandle() { RarCloseArchive(handle_); }
    RarHandle(const RarHandle&) = delete;
    RarHandle& operator=(const RarHandle&) = delete;

    RarArchive* get() const { return handle_; }
    RarResult OpenResult() const { return openResult_; }

private:
    RarArchive* handle_ = nullptr;
    RarResult openResult_ = RarResult::Unknown;
};

// One row of ListAll: the stored name, the flags exactly as RarHeaderData gives them, and the
// unpacked size joined from its two 32-bit halves.
struct Header {
    std::u16string name;
    uint32_t flags;
    uint64_t size;
};

// Reads and skips every header; the headers and the code that ended them.
std::vector<Header> ListAll(RarArchive* handle, RarResult& end)
{
    std::vector<Header> headers;
    RarHeaderData header;
    // The loop stops at the first result other than Success and leaves it in end. Callers
    // therefore see EndArchive at a normal end, or the error, such as BadData for headers behind a
    // password.
    while ((end = RarReadHeader(handle, header)) == RarResult::Success) {
        // The high half is widened before the shift so its bits are kept; for example high 1 and
        // low 0x10 give 0x100000010.
        headers.push_back({header.fileName, header.flags, (uint64_t(header.unpackSizeHigh) << 32) | header.unpackSize});
        // Skip is issued after each header so the reader moves past that member's data before the
        // next RarReadHeader.
        EXPECT_EQ(RarProcessFile(handle, RarOperation::Skip, nullptr, nullptr), RarResult::Success);
    }
    return headers;
}

// Reads the next header and extracts that member to destination. A failed header read (EndArchive
// or OpenError) is returned as it is, and RarProcessFile is not called.
RarResult ExtractNext(RarArchive* handle, const fs::path& destination)
{
    RarHeaderData header;
    const RarResult read = RarReadHeader(handle, header);
    if (read != RarResult::Success)
        return read;
    const std::u16string name = FromUtf8(destination.string());
    // The destination goes in the last argument with a null folder argument, and the tests find
    // the member at exactly that path.
    return RarProcessFile(handle, RarOperation::Extract, nullptr, name.c_str());
}

// Scan reads the volume, continues, solid and encrypted-headers flags from the block headers of
// one file, without opening it through the library. A ZIP file gives NotRar with every flag false.
TEST(RarVolumeScan, ReadsTheFlagsOfTheBlockHeaders)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    using Format = RarVolumeInfo::Format;
    struct Case {
        fs::path file;
        Format format;
        bool volume, continues, solid, encryptedHeaders;
    };
    // Only the last volume of each set has continues false: part3 of the RAR 3 set and part04 of
    // the RAR 5 set. A truncated archive still scans as plain RAR 4.
    const std::vector<Case> cases = {
        {RarFixture("rar3-multivolume.part1.rar"), Format::Rar4, true, true, false, false},
        {RarFixture("rar3-multivolume.part2.rar"), Format::Rar4, true, true, false, false},
        {RarFixture("rar3-multivolume.part3.rar"), Format::Rar4, true, false, false, false},
        {RarFixture("rar5-multivolume-solid.part01.rar"), Format::Rar5, true, true, true, false},
        {RarFixture("rar5-multivolume-solid.part04.rar"), Format::Rar5, true, false, true, false},
        {RarFixture("rar3-solid-unsupported.rar"), Format::Rar4, false, false, true, false},
        {RarFixture("rar3-encrypted-headers.rar"), Format::Rar4, false, false, false, true},
        {RarFixture("rar3-lzss-normal.rar"), Format::Rar4, false, false, false, false},
        {RarFixture("truncated-rar3-lzss.rar"), Format::Rar4, false, false, false, false},
        {TestDataDir() / "formats" / "archives" / "stored.rar5.rar", Format::Rar5, false, false, false, false},
        {FixturesDir() / "archives" / "zip" / "stored-two-members.zip", Format::NotRar, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const RarVolumeInfo info = RarVolumeScan::Scan(FromUtf8(c.file.string()));
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.volume, c.volume);
        EXPECT_EQ(info.continues, c.continues);
        EXPECT_EQ(info.solid, c.solid);
        EXPECT_EQ(info.encryptedHeaders, c.encryptedHeaders);
    }
}

// The next name comes from the name alone. A partN number is increased and keeps its width,
// growing only on overflow (09 to 10, 99 to 100). Letter case is kept. A bare .rar goes to .r00,
// and .r99 rolls to .s00. Other names give an empty string. A folder named like a part is ignored.
TEST(RarVolumeScan, NamesTheNextVolume)
{
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"/a/x.part1.rar", u"/a/x.part2.rar"},
        {u"x.part09.rar", u"x.part10.rar"},
        {u"x.PART99.RAR", u"x.PART100.RAR"},
        {u"x.rar", u"x.r00"},
        {u"X.RAR", u"X.R00"},
        {u"x.r00", u"x.r01"},
        {u"x.r99", u"x.s00"},
        {u"/d.part1/x.rar", u"/d.part1/x.r00"},
        {u"x.zip", u""},
        {u"x.z01", u""},
    };
    for (const auto& [path, next] : cases)
        EXPECT_EQ(RarVolumeScan::NextVolumeName(path), next) << ToUtf8(path);
}

// Each fixture is listed in full and every header is compared in order, then the code that ended
// the walk. Members whose data is encrypted are still listed with their sizes and the encrypted
// flag.
TEST(RarLibrary, HeadersAndTheCodesThatEndThem)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    struct Case {
        const char* file;
        std::vector<Header> headers;
        RarResult end;
    };
    // Flags are compared whole, so a header must carry exactly these bits and nothing else.
    const uint32_t folder = kRarFolderFlags;
    const uint32_t encrypted = kRarEncryptedFlag;
    const std::vector<Case> cases = {
        {"rar3-folders-stored.rar",
            {{u"test.txt", 0, 20}, {u"testlink", 0, 0}, {u"testdir\\test.txt", 0, 20}, {u"testdir", folder, 0},
                {u"testemptydir", folder, 0}},
            RarResult::EndArchive},
        {"rar3-encrypted-mixed.rar",
            {{u"a.txt", 0, 18}, {u"b.txt", encrypted, 18}, {u"c.txt", 0, 18}, {u"d.txt", encrypted, 18}},
            RarResult::EndArchive},
        {"rar5-multiple-files.rar",
            {{u"test1.bin", 0, 4096}, {u"test2.bin", 0, 4096}, {u"test3.bin", 0, 4096}, {u"test4.bin", 0, 4096}},
            RarResult::EndArchive},
        // Headers a password would open.
        {"rar3-encrypted-headers.rar", {}, RarResult::BadData},
        // A solid RAR 2.9 archive is read to its end (its names are UTF-8
        // without the Unicode flag).
        {"rar3-solid-unsupported.rar", {{u"уииоотивл.txt", 0, 2}, {u"\U0001D400\U0001D401\U0001D401\U0001D402.txt", 0, 2}},
            RarResult::EndArchive},
        // An archive cut off simply ends.
        {"truncated-rar3-lzss.rar", {{u"LibarchiveAddingTest.html", 0, 20111}}, RarResult::EndArchive},
    };
    // The size is asserted first, so a case stops before the loop could index past the shorter
    // vector.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const RarHandle rar(RarFixture(c.file));
        ASSERT_EQ(rar.OpenResult(), RarResult::Success);
        RarResult end = RarResult::Success;
        const std::vector<Header> headers = ListAll(rar.get(), end);
        ASSERT_EQ(headers.size(), c.headers.size());
        for (size_t i = 0; i < headers.size(); ++i) {
            EXPECT_EQ(headers[i].name, c.headers[i].name);
            EXPECT_EQ(headers[i].flags, c.headers[i].flags);
            EXPECT_EQ(headers[i].size, c.headers[i].size);
        }
        EXPECT_EQ(end, c.end);
    }
}

// The compressed UTF-16 form of RAR 1.5 to 4 names: a high byte, then two
// flag bits per character saying how it is sent.
TEST(Rar4HeaderWalk, DecodesTheUnicodeFormOfNames)
{
    // Each case gives the plain name, the encoded bytes that follow it and the UTF-16 name
    // expected. The cut-off cases show that an incomplete unit is dropped and decoding stops. A
    // run longer than the plain name stops at the plain name's end. Empty input gives an empty
    // name.
    struct Case {
        const char* what;
        std::string plain;
        std::vector<uint8_t> encoded;
        std::u16string name;
    };
    const std::vector<Case> cases = {
        {"low bytes in the high byte's page", "?????", {0x04, 0x55, 0x3A, 0x3D, 0x38, 0x33, 0x40, 0x30}, u"\u043A\u043D\u0438\u0433\u0430"},
        {"a run copied from the plain form", "report.txt", {0x00, 0xC0, 0x08}, u"report.txt"},
        {"a run shifted into the high byte's page", "abc", {0x04, 0xC0, 0x81, 0xD9}, u"\u043A\u043B\u043C"},
        {"whole 16-bit units", "??", {0x00, 0xA0, 0x3D, 0xD8, 0x00, 0xDC}, u"\U0001F400"},
        {"single bytes", "ab", {0x00, 0x00, 'a', 'b'}, u"ab"},
        {"cut off inside a unit", "??", {0x04, 0x55, 0x3A}, u"\u043A"},
        {"cut off inside a 16-bit unit", "??", {0x00, 0x80, 0x3D}, u""},
        {"a run longer than the plain form", "ab", {0x00, 0xC0, 0x7F}, u"ab"},
        {"nothing", "", {}, u""},
    };
    // Both parts are passed with their own lengths, so neither needs a terminator.
    for (const Case& c : cases) {
        const auto* plain = reinterpret_cast<const uint8_t*>(c.plain.data());
        EXPECT_EQ(DecodeRarUnicodeName(plain, c.plain.size(), c.encoded.data(), c.encoded.size()), c.name) << c.what;
    }
}

// The solid archive made for these tests: every header, and every member
// extracted in order with its CRC checked.
TEST(RarLibrary, ReadsASolidArchiveToItsEnd)
{
    // In a solid archive each member is unpacked after the ones before it, so the members are
    // extracted in stored order. Each is compared with its copy under TestDataDir, and the next
    // header read must then end the archive.
    const fs::path data = TestDataDir() / "archives";
    const RarHandle rar(data / "solid-three.rar");
    ASSERT_EQ(rar.OpenResult(), RarResult::Success);
    const TempDir out;
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ExtractNext(rar.get(), out.Path() / name), RarResult::Success);
        EXPECT_EQ(ReadAllBytes(out.Path() / name), ReadAllBytes(data / "solid-three" / name));
    }
    RarHeaderData header;
    EXPECT_EQ(RarReadHeader(rar.get(), header), RarResult::EndArchive);
}

// A text file with a .rar name gives BadArchive, and a file that does not exist gives OpenError;
// both leave a null handle.
TEST(RarLibrary, OpenFailsForWhatIsNoRarArchive)
{
    const TempDir dir;
    std::ofstream(dir.Path() / "text.rar") << "Not an archive at all.\n";
    struct Case {
        fs::path file;
        RarResult result;
    };
    for (const Case& c : {Case{dir.Path() / "text.rar", RarResult::BadArchive}, Case{dir.Path() / "gone.rar", RarResult::OpenError}}) {
        const RarHandle rar(c.file);
        EXPECT_EQ(rar.get(), nullptr);
        EXPECT_EQ(rar.OpenResult(), c.result);
    }
}

// Encrypted members fail with BadData and leave no file. The plain members after them still
// extract, so one failure does not stop the walk.
TEST(RarLibrary, ExtractsWhatLibarchiveCanReadAndFailsTheRest)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const TempDir out;
    Recorder recorder;
    const RarHandle rar(RarFixture("rar3-encrypted-mixed.rar"), &recorder);
    ASSERT_EQ(rar.OpenResult(), RarResult::Success);
    const std::vector<RarResult> expected = {RarResult::Success, RarResult::BadData, RarResult::Success, RarResult::BadData};
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt", "d.txt"};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const fs::path destination = out.Path() / names[i];
        EXPECT_EQ(ExtractNext(rar.get(), destination), expected[i]);
        // Success is checked against the original's bytes; a failure only by the absence of the
        // destination file.
        if (expected[i] == RarResult::Success)
            EXPECT_EQ(ReadAllBytes(destination), ReadAllBytes(Original("rar3-encrypted-mixed/" + names[i])));
        else
            EXPECT_FALSE(fs::exists(destination));
    }
    EXPECT_EQ(ExtractNext(rar.get(), out.Path() / "after"), RarResult::EndArchive);
    // No password is asked for: libarchive could not use one.
    EXPECT_TRUE(recorder.messages.empty());

    // A member cut off fails and leaves no file.
    const RarHandle cut(RarFixture("truncated-rar3-lzss.rar"));
    // Listing this archive ends with EndArchive, but extracting the cut member returns BadData and
    // writes nothing.
    EXPECT_EQ(ExtractNext(cut.get(), out.Path() / "cut.html"), RarResult::BadData);
    EXPECT_FALSE(fs::exists(out.Path() / "cut.html"));
}

// Each of the eight members is extracted under a numbered name with Success. Only the member named
// link-to-outside leaves nothing behind, and no destination is ever a symbolic link. The stored
// names are kept as they are, parent segment and backslash included.
TEST(RarLibrary, LinksAndFoldersAreNeverMade)
{
    const TempDir out;
    const RarHandle rar(TestDataDir() / "formats" / "archives" / "hostile-names.rar");
    ASSERT_EQ(rar.OpenResult(), RarResult::Success);
    RarHeaderData header;
    std::vector<std::u16string> names;
    while (RarReadHeader(rar.get(), header) == RarResult::Success) {
        names.emplace_back(header.fileName);
        const fs::path destination = out.Path() / ("member" + std::to_string(names.size()));
        const std::u16string name = FromUtf8(destination.string());
        EXPECT_EQ(RarProcessFile(rar.get(), RarOperation::Extract, nullptr, name.c_str()), RarResult::Success);
        const bool link = names.back() == u"link-to-outside";
        // symlink_status counts a link as existing even when its target does not, so any link
        // would be caught.
        EXPECT_EQ(fs::exists(fs::symlink_status(destination)), !link) << ToUtf8(names.back());
        EXPECT_FALSE(fs::is_symlink(destination));
    }
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), u"..\\escape-parent.txt");
}

// The RAR 5 solid set is opened at part01 and its nine members are read across all four volumes.
// The callback gets only Notify messages, one per volume change, naming part02 to part04 in order.
TEST(RarLibrary, VolumeSetsReadAcrossVolumesAndTellEveryChange)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const TempDir out;
    Recorder recorder;
    const RarHandle rar(RarFixture("rar5-multivolume-solid.part01.rar"), &recorder);
    ASSERT_EQ(rar.OpenResult(), RarResult::Success);
    const std::vector<std::string> names = {"cebula.txt", "test.bin", "test1.bin", "test2.bin", "test3.bin",
        "test4.bin", "test5.bin", "test6.bin", "elf-Linux-ARMv7-ls"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ExtractNext(rar.get(), out.Path() / name), RarResult::Success);
        EXPECT_EQ(ReadAllBytes(out.Path() / name), ReadAllBytes(Original("rar5-multivolume-solid/" + name)));
    }
    EXPECT_EQ(ExtractNext(rar.get(), out.Path() / "after"), RarResult::EndArchive);
    std::vector<std::u16string> notified;
    for (const auto& m : recorder.messages) {
        EXPECT_EQ(m.message, RarMessage::ChangeVolume);
        EXPECT_EQ(m.mode, intptr_t(RarVolumeMode::Notify));
        // Only file names are compared, because the paths sent depend on where the fixtures live.
        notified.push_back(FromUtf8(fs::path(ToUtf8(m.volume)).filename().string()));
    }
    EXPECT_EQ(notified, (std::vector<std::u16string>{u"rar5-multivolume-solid.part02.rar",
                            u"rar5-multivolume-solid.part03.rar", u"rar5-multivolume-solid.part04.rar"}));
}

// Part1 and part2 are copied under a new base name. Part3 is put in another folder under another
// name, so set.part3.rar, the name the library derives, does not exist.
TEST(RarLibrary, AMissingVolumeIsAskedFor)
{
    if (FixturesDir().empty())
        GTEST_SKIP() << "shared fixtures not found";
    const TempDir dir;
    for (const char* part : {"part1", "part2"})
        fs::copy_file(RarFixture(std::string("rar3-multivolume.") + part + ".rar"),
            dir.Path() / (std::string("set.") + part + ".rar"));
    const fs::path elsewhere = dir.Path() / "moved" / "third.rar";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(RarFixture("rar3-multivolume.part3.rar"), elsewhere);
    const fs::path original = Original("rar3-multivolume/LibarchiveAddingTest.html");

    // Given up: the member fails with the volume code, and leaves nothing.
    Recorder refuse;
    {
        const RarHandle rar(dir.Path() / "set.part1.rar", &refuse);
        // Answering -1 fails the member with OpenError and leaves no file. The next header read
        // also returns OpenError, so the handle stays failed.
        EXPECT_EQ(ExtractNext(rar.get(), dir.Path() / "out.html"), RarResult::OpenError);
        EXPECT_FALSE(fs::exists(dir.Path() / "out.html"));
        RarHeaderData header;
        EXPECT_EQ(RarReadHeader(rar.get(), header), RarResult::OpenError);
    }
    // The first message is the Notify for part2; the second asks for the derived part3 path.
    ASSERT_EQ(refuse.messages.size(), 2u);
    EXPECT_EQ(refuse.messages[0].mode, intptr_t(RarVolumeMode::Notify));
    EXPECT_EQ(refuse.messages[1].mode, intptr_t(RarVolumeMode::Ask));
    EXPECT_EQ(refuse.messages[1].volume, FromUtf8((dir.Path() / "set.part3.rar").string()));

    // Answered with another path: the set is read from there.
    Recorder answer;
    // This path goes in as the answer to the Ask for set.part3.rar.
    answer.volumeAnswer = FromUtf8(elsewhere.string());
    {
        const RarHandle rar(dir.Path() / "set.part1.rar", &answer);
        EXPECT_EQ(ExtractNext(rar.get(), dir.Path() / "out.html"), RarResult::Success);
        EXPECT_EQ(ReadAllBytes(dir.Path() / "out.html"), ReadAllBytes(original));
        EXPECT_EQ(ExtractNext(rar.get(), dir.Path() / "after"), RarResult::EndArchive);
    }
    // After the Notify and the Ask comes a Notify naming the answered path, the path the library
    // then reads from.
    ASSERT_EQ(answer.messages.size(), 3u);
    EXPECT_EQ(answer.messages[2].volume, answer.volumeAnswer);
    EXPECT_EQ(answer.messages[2].mode, intptr_t(RarVolumeMode::Notify));
}

}  // namespace
