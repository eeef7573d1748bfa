// Members of a ZIP container read into memory: the listing, reading by
// name in one pass, links never read, and the bounds that hold whatever
// the headers declare.
#include "platform/Utf.h"
#include "platform/ZipMemberReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds the UTF-16 path of a sample under the ebook test data.
std::u16string Sample(const std::string& name)
{
    return FromUtf8((TestDataDir() / "formats" / "ebooks" / name).string());
}

// Reads the whole file into a string for FromMemory.
std::string Bytes(const std::string& name)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(TestDataDir() / "formats" / "ebooks" / name);
    return std::string(bytes.begin(), bytes.end());
}

TEST(ZipMemberReader, ListsMembersAndReadsThemByName)
{
    // The same container from its file and from memory.
    const std::string bytes = Bytes("structure.epub");
    // Both readers live in the initializer list for the whole loop; the memory reader reads from
    // bytes, which outlives them.
    for (const ZipMemberReader& reader :
        {ZipMemberReader::FromFile(Sample("structure.epub")), ZipMemberReader::FromMemory(bytes)}) {
        const LumResult<std::vector<ZipMemberInfo>> members = reader.List();
        ASSERT_TRUE(members.Ok()) << members.Detail();
        std::vector<std::string> files;
        for (const ZipMemberInfo& member : members.Value()) {
            if (member.isFile)
                files.push_back(member.name);
        }
        // Only entries with isFile are kept, in listing order, and mimetype comes first.
        EXPECT_EQ(files.front(), "mimetype");
        EXPECT_NE(std::find(files.begin(), files.end(), "OEBPS/a b.xhtml"), files.end());
        // The symbolic link is listed, but not as a file.
        EXPECT_EQ(std::find(files.begin(), files.end(), "OEBPS/link.xhtml"), files.end());

        // Names that are missing or are links are left out of the result rather than failing the
        // read, so only two come back.
        const auto read = reader.Read({"mimetype", "OEBPS/a b.xhtml", "OEBPS/link.xhtml", "no/such/member"});
        ASSERT_TRUE(read.Ok()) << read.Detail();
        EXPECT_EQ(read.Value().size(), 2u);
        EXPECT_EQ(read.Value().at("mimetype"), "application/epub+zip");
        EXPECT_NE(read.Value().at("OEBPS/a b.xhtml").find("spaced name"), std::string::npos);
    }
}

// The limits are, in order, the per-member size, the total size and the member count. A member
// over its own limit is passed over and named in tooLarge while the read still succeeds. Going
// over the total or the count fails the whole read with TooLarge.
TEST(ZipMemberReader, BoundsHoldWhateverTheHeadersSay)
{
    struct Case {
        const char* what;
        const char* file;
        ZipMemberLimits limits;
        std::set<std::string> names;
        bool ok;
        FailureKind kind;
        std::set<std::string> tooLarge;
        size_t found;
    };
    const ZipMemberLimits defaults;
    const std::vector<Case> cases = {
        {"a member over the member limit is passed over and named", "structure.epub", {300, 1 << 20, 100},
            {"OEBPS/ch1.xhtml", "OEBPS/ch2.xhtml", "mimetype"}, true, FailureKind::Damaged,
            {"OEBPS/ch1.xhtml", "OEBPS/ch2.xhtml"}, 1},
        {"the wanted members together over the total", "structure.epub", {1 << 20, 400, 100},
            {"OEBPS/ch1.xhtml", "OEBPS/ch2.xhtml"}, false, FailureKind::TooLarge, {}, 0},
        {"too many members", "structure.epub", {1 << 20, 1 << 20, 3}, {"OEBPS/ch2.xhtml"}, false, FailureKind::TooLarge,
            {}, 0},
        {"a declared size of 3 GB is not believed, nor read", "huge-declared.epub", defaults,
            {"OEBPS/ch1.xhtml", "OEBPS/ch2.xhtml"}, true, FailureKind::Damaged, {"OEBPS/ch2.xhtml"}, 1},
        {"an archive cut short still gives the members before the cut", "damaged.epub", defaults,
            {"mimetype", "OEBPS/ch1.xhtml"}, true, FailureKind::Damaged, {}, 1},
    };
    for (const Case& c : cases) {
        ZipMemberReader reader = ZipMemberReader::FromFile(Sample(c.file));
        reader.SetLimits(c.limits);
        std::set<std::string> tooLarge;
        const auto read = reader.Read(c.names, &tooLarge);
        // Detail is read only when the read has failed.
        ASSERT_EQ(read.Ok(), c.ok) << c.what << ": " << (read.Ok() ? "" : read.Detail());
        if (!c.ok) {
            EXPECT_EQ(read.Kind(), c.kind) << c.what;
            continue;
        }
        EXPECT_EQ(tooLarge, c.tooLarge) << c.what;
        EXPECT_EQ(read.Value().size(), c.found) << c.what;
    }
}

// An AES-encrypted member fails the read as Encrypted. Bytes that are no archive list as Damaged,
// and a missing file lists as Io.
TEST(ZipMemberReader, EncryptedMemberAndNoArchive)
{
    const std::u16string encrypted = FromUtf8((TestDataDir() / "formats" / "archives" / "aes256.zip").string());
    const auto read = ZipMemberReader::FromFile(encrypted).Read({"plain-looking.txt"});
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Kind(), FailureKind::Encrypted);

    const std::string text = "just some text, not an archive";
    EXPECT_EQ(ZipMemberReader::FromMemory(text).List().Kind(), FailureKind::Damaged);
    EXPECT_EQ(ZipMemberReader::FromFile(Sample("no-such-file.epub")).List().Kind(), FailureKind::Io);
}

}  // namespace
