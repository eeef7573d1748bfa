// Every LZH, ARJ and HA archive of the shared fixture set, listed and
// extracted as its manifest says: the members listed (up to where the
// listing must stop), and for each member either the original bytes or no
// file at all.
#include "formats/LumArchiveReader.h"
#include "formats/LumArj.h"
#include "formats/LumLZH.h"
#include "formats/Lum_HA.h"
#include "platform/SystemCodePage.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

enum class Kind { Lzh, Arj, Ha };

struct Member {
    std::string name;      // name as listed, in OEM bytes, or in UTF-8 after "utf8:"
    uint32_t size;
    std::string original;  // file under originals/, or "" when no file may come out
};

struct ArchiveCase {
    const char* file;
    // Picks which of the three archive readers a case is opened with; MakeReader maps each value
    // to one reader class.
    Kind kind;
    std::vector<Member> members;
};

// Returns a fresh reader for each call, so the listing and extraction passes of one case never
// share state with another case; the final nullptr is reached only for a value outside the three
// listed kinds.
std::unique_ptr<LumArchiveReader> MakeReader(Kind kind)
{
    switch (kind) {
    case Kind::Lzh: return std::make_unique<LumLZH>();
    case Kind::Arj: return std::make_unique<LumArj>();
    case Kind::Ha: return std::make_unique<Lum_HA>();
    }
    return nullptr;
}

// The table is a function-local static, built once on the first call. INSTANTIATE_TEST_SUITE_P
// below calls Cases() to size the parameter range before any test runs, and each test then indexes
// the same table. Each case lists its members in archive order, because both passes walk the
// archive and the table in step; a member with an empty original must fail to extract.
const std::vector<ArchiveCase>& Cases()
{
    static const std::vector<ArchiveCase> cases = {
        {"lzh/lh5-level0-two-members.lzh", Kind::Lzh,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"lzh/lh0-level0-stored.lzh", Kind::Lzh,
            {{"ecclesiastes-1.txt", 2199, "ecclesiastes-1.txt"}, {"shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}}},
        {"lzh/lh5-level0-large-member.lzh", Kind::Lzh, {{"exodus-1-30.txt", 132970, "exodus-1-30.txt"}}},
        {"lzh/lh4-level0-generic.lzh", Kind::Lzh,
            {{"kniga-cp866.txt", 59444, "kniga-cp866.txt"}, {"ruth.txt", 13733, "ruth.txt"}}},
        {"lzh/lh4-level0-unix-ext.lzh", Kind::Lzh, {{"dpkg-triggers.txt", 36616, "dpkg-triggers.txt"}}},
        {"lzh/mixed-lh0-lh4-lh5-level0.lzh", Kind::Lzh,
            {{"ecclesiastes-1.txt", 2199, "ecclesiastes-1.txt"}, {"ruth.txt", 13733, "ruth.txt"},
                {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        // The manifest's "expect_extended": -lh6-, -lh7- and header levels 1
        // and 2 are read, so every member comes out.
        {"lzh/lh6-stops-listing.lzh", Kind::Lzh,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"aforizmy-2001-08.txt", 12522, "aforizmy-2001-08.txt"},
                {"grep-readme.txt", 2370, "grep-readme.txt"}}},
        {"lzh/lh7-stops-listing.lzh", Kind::Lzh,
            {{"ecclesiastes-1.txt", 2199, "ecclesiastes-1.txt"}, {"shutki-2002-03.txt", 7284, "shutki-2002-03.txt"},
                {"ruth.txt", 13733, "ruth.txt"}}},
        {"lzh/level1-header.lzh", Kind::Lzh,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"lzh/level2-header.lzh", Kind::Lzh,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"lzh/level0-then-level1.lzh", Kind::Lzh,
            {{"grep-readme.txt", 2370, "grep-readme.txt"}, {"ruth.txt", 13733, "ruth.txt"}}},
        {"lzh/folder-path-level0.lzh", Kind::Lzh,
            {{"docs\\readme.txt", 36616, "dpkg-triggers.txt"}, {"ruth.txt", 13733, "ruth.txt"}}},
        {"lzh/path-0xff-separator-level0.lzh", Kind::Lzh, {{"docs\\readme.txt", 2370, "grep-readme.txt"}}},
        {"lzh/empty-member-level0.lzh", Kind::Lzh,
            {{"empty.txt", 0, "empty.txt"}, {"aforizmy-2001-08.txt", 12522, "aforizmy-2001-08.txt"}}},
        {"lzh/corrupt-crc-lh5-level0.lzh", Kind::Lzh,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"kniga-cp866.txt", 59444, ""},
                {"grep-readme.txt", 2370, "grep-readme.txt"}}},
        {"lzh/truncated-lh5-level0.lzh", Kind::Lzh,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"anekdoty-2001-06.txt", 28860, ""}}},

        {"arj/m0-stored.arj", Kind::Arj,
            {{"ecclesiastes-1.txt", 2199, "ecclesiastes-1.txt"}, {"aforizmy-2001-08.txt", 12522, "aforizmy-2001-08.txt"}}},
        {"arj/m1-default.arj", Kind::Arj,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"exodus-1-30.txt", 132970, "exodus-1-30.txt"}}},
        {"arj/m2.arj", Kind::Arj, {{"ruth.txt", 13733, "ruth.txt"}, {"kniga-cp866.txt", 59444, "kniga-cp866.txt"}}},
        {"arj/m3.arj", Kind::Arj,
            {{"dpkg-triggers.txt", 36616, "dpkg-triggers.txt"}, {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"arj/m4-fastest.arj", Kind::Arj,
            {{"make-news.txt", 72649, "make-news.txt"}, {"shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}}},
        {"arj/methods-0-4-mixed.arj", Kind::Arj,
            {{"ecclesiastes-1.txt", 2199, "ecclesiastes-1.txt"}, {"ruth.txt", 13733, "ruth.txt"},
                {"shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}, {"grep-readme.txt", 2370, "grep-readme.txt"},
                {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"arj/subfolders-r.arj", Kind::Arj,
            {{"docs/ru/shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}, {"docs/readme.txt", 36616, "dpkg-triggers.txt"},
                {"ruth.txt", 13733, "ruth.txt"}}},
        {"arj/folder-entries-a1.arj", Kind::Arj,
            {{"docs/ru/shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}, {"docs/readme.txt", 36616, "dpkg-triggers.txt"},
                {"docs/ru", 0, ""}}},
        {"arj/garbled-member2.arj", Kind::Arj,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"aforizmy-2001-08.txt", 12522, ""},
                {"grep-readme.txt", 2370, "grep-readme.txt"}}},
        {"arj/sfx-stub-30000.arj", Kind::Arj,
            {{"ruth.txt", 13733, "ruth.txt"}, {"shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}}},
        {"arj/archive-comment.arj", Kind::Arj, {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}}},
        {"arj/corrupt-data-member2.arj", Kind::Arj,
            {{"grep-readme.txt", 2370, "grep-readme.txt"}, {"exodus-1-30.txt", 132970, ""},
                {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        // Packed on UNIX: one name in cp866, one in UTF-8. Dropping bit 7
        // would leave control characters in both and lose the members, so
        // the UTF-8 name is read as UTF-8 and the other in the OEM code page.
        {"arj/highbit-names-unix-host.arj", Kind::Arj,
            {{"\x91\xaa\xa0\xa7\xaa\xa0.txt", 7284, "shutki-2002-03.txt"},
                {"utf8:\xd0\x91\xd1\x8b\xd0\xbb\xd0\xb8\xd0\xbd\xd0\xb0.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"arj/highbit-name-dos-host.arj", Kind::Arj, {{"\x91\xaa\xa0\xa7\xaa\xa0.txt", 59444, "kniga-cp866.txt"}}},
        {"arj/text-mode-t1.arj", Kind::Arj, {{"ruth.txt", 13733, "ruth.txt"}}},
        {"arj/truncated-m1.arj", Kind::Arj,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"exodus-1-30.txt", 132970, ""}}},

        {"ha/cpy-method0.ha", Kind::Ha,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}}},
        {"ha/asc-method1.ha", Kind::Ha,
            {{"ruth.txt", 13733, "ruth.txt"}, {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"ha/hsc-method2.ha", Kind::Ha,
            {{"dpkg-triggers.txt", 36616, "dpkg-triggers.txt"}, {"aforizmy-2001-08.txt", 12522, "aforizmy-2001-08.txt"}}},
        {"ha/asc-large-member.ha", Kind::Ha, {{"exodus-1-30.txt", 132970, "exodus-1-30.txt"}}},
        {"ha/hsc-large-member.ha", Kind::Ha, {{"make-news.txt", 72649, "make-news.txt"}}},
        {"ha/mixed-cpy-asc-hsc.ha", Kind::Ha,
            {{"ecclesiastes-1.txt", 2199, "ecclesiastes-1.txt"}, {"kniga-cp866.txt", 59444, "kniga-cp866.txt"},
                {"grep-readme.txt", 2370, "grep-readme.txt"}}},
        {"ha/path-member.ha", Kind::Ha,
            {{"docs\\readme.txt", 36616, "dpkg-triggers.txt"}, {"ruth.txt", 13733, "ruth.txt"}}},
        {"ha/empty-member.ha", Kind::Ha,
            {{"empty.txt", 0, "empty.txt"}, {"aforizmy-2001-08.txt", 12522, "aforizmy-2001-08.txt"}}},
        {"ha/dir-entries.ha", Kind::Ha,
            {{"docs", 0, ""}, {"docs\\readme.txt", 2370, "grep-readme.txt"}, {"docs\\ru", 0, ""},
                {"docs\\ru\\shutki-2002-03.txt", 7284, "shutki-2002-03.txt"}}},
        {"ha/special-symlink.ha", Kind::Ha, {{"ruth.txt", 13733, "ruth.txt"}, {"link-to-ruth", 9, ""}}},
        {"ha/corrupt-data-member2.ha", Kind::Ha,
            {{"genesis-1-10.txt", 33424, "genesis-1-10.txt"}, {"dpkg-triggers.txt", 36616, ""},
                {"anekdoty-2001-06.txt", 28860, "anekdoty-2001-06.txt"}}},
        {"ha/truncated-asc.ha", Kind::Ha, {{"ruth.txt", 13733, "ruth.txt"}, {"anekdoty-2001-06.txt", 28860, ""}}},
    };
    // The reference stays valid for the whole run because the vector is static.
    return cases;
}

// The parameter is an index into Cases(), which keeps each test's name short and lets CaseName
// build a readable one from the file path.
class ArchiveFixture : public testing::TestWithParam<size_t> {};

// Runs two passes over one archive: a listing pass that only reads and skips entries, then an
// extraction pass that writes each member, checks its bytes and deletes it again.
TEST_P(ArchiveFixture, ListsAndExtractsAsTheManifestSays)
{
    // An empty path means the shared fixtures are absent, and the case is skipped rather than
    // failed.
    const std::filesystem::path fixtures = FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "shared fixture folder not found (set LUM_FIXTURES)";
    const ArchiveCase& c = Cases()[GetParam()];
    const std::filesystem::path archive = fixtures / "archives" / c.file;
    SCOPED_TRACE(c.file);
    // The same reader object is opened twice, so CloseArchive must leave it ready for a second
    // OpenArchive.
    std::unique_ptr<LumArchiveReader> reader = MakeReader(c.kind);

    // Listing pass.
    ASSERT_TRUE(reader->OpenArchive(FromUtf8(archive.string()), u"/nonexistent"));
    // Pairs of listed name and declared size, collected in archive order for comparison with the
    // table.
    std::vector<std::pair<std::u16string, uint32_t>> listed;
    for (;;) {
        // A failed result fails the case at once; a result holding no entry marks the end of the
        // listing.
        const LumEntryResult next = reader->ReadEntry();
        ASSERT_TRUE(next.Ok()) << next.Detail();
        if (!next.Value())
            break;
        listed.emplace_back(next.Value()->name, next.Value()->size);
        // Skips the member's data so that the next ReadEntry starts at the following header.
        reader->SkipEntry();
    }
    reader->CloseArchive();
    // Comparing the count first means a reader that stops early or lists extra members fails here,
    // before the per-member checks index past either list.
    ASSERT_EQ(listed.size(), c.members.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        const std::string& expected = c.members[i].name;
        // Table names prefixed "utf8:" lose those five bytes and are compared as UTF-8 as they
        // stand; all other names are OEM bytes and go through OemToUnicode first, so both sides
        // end up as UTF-8 text.
        const std::string wanted = expected.rfind("utf8:", 0) == 0 ? expected.substr(5) : ToUtf8(OemToUnicode(expected));
        EXPECT_EQ(ToUtf8(listed[i].first), wanted);
        EXPECT_EQ(listed[i].second, c.members[i].size);
    }

    // Extraction pass: each member into a folder of its own, so that equal
    // bare names cannot hide a missing file.
    TempDir dir;
    // The second open writes into a fresh temporary folder, so every file found there came from
    // this pass.
    ASSERT_TRUE(reader->OpenArchive(FromUtf8(archive.string()), dir.Wide()));
    for (const Member& m : c.members) {
        const LumEntryResult next = reader->ReadEntry();
        // Every table member must still be reported during extraction, whether or not it yields a
        // file.
        ASSERT_TRUE(next.Ok() && next.Value().has_value()) << m.name;
        const LumResult<std::u16string> path = reader->ExtractEntry();
        // An empty original means the reader must refuse this member; no bytes are compared and
        // nothing is deleted.
        if (m.original.empty()) {
            EXPECT_FALSE(path.Ok()) << m.name;
            continue;
        }
        ASSERT_TRUE(path.Ok()) << m.name << ": " << path.Detail();
        // The written file must sit directly in the destination folder, even for names listed with
        // folder parts such as "docs\readme.txt".
        EXPECT_EQ(WideExtractFilePath(path.Value()), WithTrailingSeparator(dir.Wide()));
        EXPECT_EQ(ReadAllBytes(ToUtf8(path.Value())), ReadAllBytes(fixtures / "archives" / "originals" / m.original))
            << m.name;
        // Deleting each checked file is what lets the final emptiness check prove that no other
        // file, such as a partial one from a failed member, was left behind.
        WideDeleteFile(path.Value());
    }
    // After the last table member the reader must report a clean end, not a failure and not a
    // further entry.
    const LumEntryResult end = reader->ReadEntry();
    ASSERT_TRUE(end.Ok());
    EXPECT_FALSE(end.Value().has_value());
    reader->CloseArchive();
    // Nothing but the checked members ever lands in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Builds the test name from the archive path, since gtest accepts only letters, digits and
// underscores there: "lzh/lh0-level0-stored.lzh" becomes "lzh_lh0_level0_stored_lzh".
std::string CaseName(const testing::TestParamInfo<size_t>& info)
{
    std::string name = Cases()[info.param].file;
    for (char& ch : name) {
        // The cast keeps std::isalnum defined for bytes above 127, which a plain char may hold as
        // negative values.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

// The half-open range 0 to Cases().size() gives exactly one instance per table entry.
INSTANTIATE_TEST_SUITE_P(SharedFixtures, ArchiveFixture, testing::Range<size_t>(0, Cases().size()), CaseName);

}  // namespace
