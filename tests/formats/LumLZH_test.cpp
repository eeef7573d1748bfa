// The LZH reader on the archives people have: header levels 1 to 3 with
// their extended headers, folder and link entries, -lh6- and -lh7-, and
// archives behind a self-extracting program. Archives made by jlha are in
// tests/data/archives (see the README there); the header rules are shown
// on small archives built here byte by byte.
#include "formats/LumCrc16.h"
#include "formats/LumLZH.h"
#include "platform/SystemCodePage.h"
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

Bytes B(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Writes the low `width` bytes of v, least significant first. PutLE(out, 0x1234, 2) appends 0x34
// then 0x12, and any bits above the width are dropped.
void PutLE(Bytes& out, uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Lists member names in archive order by reading and skipping each entry, so nothing is extracted
// here. The loop stops at the first failed result or at the empty value that marks the end.
// Because a failure also trips EXPECT_TRUE, tests that expect a listing to stop early rely on the
// reader reporting the end rather than an error.
std::vector<std::string> List(const std::u16string& path)
{
    LumLZH reader;
    std::vector<std::string> out;
    EXPECT_TRUE(reader.OpenArchive(path, u"/nonexistent"));
    for (;;) {
        const LumEntryResult next = reader.ReadEntry();
        EXPECT_TRUE(next.Ok());
        if (!next || !next.Value())
            break;
        out.push_back(ToUtf8(next.Value()->name));
        reader.SkipEntry();
    }
    reader.CloseArchive();
    return out;
}

// Extracts every member into `dest`: the bare names of the files written,
// "-" for members that gave none.
std::vector<std::string> ExtractAll(const std::u16string& archive, const std::u16string& dest)
{
    LumLZH reader;
    std::vector<std::string> out;
    EXPECT_TRUE(reader.OpenArchive(archive, dest));
    for (;;) {
        const LumEntryResult next = reader.ReadEntry();
        if (!next || !next.Value())
            break;
        // The result is not checked here. A member that yields no path is recorded as "-", so
        // callers can still index members by position.
        const LumResult<std::u16string> path = reader.ExtractEntry();
        out.push_back(path ? ToUtf8(WideExtractFileName(path.Value())) : "-");
    }
    reader.CloseArchive();
    return out;
}

// ---- Archives made by jlha ----------------------------------------------

struct MadeArchive {
    // Archive file name, looked up in the archives folder of the test data.
    const char* file;
    std::vector<std::pair<std::string, std::string>> members;  // listed name, source under lzh-sources/
};

class JlhaArchive : public testing::TestWithParam<MadeArchive> {};

// Folder entries are never listed; every file comes out with the bytes
// jlha packed.
TEST_P(JlhaArchive, ListsTheFilesAndExtractsThemIntact)
{
    const MadeArchive& c = GetParam();
    const std::filesystem::path data = TestDataDir() / "archives";
    const std::u16string archive = FromUtf8((data / c.file).string());
    std::vector<std::string> names;
    for (const auto& m : c.members)
        names.push_back(m.first);
    // The listing runs in a reader of its own, so the ordered names are checked apart from
    // extraction. Any folder entry that got listed would show up here as an extra name.
    EXPECT_EQ(List(archive), names);

    TempDir out;
    LumLZH reader;
    ASSERT_TRUE(reader.OpenArchive(archive, out.Wide()));
    for (const auto& [name, source] : c.members) {
        const LumEntryResult next = reader.ReadEntry();
        ASSERT_TRUE(next.Ok() && next.Value().has_value()) << name;
        const LumResult<std::u16string> path = reader.ExtractEntry();
        ASSERT_TRUE(path.Ok()) << name << ": " << path.Detail();
        EXPECT_EQ(ReadAllBytes(ToUtf8(path.Value())), ReadAllBytes(data / "lzh-sources" / source)) << name;
        // Each file is deleted right after its bytes are compared. The emptiness check at the end
        // therefore holds only if extraction left nothing else behind, folders included.
        WideDeleteFile(path.Value());
    }
    // After the last expected member, the reader must report the end with an empty value, not
    // another entry and not an error.
    const LumEntryResult end = reader.ReadEntry();
    ASSERT_TRUE(end.Ok());
    EXPECT_FALSE(end.Value().has_value());
    reader.CloseArchive();
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

const std::vector<std::pair<std::string, std::string>> kFolderMembers = {
    {"docs\\readme.txt", "docs/readme.txt"}, {"docs\\ru\\beta.txt", "docs/ru/beta.txt"}, {"alpha.txt", "alpha.txt"}};

INSTANTIATE_TEST_SUITE_P(MadeByJlha, JlhaArchive,
    testing::Values(MadeArchive{"level0-folders.lzh", kFolderMembers}, MadeArchive{"level1-folders.lzh", kFolderMembers},
        MadeArchive{"level2-folders.lzh", kFolderMembers},
        MadeArchive{"lh6-level2.lzh", {{"alpha.txt", "alpha.txt"}, {"docs\\readme.txt", "docs/readme.txt"}}},
        MadeArchive{"lh7-level1.lzh", {{"far.txt", "far.txt"}, {"docs\\readme.txt", "docs/readme.txt"}}},
        MadeArchive{"sfx-stub-30000-level1.lzh", kFolderMembers}),
    [](const testing::TestParamInfo<MadeArchive>& info) {
        // gtest parameter names may hold only letters, digits and underscores, so "lh6-level2.lzh"
        // becomes "lh6_level2_lzh".
        std::string name = info.param.file;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// ---- Headers built here -------------------------------------------------

// Headers below are described by designated initializers that name only
// what differs from a plain level-2 member.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct Ext {
    // Type byte that opens the record. Member writes the data after it, then the size of the next
    // record.
    uint8_t type;
    Bytes data;
};

// Type bytes of extended headers as this builder writes them; 0x40 is also used below without a
// name.
constexpr uint8_t kExtCrc = 0x00;
constexpr uint8_t kExtName = 0x01;
constexpr uint8_t kExtFolder = 0x02;
constexpr uint8_t kExtLargeSizes = 0x42;
constexpr uint8_t kExtUtf16Name = 0x44;
constexpr uint8_t kExtCodePage = 0x46;
constexpr uint8_t kExtUnixMode = 0x50;

struct MemberShape {
    uint8_t level = 2;
    // Five-byte method id, copied into the header as is.
    std::string method = "-lh0-";
    std::string baseName;  // levels 0 and 1
    std::vector<Ext> exts;
    // When set at level 2 or 3, a CRC record is put first in the chain and filled in once the
    // whole header is built.
    bool headerCrc = true;  // levels 2 and 3
    // Flips the low bit of that CRC, so the header fails its check.
    bool breakCrc = false;
};

// One stored member with the given header.
Bytes Member(const MemberShape& s, const Bytes& data)
{
    // Extended-header size fields take four bytes at level 3 and two bytes at every other level.
    const size_t width = s.level == 3 ? 4 : 2;
    Bytes chain;
    std::vector<Ext> exts = s.exts;
    // The CRC record starts as two zero bytes, so the CRC over the header is taken while its own
    // field is still zero.
    if (s.level >= 2 && s.headerCrc)
        exts.insert(exts.begin(), Ext{kExtCrc, {0, 0}});
    // Each record holds the size of the record after it, not its own, and the last holds 0. With a
    // CRC record and a name "a.txt" at level 2, the chain is 00 00 00 08 00 then 01 'a.txt' 00 00,
    // because the name record is 1 + 5 + 2 = 8 bytes.
    for (size_t i = 0; i < exts.size(); ++i) {
        chain.push_back(exts[i].type);
        Append(chain, exts[i].data);
        PutLE(chain, i + 1 < exts.size() ? 1 + exts[i + 1].data.size() + width : 0, int(width));
    }
    // The base header carries the size of the first record: 1 + 2 + 2 = 5 for the CRC record
    // above, or 0 when there is no record.
    const uint64_t firstExt = exts.empty() ? 0 : 1 + exts[0].data.size() + width;
    const uint16_t crc = LumCrc16::Update(0, data.data(), data.size());
    Bytes h;
    if (s.level <= 1) {
        // Placeholders for the header size and the checksum, filled in once the rest of the base
        // header is known.
        h = {0, 0};
        Append(h, B(s.method));
        // At level 1 the packed size also counts the extended headers after the base header; the
        // chainPastData case below breaks exactly this.
        PutLE(h, data.size() + (s.level == 1 ? chain.size() : 0), 4);
        PutLE(h, data.size(), 4);
        // Four zero bytes, then 0x20, then the level, which sits at offset 20 of a level-0 or
        // level-1 header.
        PutLE(h, 0, 4);
        h.push_back(0x20);
        h.push_back(s.level);
        h.push_back(uint8_t(s.baseName.size()));
        Append(h, B(s.baseName));
        PutLE(h, crc, 2);
        if (s.level == 1) {
            h.push_back('U');
            PutLE(h, firstExt, 2);
        }
        // Byte 0 counts the header bytes after the first two, and byte 1 is the sum of those bytes
        // modulo 256. The chain is appended afterwards, so it counts in neither.
        h[0] = uint8_t(h.size() - 2);
        uint8_t sum = 0;
        for (size_t i = 2; i < h.size(); ++i)
            sum = uint8_t(sum + h[i]);
        h[1] = sum;
        Append(h, chain);
    } else {
        // Length of the fixed part. At level 2 it is 2+5+4+4+4+1+1+2+1+2 = 26. At level 3 a
        // four-byte total and a four-byte first size make it 32. It is also the offset of the
        // first record's type byte.
        const size_t base = s.level == 2 ? 26 : 32;
        const size_t total = base + chain.size();
        // Level 2 starts with the total header length. Level 3 starts with the word size 4 and
        // keeps the total in a four-byte field further on.
        PutLE(h, s.level == 2 ? total : 4, 2);
        Append(h, B(s.method));
        PutLE(h, data.size(), 4);
        PutLE(h, data.size(), 4);
        PutLE(h, 0, 4);
        h.push_back(0x20);
        h.push_back(s.level);
        PutLE(h, crc, 2);
        h.push_back('U');
        if (s.level == 3)
            PutLE(h, total, 4);
        PutLE(h, firstExt, int(width));
        Append(h, chain);
        // The CRC covers the whole header, chain included, and is stored at base + 1, the data of
        // the CRC record put first above. It must be computed after the chain is appended and
        // before the data.
        if (s.level >= 2 && s.headerCrc) {
            const uint16_t headerCrc = LumCrc16::Update(0, h.data(), h.size()) ^ (s.breakCrc ? 1 : 0);
            h[base + 1] = uint8_t(headerCrc);
            h[base + 2] = uint8_t(headerCrc >> 8);
        }
    }
    Append(h, data);
    return h;
}

// UTF-16 code units, each written low byte first.
Bytes Utf16(const std::u16string& s)
{
    Bytes out;
    for (char16_t c : s)
        PutLE(out, c, 2);
    return out;
}

// An archive of the member under test between two plain level-0 members.
Bytes Surrounded(const Bytes& member)
{
    // The single zero byte after the last member stands where the next header's size would be, and
    // it ends the archive in every test here.
    Bytes archive = Member({.level = 0, .baseName = "first.txt"}, B("1"));
    Append(archive, member);
    Append(archive, Member({.level = 0, .baseName = "last.txt"}, B("3")));
    archive.push_back(0);
    return archive;
}

TEST(LumLZHHeaders, EveryLevelGivesItsNameAndData)
{
    struct Case {
        const char* what;
        MemberShape shape;
        std::string listed;  // UTF-8
    };
    // The code-page record holds a four-byte little-endian value: E9 FD is 0xFDE9 = 65001 and E3
    // 04 is 0x04E3 = 1251. In folder records 0xFF separates names, which are listed with
    // backslashes. The large-size record holds two eight-byte values, both 4 here, the length of
    // "data".
    const std::vector<Case> cases = {
        {"level 1, name in the base header", {.level = 1, .baseName = "a.txt"}, "a.txt"},
        {"level 1, name and folder in extended headers",
            {.level = 1, .baseName = "", .exts = {{kExtName, B("a.txt")}, {kExtFolder, B("x\xFFy\xFF")}}}, "x\\y\\a.txt"},
        {"level 1, extended name over the base name", {.level = 1, .baseName = "old", .exts = {{kExtName, B("new")}}},
            "new"},
        {"level 2, with header CRC", {.exts = {{kExtName, B("a.txt")}}}, "a.txt"},
        {"level 2, without header CRC", {.exts = {{kExtName, B("a.txt")}}, .headerCrc = false}, "a.txt"},
        {"level 2, folder without a closing mark", {.exts = {{kExtFolder, B("docs")}, {kExtName, B("a.txt")}}},
            "docs\\a.txt"},
        {"level 2, attributes and Unix mode passed over",
            {.exts = {{0x40, {0x20, 0}}, {kExtUnixMode, {0xA4, 0x81}}, {kExtName, B("a.txt")}}}, "a.txt"},
        {"level 3", {.level = 3, .exts = {{kExtFolder, B("d\xFF")}, {kExtName, B("a.txt")}}}, "d\\a.txt"},
        {"UTF-16 name", {.exts = {{kExtName, B("?.txt")}, {kExtUtf16Name, Utf16(u"\u043A\u043D\u0438\u0433\u0430.txt")}}},
            "\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.txt"},
        {"name in code page 65001",
            {.exts = {{kExtCodePage, {0xE9, 0xFD, 0, 0}}, {kExtName, B("\xD0\xBA\xD0\xBE\xD1\x82.txt")}}},
            "\xD0\xBA\xD0\xBE\xD1\x82.txt"},
        {"name in code page 1251", {.exts = {{kExtCodePage, {0xE3, 0x04, 0, 0}}, {kExtName, B("\xEA\xEE\xF2.txt")}}},
            "\xD0\xBA\xD0\xBE\xD1\x82.txt"},
        {"64-bit sizes that fit", {.exts = {{kExtName, B("a.txt")}, {kExtLargeSizes, {4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}}}},
            "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Every shape gets the same four bytes "data", so the middle member's extracted file must
        // hold exactly them.
        WriteAllBytes(dir.Path() / "a.lzh", Surrounded(Member(c.shape, B("data"))));
        EXPECT_EQ(List(dir.File("a.lzh")), (std::vector<std::string>{"first.txt", c.listed, "last.txt"}));
        TempDir out;
        const std::vector<std::string> written = ExtractAll(dir.File("a.lzh"), out.Wide());
        // written[1] is "-" if the middle member gave no path, and reading that name then fails
        // the comparison.
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(ReadAllBytes(out.Path() / written[1]), B("data"));
    }
}

// A name without a code page of its own is read in the OEM code page.
TEST(LumLZHHeaders, NamesWithoutACodePageAreOem)
{
    TempDir dir;
    // The expected name is whatever OemToUnicode makes of the same bytes, so the case holds for
    // any OEM code page the system uses.
    const std::string oem = "\x8A\xAD\xA8\xA3\xA0.txt";
    WriteAllBytes(dir.Path() / "a.lzh", Surrounded(Member({.exts = {{kExtName, B(oem)}}}, B("data"))));
    EXPECT_EQ(List(dir.File("a.lzh"))[1], ToUtf8(OemToUnicode(oem)));
}

// A header that fails a test ends the listing there: the members before it
// are listed, nothing after it.
TEST(LumLZHHeaders, DamagedOrHostileHeadersEndTheListing)
{
    std::vector<Ext> manyLinks(300, Ext{0x40, {0x20, 0}});
    manyLinks.push_back({kExtName, B("a.txt")});
    // In a level-2 header with a CRC record, bytes 24 and 25 hold the size of the first record, at
    // offset 26 - 2.
    Bytes shortLink = Member({.exts = {{kExtName, B("a.txt")}}}, B("data"));
    shortLink[24] = 2;  // the first extended header claims two bytes, less than its own fields
    Bytes longLink = Member({.exts = {{kExtName, B("a.txt")}}}, B("data"));
    longLink[24] = 0xF0;  // ... or more than the header holds
    // In a level-1 header, byte 7 is the low byte of the packed size, here 4 plus the 8-byte name
    // record = 12. Lowering the checksum by as much as the size drops (12 to 2, so by 10) keeps
    // the checksum right, leaving only the size wrong.
    Bytes chainPastData = Member({.level = 1, .baseName = "a", .exts = {{kExtName, B("a.txt")}}}, B("data"));
    // The packed size no longer covers the extended headers.
    chainPastData[1] = uint8_t(chainPastData[1] - chainPastData[7] + 2);
    chainPastData[7] = 2;
    Bytes badWord = Member({.level = 3, .exts = {{kExtName, B("a.txt")}}}, B("data"));
    // Byte 0 of a level-3 header holds the word size 4.
    badWord[0] = 2;
    Bytes level4 = Member({.level = 0, .baseName = "a.txt"}, B("data"));
    // Offset 20 of a level-0 header is the level. Adding 4 to the checksum keeps it valid, so the
    // level is the only thing wrong.
    level4[20] = 4;
    level4[1] = uint8_t(level4[1] + 4);
    struct Case {
        const char* what;
        Bytes member;
    };
    // In the large-size case, byte 4 of the second eight-byte value is set, giving 2^32 = 4 GiB.
    const std::vector<Case> cases = {
        {"a wrong level-2 header CRC", Member({.exts = {{kExtName, B("a.txt")}}, .breakCrc = true}, B("data"))},
        {"a chain of 300 extended headers", Member({.exts = manyLinks}, B("data"))},
        {"an extended header shorter than its fields", shortLink},
        {"an extended header past the end of its header", longLink},
        {"level-1 extended headers beyond the packed size", chainPastData},
        {"a level-3 header with another word size", badWord},
        {"header level 4", level4},
        {"64-bit sizes above 4 GiB",
            Member({.exts = {{kExtName, B("a.txt")}, {kExtLargeSizes, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}}}},
                B("data"))},
        {"method -lh1-", Member({.method = "-lh1-", .exts = {{kExtName, B("a.txt")}}}, B("data"))},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteAllBytes(dir.Path() / "a.lzh", Surrounded(c.member));
        // last.txt after the bad member must not be listed either. Since List expects every read
        // to succeed, the reader has to stop without an error.
        EXPECT_EQ(List(dir.File("a.lzh")), std::vector<std::string>{"first.txt"}) << c.what;
    }
}

// Folders and links (-lhd-) carry no file: they are stepped over, at any
// level, and the members after them are read.
TEST(LumLZHHeaders, FolderAndLinkEntriesArePassedOver)
{
    // Three -lhd- entries without data, one per level: a level-2 folder, a level-1 entry named
    // "link|target.txt" with a Unix-mode record, and a level-0 name ending in a backslash.
    Bytes archive = Member({.level = 2, .method = "-lhd-", .exts = {{kExtFolder, B("docs\xFF")}}}, {});
    Append(archive, Member({.level = 1, .method = "-lhd-", .baseName = "link|target.txt", .exts = {{kExtUnixMode, {0xFF, 0xA1}}}}, {}));
    Append(archive, Member({.level = 0, .method = "-lhd-", .baseName = "d\\"}, {}));
    Append(archive, Member({.level = 2, .exts = {{kExtFolder, B("docs\xFF")}, {kExtName, B("a.txt")}}}, B("data")));
    // Surrounded is not used here: the only real member comes last, followed by the end byte.
    archive.push_back(0);
    TempDir dir;
    WriteAllBytes(dir.Path() / "a.lzh", archive);
    EXPECT_EQ(List(dir.File("a.lzh")), std::vector<std::string>{"docs\\a.txt"});
    TempDir out;
    // Extraction returns bare names, so the member in docs comes back as "a.txt", and the -lhd-
    // entries give no output.
    EXPECT_EQ(ExtractAll(dir.File("a.lzh"), out.Wide()), std::vector<std::string>{"a.txt"});
}

// A self-extracting archive: the reader looks through the first 64 KiB for
// a header that proves itself by its checksum or header CRC, past decoys.
TEST(LumLZHHeaders, ArchivesBehindAProgramAreFoundWithinTheFirst64KiB)
{
    Bytes decoy = Member({.level = 0, .baseName = "decoy.txt"}, B("x"));
    // Changing the checksum byte leaves a level-0 header that fails its own check.
    decoy[1] ^= 0x55;
    // A level-2 header without a CRC record can't prove itself, so the search has to pass over it.
    Bytes decoyNoCrc = Member({.exts = {{kExtName, B("decoy.txt")}}, .headerCrc = false}, B("x"));
    const Bytes level0 = Member({.level = 0, .baseName = "a.txt"}, B("data"));
    const Bytes level2 = Member({.exts = {{kExtName, B("a.txt")}}}, B("data"));
    const Bytes level2NoCrc = Member({.exts = {{kExtName, B("a.txt")}}, .headerCrc = false}, B("data"));
    struct Case {
        const char* what;
        size_t stub;
        Bytes before;  // inside the stub, at its start
        Bytes archive;
        bool found;
    };
    // A header starting at kStubSearchLimit - 1 is still searched; one byte later it is not found.
    const std::vector<Case> cases = {
        {"level 0 after 1,000 bytes", 1000, {}, level0, true},
        {"level 2 with header CRC", 30000, {}, level2, true},
        {"level 0 past a decoy with a bad checksum", 30000, decoy, level0, true},
        {"level 2 past a level-2 decoy without CRC", 30000, decoyNoCrc, level2, true},
        {"level 2 without header CRC proves nothing", 30000, {}, level2NoCrc, false},
        {"the last offset searched", size_t(LumLZH::kStubSearchLimit - 1), {}, level0, true},
        {"beyond the first 64 KiB", size_t(LumLZH::kStubSearchLimit), {}, level0, false},
    };
    for (const Case& c : cases) {
        // The stub is filled with 0x90. `before` is copied in at offset 8, and the archive begins
        // right after the stub, at offset 30000 in most cases.
        Bytes file(c.stub, 0x90);
        std::copy(c.before.begin(), c.before.end(), file.begin() + 8);
        Append(file, c.archive);
        file.push_back(0);
        TempDir dir;
        WriteAllBytes(dir.Path() / "a.lzh", file);
        // List still expects OpenArchive to succeed, so the test expects an archive that is not
        // found to open with no entries rather than fail.
        EXPECT_EQ(List(dir.File("a.lzh")), c.found ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{})
            << c.what;
    }
}

}  // namespace
