// Edge cases of the LZH, ARJ and HA readers on small archives built here
// byte by byte: the header rules, the member-name rules and what happens
// to damaged members.
#include "formats/LumArj.h"
#include "formats/LumCrc16.h"
#include "formats/LumCrc32.h"
#include "formats/LumLZH.h"
#include "formats/Lum_HA.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the string's bytes as they are, so literals with high bytes or control bytes become
// archive bytes unchanged.
Bytes B(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Writes the low `width` bytes of v, lowest first; PutLE(out, 0x1A4, 2) appends 0xA4 then 0x01.
void PutLE(Bytes& out, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// One listed member: its name converted to UTF-8 and the size its header declares.
struct Listed {
    std::string name;
    uint32_t size;
};

// The next member; nothing at the end of the archive. A failure fails the
// test: these archives hold no damage that must end the import run.
std::optional<LumArchiveEntry> Next(LumArchiveReader& reader)
{
    LumEntryResult next = reader.ReadEntry();
    // Detail() is read only when the result failed, so a successful result never has its message
    // fetched.
    EXPECT_TRUE(next.Ok()) << (next ? "" : next.Detail());
    // The entry is moved out of the result; a failed read is treated like the end, so the callers'
    // loops stop there.
    return next ? next.TakeValue() : std::nullopt;
}

// Lists every member by reading each header and skipping its data; the destination is never
// written during a listing, so a path that does not exist is passed.
std::vector<Listed> List(LumArchiveReader& reader, const std::u16string& path)
{
    std::vector<Listed> out;
    EXPECT_TRUE(reader.OpenArchive(path, u"/nonexistent"));
    while (const std::optional<LumArchiveEntry> member = Next(reader)) {
        out.push_back({ToUtf8(member->name), member->size});
        reader.SkipEntry();
    }
    reader.CloseArchive();
    return out;
}

// Extracts every member into `dest`; returns the bare names of the files
// written, in order, "-" for members that gave none. A member the reader
// says it wrote must be there, with the size its header declared.
std::vector<std::string> ExtractAll(LumArchiveReader& reader, const std::u16string& archive, const std::u16string& dest)
{
    std::vector<std::string> out;
    EXPECT_TRUE(reader.OpenArchive(archive, dest));
    while (const std::optional<LumArchiveEntry> member = Next(reader)) {
        // A failed extraction is recorded as "-" and the loop goes on, because a bad member must
        // not stop the members after it.
        const LumResult<std::u16string> path = reader.ExtractEntry();
        if (!path) {
            out.push_back("-");
            continue;
        }
        // The file on disk must match the original size from the header, which catches a short or
        // overlong write that still reported success.
        EXPECT_EQ(std::filesystem::file_size(ToUtf8(path.Value())), member->size) << ToUtf8(member->name);
        // Only the bare name is kept, so expectations do not depend on the temporary folder's
        // path.
        out.push_back(ToUtf8(WideExtractFileName(path.Value())));
    }
    reader.CloseArchive();
    return out;
}

// ---- LZH ----------------------------------------------------------------

Bytes LzhMember(const std::string& name, const Bytes& data, const char* method = "-lh0-", uint8_t level = 0,
    uint32_t declaredSize = 0xFFFFFFFF)
{
    // Builds the header body: five method bytes, packed size, original size, time, one attribute
    // byte, level, name length, name and a CRC16 of the data. For "a.txt" with one data byte the
    // body is 5+4+4+4+1+1+1+5+2 = 27 bytes.
    Bytes h;
    h.insert(h.end(), method, method + 5);
    PutLE(h, uint32_t(data.size()), 4);
    // 0xFFFFFFFF is only a default meaning "declare the real size"; any other value lets a test
    // declare a size the data does not have.
    PutLE(h, declaredSize == 0xFFFFFFFF ? uint32_t(data.size()) : declaredSize, 4);
    PutLE(h, 0, 4);  // time
    h.push_back(0x20);
    h.push_back(level);
    h.push_back(uint8_t(name.size()));
    Append(h, B(name));
    PutLE(h, LumCrc16::Update(0, data.data(), data.size()), 2);
    // The second leading byte is the 8-bit sum of every body byte, wrapping past 255; a test that
    // flips it gets a header the reader must reject.
    uint8_t sum = 0;
    for (uint8_t b : h)
        sum = uint8_t(sum + b);
    // The body is prefixed by its own length and that sum, then followed by the data; the "a.txt"
    // example above makes 2 + 27 + 1 = 30 bytes.
    Bytes out{uint8_t(h.size()), sum};
    Append(out, h);
    Append(out, data);
    return out;
}

TEST(LumLZH, FolderNamesListWithBackslashAndExtractUnderTheBareName)
{
    TempDir dir;
    // A name with a forward slash checks both the listed form, with backslashes, and the extracted
    // form, the bare name in the destination root.
    Bytes archive = LzhMember("docs/readme.txt", B("hello"));
    Append(archive, LzhMember("empty.txt", {}));
    // A single zero byte after the last member ends the archive.
    archive.push_back(0);
    WriteAllBytes(dir.Path() / "a.lzh", archive);
    LumLZH reader;
    const auto listed = List(reader, dir.File("a.lzh"));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "docs\\readme.txt");
    EXPECT_EQ(listed[1].size, 0u);
    TempDir out;
    EXPECT_EQ(ExtractAll(reader, dir.File("a.lzh"), out.Wide()), (std::vector<std::string>{"readme.txt", "empty.txt"}));
    EXPECT_EQ(ReadAllBytes(out.Path() / "readme.txt"), B("hello"));
    EXPECT_EQ(ReadAllBytes(out.Path() / "empty.txt"), Bytes{});
}

TEST(LumLZH, HeaderRulesEndTheListing)
{
    struct Case {
        const char* what;
        Bytes second;  // appended after one good member
        bool endMarker;
    };
    // Flipping one bit of the checksum byte leaves the header otherwise valid, so only the
    // checksum rule can reject it.
    Bytes badSum = LzhMember("b.txt", B("b"));
    badSum[1] ^= 1;
    // Each case puts one good member before a header that must end the listing, so a listing of
    // exactly "a.txt" proves the reader stopped there and did not fail or skip ahead.
    const std::vector<Case> cases = {
        {"a header ending exactly at the end of the file", LzhMember("b.txt", {}), false},
        {"a bad header checksum", badSum, true},
        {"method -lh1-", LzhMember("b.txt", B("b"), "-lh1-"), true},
        {"method -lzs-", LzhMember("b.txt", B("b"), "-lzs-"), true},
        {"header level 4", LzhMember("b.txt", B("b"), "-lh0-", 4), true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Bytes archive = LzhMember("a.txt", B("a"));
        Append(archive, c.second);
        // The first case has no trailing zero byte: the second member's header, with no data, ends
        // exactly where the file ends.
        if (c.endMarker)
            archive.push_back(0);
        WriteAllBytes(dir.Path() / "a.lzh", archive);
        LumLZH reader;
        const auto listed = List(reader, dir.File("a.lzh"));
        ASSERT_EQ(listed.size(), 1u) << c.what;
        EXPECT_EQ(listed[0].name, "a.txt") << c.what;
    }
}

// A file already in the folder is neither overwritten nor passed off as
// the member: the member fails, and the file keeps what it held.
TEST(LumLZH, UnsafeNamesGiveNoFileAndAnExistingFileIsLeftAlone)
{
    TempDir dir;
    Bytes archive;
    // Four names must be refused: "..", a name holding a control byte, a name ending in a slash,
    // and "keep.txt", which already exists in the destination. Only "ok.txt" is written.
    for (const char* name : {"..", "a\x01" "b.txt", "docs/", "keep.txt", "ok.txt"})
        Append(archive, LzhMember(name, B("new")));
    archive.push_back(0);
    WriteAllBytes(dir.Path() / "a.lzh", archive);
    TempDir out;
    // The existing file holds "old", and after extraction it must still hold "old" rather than the
    // member's "new".
    WriteAllBytes(out.Path() / "keep.txt", B("old"));
    LumLZH reader;
    EXPECT_EQ(ExtractAll(reader, dir.File("a.lzh"), out.Wide()), (std::vector<std::string>{"-", "-", "-", "-", "ok.txt"}));
    EXPECT_EQ(ReadAllBytes(out.Path() / "keep.txt"), B("old"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(out.Path()))
        ++files;
    // Exactly two files: the untouched "keep.txt" and the extracted "ok.txt"; any partial file
    // from a refused member would raise the count.
    EXPECT_EQ(files, 2u);
}

TEST(LumLZH, DamagedOrOversizedMembersLeaveNoFileAndTheNextMemberStillComesOut)
{
    TempDir dir;
    // Sixty-four 0xFF bytes declared as lh5 data of 1000 bytes cannot decode, so this member must
    // fail without leaving "garbage.txt".
    Bytes archive = LzhMember("garbage.txt", Bytes(64, 0xFF), "-lh5-", 0, 1000);
    Append(archive, LzhMember("big.txt", B("0123456789")));
    Append(archive, LzhMember("good.txt", B("fine")));
    archive.push_back(0);
    WriteAllBytes(dir.Path() / "a.lzh", archive);
    TempDir out;
    LumLZH reader;
    // With a limit of 8 bytes, "big.txt" (10 bytes) is refused while "good.txt" (4 bytes) still
    // comes out.
    reader.SetMemberSizeLimit(8);
    EXPECT_EQ(ExtractAll(reader, dir.File("a.lzh"), out.Wide()), (std::vector<std::string>{"-", "-", "good.txt"}));
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "garbage.txt"));
}

// ---- ARJ ----------------------------------------------------------------

struct ArjMember {
    // A member's name and stored data; the fields below default to zero and are set per test to
    // reach one header rule each.
    std::string name;
    Bytes data;
    uint8_t host = 0;
    uint8_t flags = 0;
    uint8_t type = 0;
    uint8_t method = 0;
    Bytes extended;  // one extended header, when not empty
};

// Builds a member with all header fields zero, which the tests treat as an ordinary stored file.
ArjMember Arj(const std::string& name, const Bytes& data)
{
    ArjMember m;
    m.name = name;
    m.data = data;
    return m;
}

Bytes ArjHeader(const ArjMember& m)
{
    // The first byte, 30, equals the count of fixed bytes before the name: 8 single bytes, four
    // 4-byte fields and three 2-byte fields, 8 + 16 + 6 = 30.
    Bytes basic{30, 11, 1, m.host, m.flags, m.method, m.type, 0};
    PutLE(basic, 0, 4);
    PutLE(basic, uint32_t(m.data.size()), 4);
    PutLE(basic, uint32_t(m.data.size()), 4);
    // The data CRC32 is taken over the stored bytes as they are, so every member here is stored,
    // not packed.
    PutLE(basic, LumCrc32::Of(m.data.data(), m.data.size()), 4);
    PutLE(basic, 0, 2);
    PutLE(basic, 0x1A4, 2);
    PutLE(basic, 0, 2);
    Append(basic, B(m.name));
    // The name ends with a zero byte, and one more zero byte follows it as an empty comment.
    basic.push_back(0);
    basic.push_back(0);  // empty comment
    // The header is framed by two fixed bytes and a 2-byte length, with a CRC32 of the header
    // bytes after it.
    Bytes out{0x60, 0xEA};
    PutLE(out, uint32_t(basic.size()), 2);
    Append(out, basic);
    PutLE(out, LumCrc32::Of(basic.data(), basic.size()), 4);
    // An extended header carries its own 2-byte length and CRC32, in the same framing as the basic
    // header.
    if (!m.extended.empty()) {
        PutLE(out, uint32_t(m.extended.size()), 2);
        Append(out, m.extended);
        PutLE(out, LumCrc32::Of(m.extended.data(), m.extended.size()), 4);
    }
    // A zero length ends the extended headers; the member's data follows directly.
    PutLE(out, 0, 2);
    Append(out, m.data);
    return out;
}

// Writes the stub first, then a header of type 2, then each member, then a header of zero length
// that ends the archive.
Bytes ArjArchive(const std::vector<ArjMember>& members, const Bytes& stub = {})
{
    Bytes out = stub;
    ArjMember main = Arj("test.arj", {});
    main.type = 2;
    Append(out, ArjHeader(main));
    for (const ArjMember& m : members)
        Append(out, ArjHeader(m));
    Append(out, Bytes{0x60, 0xEA, 0, 0});
    return out;
}

TEST(LumArj, HeaderVariantsListAndExtractAsTheFormatSays)
{
    ArjMember extended = Arj("ext.txt", B("one"));
    extended.extended = B("some extension");
    ArjMember unixName = Arj("\xC1" "bc.txt", B("two"));
    unixName.host = 2;
    ArjMember slashes = Arj("docs/sub/three.txt", B("three"));
    slashes.flags = 0x10;
    ArjMember folder = Arj("docs/sub", {});
    folder.type = 3;
    ArjMember garbled = Arj("secret.txt", B("four"));
    garbled.flags = 0x01;
    ArjMember newer = Arj("newer.txt", B("five"));
    newer.method = 7;
    TempDir dir;
    // Thirty thousand filler bytes before the archive make the reader search for where the archive
    // starts.
    Bytes stub(30000, 0x90);
    WriteAllBytes(dir.Path() / "a.arj", ArjArchive({extended, unixName, slashes, folder, garbled, newer}, stub));
    LumArj reader;
    const auto listed = List(reader, dir.File("a.arj"));
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[0].name, "ext.txt");
    // With host 2 the name's first byte 0xC1 has bit 7 cleared, giving 0x41, which is "A".
    EXPECT_EQ(listed[1].name, "Abc.txt") << "bit 7 cleared for a name from another system";
    EXPECT_EQ(listed[2].name, "docs\\sub\\three.txt");
    // With flag 0x10 the slashes are listed as backslashes; the folder entry, whose flags are 0,
    // keeps its slash.
    EXPECT_EQ(listed[3].name, "docs/sub");
    TempDir out;
    // The folder entry, the member with flag 0x01 and the member with method 7 are listed but
    // yield no file; the first three members come out under their bare names.
    EXPECT_EQ(ExtractAll(reader, dir.File("a.arj"), out.Wide()),
        (std::vector<std::string>{"ext.txt", "Abc.txt", "three.txt", "-", "-", "-"}));
    EXPECT_EQ(ReadAllBytes(out.Path() / "three.txt"), B("three"));
}

TEST(LumArj, DamagedHeadersEndTheListingOrTheArchive)
{
    TempDir dir;
    Bytes archive = ArjArchive({Arj("a.txt", B("a")), Arj("b.txt", B("b"))});
    // Break the CRC of the second member's basic header.
    const size_t second = archive.size() - 4 - (4 + 30 + 6 + 2 + 4 + 2 + 1);
    archive[second + 10] ^= 0x55;
    WriteAllBytes(dir.Path() / "a.arj", archive);
    LumArj reader;
    const auto listed = List(reader, dir.File("a.arj"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "a.txt");

    // Forty thousand bytes of one repeated value hold no archive start, which is reported as
    // damage, not as an I/O failure.
    WriteAllBytes(dir.Path() / "none.arj", Bytes(40000, 0x60));
    const LumStatus none = reader.OpenArchive(dir.File("none.arj"), u"/tmp");
    ASSERT_FALSE(none) << "no archive start";
    EXPECT_EQ(none.Kind(), FailureKind::Damaged);
    // A file that does not exist fails with an I/O kind, unlike the unreadable content above.
    const LumStatus missing = reader.OpenArchive(dir.File("missing.arj"), u"/tmp");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Kind(), FailureKind::Io);
    // A reader that failed to open lists nothing.
    const LumEntryResult after = reader.ReadEntry();
    ASSERT_TRUE(after.Ok());
    EXPECT_FALSE(after.Value().has_value());
}

// ---- HA -----------------------------------------------------------------

Bytes HaMember(uint8_t type, const std::string& path, const std::string& name, const Bytes& data, uint32_t size)
{
    // Lays out the header: type byte, packed size, original size, data CRC32, time, then path and
    // name each ending in a zero byte, then three fixed bytes and the data.
    Bytes out{type};
    PutLE(out, uint32_t(data.size()), 4);
    // The original size is passed separately from the data, so an entry can declare a size unlike
    // its stored bytes.
    PutLE(out, size, 4);
    PutLE(out, LumCrc32::Of(data.data(), data.size()), 4);
    PutLE(out, 0, 4);
    Append(out, B(path));
    out.push_back(0);
    Append(out, B(name));
    out.push_back(0);
    out.push_back(2);
    Append(out, Bytes{0x02, 0x20});
    Append(out, data);
    return out;
}

TEST(Lum_HA, PathsEntriesAndEmptyMembers)
{
    TempDir dir;
    Bytes archive = B("XY\x07\x07");  // the first four bytes are never looked at
    // Type 0x2E is listed as "docs" but yields no file when extracted.
    Append(archive, HaMember(0x2E, "", "docs", {}, 0));
    // The 0xFF byte ending the path is listed as a backslash, and the file is extracted under its
    // bare name.
    Append(archive, HaMember(0x20, "docs\xFF", "readme.txt", B("read me"), 7));
    Append(archive, HaMember(0x20, "", "empty.txt", {}, 0));
    // Type 0x2F carries six data bytes, yet extraction gives no file for it.
    Append(archive, HaMember(0x2F, "", "link", B("target"), 6));
    WriteAllBytes(dir.Path() / "a.ha", archive);
    Lum_HA reader;
    const auto listed = List(reader, dir.File("a.ha"));
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].name, "docs");
    EXPECT_EQ(listed[1].name, "docs\\readme.txt");
    TempDir out;
    EXPECT_EQ(ExtractAll(reader, dir.File("a.ha"), out.Wide()), (std::vector<std::string>{"-", "readme.txt", "empty.txt", "-"}));
    EXPECT_EQ(ReadAllBytes(out.Path() / "readme.txt"), B("read me"));
    EXPECT_EQ(ReadAllBytes(out.Path() / "empty.txt"), Bytes{});
}

TEST(Lum_HA, AHeaderOfAnotherVersionOrMethodIsAFailureOfTheArchive)
{
    // Each of these type bytes on the second header must make the whole archive fail, not just
    // that one member.
    for (uint8_t type : {uint8_t(0x10), uint8_t(0x30), uint8_t(0x23), uint8_t(0x2D)}) {
        SCOPED_TRACE(int(type));
        TempDir dir;
        Bytes archive{0x48, 0x41, 0x02, 0x00};
        // A good first member proves the failure belongs to the second header and not to the start
        // of the archive.
        Append(archive, HaMember(0x20, "", "a.txt", B("a"), 1));
        Append(archive, HaMember(type, "", "b.txt", B("b"), 1));
        WriteAllBytes(dir.Path() / "a.ha", archive);
        Lum_HA reader;
        ASSERT_TRUE(reader.OpenArchive(dir.File("a.ha"), dir.Wide()));
        const std::optional<LumArchiveEntry> first = Next(reader);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->name, u"a.txt");
        reader.SkipEntry();
        const LumEntryResult damaged = reader.ReadEntry();
        // The failure is reported by ReadEntry itself, with the Damaged kind and a fixed detail
        // text.
        ASSERT_FALSE(damaged.Ok());
        EXPECT_EQ(damaged.Kind(), FailureKind::Damaged);
        EXPECT_EQ(damaged.Detail(), "damaged HA member header");
        // Passing over it does not hide it: the archive stays failed until
        // it is closed.
        reader.SkipEntry();
        // After the failure, reading and extracting both keep failing until the archive is closed.
        EXPECT_FALSE(reader.ReadEntry().Ok());
        EXPECT_FALSE(reader.ExtractEntry().Ok());
        reader.CloseArchive();
        // Closing clears the failure: a closed reader reports a clean end with no entry.
        const LumEntryResult closed = reader.ReadEntry();
        ASSERT_TRUE(closed.Ok());
        EXPECT_FALSE(closed.Value().has_value());
    }
}

// What a member that yields no file says about itself, for each reader.
TEST(ArchiveReaders, AMemberThatYieldsNoFileSaysWhy)
{
    ArjMember garbled = Arj("secret.txt", B("four"));
    garbled.flags = 0x01;
    ArjMember newer = Arj("newer.txt", B("five"));
    newer.method = 7;
    ArjMember folder = Arj("docs", {});
    folder.type = 3;
    // The declared size of 6 stays under the limit of 8 set below, so this member fails as damaged
    // data and not as too large.
    Bytes lzh = LzhMember("damaged.txt", Bytes(64, 0xFF), "-lh5-", 0, 6);
    // Ten bytes exceed the limit of 8 and give the TooLarge kind.
    Append(lzh, LzhMember("big.txt", B("0123456789")));
    Append(lzh, LzhMember("..", B("x")));
    // "taken.txt" already exists in the destination, so its member fails with the I/O kind and the
    // old file keeps its bytes.
    Append(lzh, LzhMember("taken.txt", B("new")));
    Bytes badCrc = LzhMember("crc.txt", B("abc"));
    badCrc.back() ^= 1;  // the data no longer matches the header's CRC
    Append(lzh, badCrc);
    lzh.push_back(0);

    TempDir dir;
    WriteAllBytes(dir.Path() / "a.arj", ArjArchive({garbled, newer, folder}));
    WriteAllBytes(dir.Path() / "a.lzh", lzh);
    TempDir out;
    WriteAllBytes(out.Path() / "taken.txt", B("old"));
    LumArj arj;
    LumLZH lzhReader;
    // The limit is set on the reader before opening and applies to every member of the LZH
    // archive.
    lzhReader.SetMemberSizeLimit(8);

    struct Case {
        LumArchiveReader* reader;
        const char* archive;
        std::vector<FailureKind> kinds;
    };
    // Expected kinds are listed in member order: ARJ gives Encrypted for flag 0x01 and Unsupported
    // for method 7 and for the folder entry; LZH gives Damaged, TooLarge, Damaged for "..", Io,
    // and Damaged for the bad CRC.
    const std::vector<Case> cases = {
        {&arj, "a.arj", {FailureKind::Encrypted, FailureKind::Unsupported, FailureKind::Unsupported}},
        {&lzhReader, "a.lzh",
            {FailureKind::Damaged, FailureKind::TooLarge, FailureKind::Damaged, FailureKind::Io,
                FailureKind::Damaged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        ASSERT_TRUE(c.reader->OpenArchive(dir.File(c.archive), out.Wide()));
        std::vector<FailureKind> kinds;
        while (Next(*c.reader)) {
            const LumResult<std::u16string> path = c.reader->ExtractEntry();
            ASSERT_FALSE(path.Ok()) << ToUtf8(path.Value());
            // Every refused member must carry a non-empty detail text as well as its kind.
            EXPECT_FALSE(path.Detail().empty());
            kinds.push_back(path.Kind());
        }
        c.reader->CloseArchive();
        EXPECT_EQ(kinds, c.kinds);
    }
    EXPECT_EQ(ReadAllBytes(out.Path() / "taken.txt"), B("old"));
    // Nothing of the failed members is left behind.
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "crc.txt"));
    // Neither the bad-CRC member nor the undecodable one may leave a partial file in the
    // destination.
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "damaged.txt"));
}

}  // namespace
