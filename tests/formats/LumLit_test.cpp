/*
 * Tests of the LIT book reader. They open a sample book and check its pieces, section names,
 * manifest groups and directory lookups. They read entries cut to their declared size and to their
 * section's end, and extract the package file and items into a temporary folder. They also check
 * that damaged, truncated, missing, protected or unsafely named input is refused. Each test builds
 * its own LumLit, and the helpers convert paths between UTF-8 and the reader's UTF-16 and read
 * back what extraction wrote. The damage test patches one byte of the good sample per case and
 * expects Open to fail with a given failure kind.
 */
#include "formats/LumLit.h"
#include "platform/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Every fixture of this file lives under formats/lit in the test data folder.
fs::path SamplePath(const std::string& name)
{
    return TestDataDir() / "formats" / "lit" / name;
}

// The reader takes UTF-16 paths, so the native path goes through its UTF-8 string first.
std::u16string Wide(const fs::path& path)
{
    return FromUtf8(path.string());
}

// Copies the raw bytes into a std::string without decoding, so comparisons against expected markup
// are byte for byte.
std::string FileText(const std::u16string& path)
{
    const Bytes b = ReadAllBytes(fs::path(ToUtf8(path)));
    return std::string(b.begin(), b.end());
}

// The text of a file the reader says it wrote; a failure fails the test.
std::string FileText(const LumResult<std::u16string>& written)
{
    // EXPECT rather than ASSERT lets the helper still return; an empty string then makes the
    // caller's own comparison fail too.
    EXPECT_TRUE(written.Ok()) << written.Detail();
    return written ? FileText(written.Value()) : std::string();
}

// Gives the byte offset of the first match at or after from, or npos; from must not exceed the
// buffer's size.
size_t Find(const Bytes& bytes, std::string_view text, size_t from = 0)
{
    // The signed cast is for iterator arithmetic on the vector.
    const auto it = std::search(bytes.begin() + long(from), bytes.end(), text.begin(), text.end());
    return it == bytes.end() ? std::string::npos : size_t(it - bytes.begin());
}

TEST(LumLit, OpensTheSampleBook)
{
    LumLit lit;
    ASSERT_TRUE(lit.Open(Wide(SamplePath("sample.lit"))));
    EXPECT_EQ(lit.Pieces().size(), 5u);
    ASSERT_EQ(lit.SectionNames().size(), 2u);
    EXPECT_EQ(lit.SectionNames()[1], u"MSCompressed");
    ASSERT_EQ(lit.Manifest(0).size(), 2u);
    EXPECT_EQ(lit.Manifest(0)[0].id, u"ch1");
    EXPECT_EQ(lit.Manifest(0)[0].fileName, u"one.html");  // the path part is cut off
    EXPECT_EQ(lit.Manifest(0)[1].mediaType, u"text/html");
    EXPECT_TRUE(lit.Manifest(1).empty());
    ASSERT_EQ(lit.Manifest(2).size(), 1u);
    EXPECT_TRUE(lit.HasContent(lit.Manifest(0)[0]));

    const LumLitEntry* meta = lit.FindEntry(u"/META");
    ASSERT_NE(meta, nullptr);
    // Lookup ignores case: "/META" finds the entry stored as "/meta".
    EXPECT_EQ(meta->name, u"/meta");
    EXPECT_EQ(lit.FindEntry(u"/nothing"), nullptr);
}

TEST(LumLit, ReadsStopAtTheDeclaredSizeAndNeverTrustIt)
{
    LumLit lit;
    ASSERT_TRUE(lit.Open(Wide(SamplePath("sample.lit"))));
    // The compressed section holds more than the item; the item ends at its
    // declared size.
    const LumLitEntry* item = lit.FindEntry(u"/data/ch1/content");
    ASSERT_NE(item, nullptr);
    const LumResult<Bytes> itemBytes = lit.ReadEntry(*item);
    ASSERT_TRUE(itemBytes.Ok());
    EXPECT_EQ(itemBytes.Value().size(), item->size);
    // 2^40 bytes declared inside the same section: cut at its end, which
    // lies 23 bytes after the item.
    const LumLitEntry* big = lit.FindEntry(u"/data/big/content");
    ASSERT_NE(big, nullptr);
    const LumResult<Bytes> bigBytes = lit.ReadEntry(*big);
    ASSERT_TRUE(bigBytes.Ok());
    // The read ends at the section's end, not at the 2^40 declared, so it is the item's size plus
    // 23.
    EXPECT_EQ(bigBytes.Value().size(), item->size + 23);
    EXPECT_TRUE(std::equal(itemBytes.Value().begin(), itemBytes.Value().end(), bigBytes.Value().begin()));
    // 1 GiB declared in a file of a few KiB: refused before any allocation.
    const LumLitEntry* huge = lit.FindEntry(u"/huge");
    ASSERT_NE(huge, nullptr);
    const LumResult<Bytes> hugeBytes = lit.ReadEntry(*huge);
    ASSERT_FALSE(hugeBytes.Ok());
    // The size is checked against the file before reading, and the failure is Damaged rather than
    // Io.
    EXPECT_EQ(hugeBytes.Kind(), FailureKind::Damaged);
}

TEST(LumLit, ExtractsThePackageAndTheItems)
{
    TempDir dir;
    LumLit lit;
    ASSERT_TRUE(lit.Open(Wide(SamplePath("sample.lit"))));
    const LumResult<std::u16string> opf = lit.ExtractPackage(dir.Wide());
    ASSERT_TRUE(opf.Ok()) << opf.Detail();
    EXPECT_EQ(opf.Value(), dir.File("sample.opf"));
    const std::string package = FileText(opf);
    // rfind with start 0 can only match at position 0, so a result of 0 means the package begins
    // with this declaration and doctype.
    EXPECT_EQ(package.rfind("<?xml version=\"1.0\"?>\n<!DOCTYPE package PUBLIC "
                            "\"+//ISBN 0-9673008-1-9//DTD OEB 1.0.1 Package//EN\"\n"
                            "    \"http://openebook.org/dtds/oeb-1.0.1/oebpkg101.dtd\">\n",
                  0),
        0u);
    // Metadata text is escaped on output: é becomes a numeric reference, and <, > and & become
    // entities.
    EXPECT_NE(package.find("<dc:Title file-as=\"Sorted Title\">Caf&#233; &lt;Book&gt; &amp; Co</dc:Title>"),
        std::string::npos);
    EXPECT_NE(package.find("<item id=\"ch1\" href=\"one.html\" media-type=\"text/x-oeb1-document\" />"),
        std::string::npos);

    // The expected text of a group 0 item shows a newline after each block's opening tag and
    // entities for non-ASCII characters.
    EXPECT_EQ(FileText(lit.ExtractItem(dir.Wide(), lit.Manifest(0)[0])),
        "<html><head><title>One</title></head><body><h1>\nOne</h1>\n"
        "<p class=\"para\">\nFirst  paragraph &amp; more.</p>\n"
        "<p class=\"para\">\nCaf&#233; &#187;quoted&#171;</p>\n"
        "<p>\n<a href=\"two.html#end\">next</a></p>\n"
        "</body></html>");
    // Links to outside addresses are kept as written.
    EXPECT_NE(FileText(lit.ExtractItem(dir.Wide(), lit.Manifest(0)[1])).find("<a href=\"http://example.org/\">"),
        std::string::npos);
    // Items outside groups 0 and 1 are written as stored.
    EXPECT_EQ(FileText(lit.ExtractItem(dir.Wide(), lit.Manifest(2)[0])), "p { margin: 0 }\n");
}

TEST(LumLit, PieceNumberingFollowsRealFiles)
{
    // Real books start their piece table with a 24-byte record; the same book
    // laid out without it (four pieces, directory first) is refused.
    LumLit lit;
    // The same object is reopened, so this checks what a failed Open leaves behind after a good
    // one.
    EXPECT_TRUE(lit.Open(Wide(SamplePath("sample.lit"))));
    const LumStatus fourPieces = lit.Open(Wide(SamplePath("four-pieces.lit")));
    ASSERT_FALSE(fourPieces);
    EXPECT_EQ(fourPieces.Kind(), FailureKind::Damaged);
    // After the refused book the directory of the previous book is gone too.
    EXPECT_TRUE(lit.Directory().empty());
}

TEST(LumLit, DamagedHeadersAndDirectoriesFail)
{
    const Bytes good = ReadAllBytes(SamplePath("sample.lit"));
    const size_t caol = Find(good, "CAOL");
    const size_t itsf = Find(good, "ITSF");
    const size_t ifcm = Find(good, "IFCM");
    const size_t manifest = Find(good, "/manifest");
    const size_t nameList = Find(good, "::DataSpace/NameList");
    ASSERT_NE(manifest, std::string::npos);
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
    // The piece table starts at byte 40 with 16-byte records: piece 3's record starts at 40 + 48 =
    // 88, so byte 93 lies in its offset field and byte 96 in its size field, and piece 5's spot at
    // 120 is where the secondary header's version sits.
    const Case cases[] = {
        {"signature", 0, 'J'},
        {"version", 8, 2},
        {"piece offset outside the file", 40 + 16 * 3 + 5, 0x10},
        {"piece 3 not 16 bytes", 40 + 16 * 3 + 8, 17},
        {"secondary header version", 40 + 16 * 5, 3},
        {"CAOL version", caol + 4, 3},
        {"ITSF version", itsf + 4, 5},
        {"directory chunk size differs from CAOL", ifcm + 8, 0x01},
        {"quick reference area as large as the chunk", ifcm + 32 + 5, 0x08},
        {"no /manifest", manifest + 1, 'M' + 1},
        {"no name list", nameList + 2, 'X'},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Bytes bad = good;
        // Each case changes one byte of a fresh copy of the good book, so only that byte differs.
        bad[c.at] = c.value;
        WriteAllBytes(dir.Path() / "bad.lit", bad);
        LumLit lit;
        const LumStatus opened = lit.Open(dir.File("bad.lit"));
        ASSERT_FALSE(opened) << c.name;
        // A version this reader does not know is no damage, but the book
        // still cannot be read.
        EXPECT_EQ(opened.Kind(), std::string_view(c.name) == "version" ? FailureKind::Unsupported : FailureKind::Damaged)
            << c.name << ": " << opened.Detail();
    }
    // The lengths cut the file to nothing, to just short of the 40-byte header, inside the pieces,
    // inside the CAOL block and inside the directory chunk.
    for (size_t length : {size_t(0), size_t(39), size_t(300), caol + 40, ifcm + 100}) {
        WriteAllBytes(dir.Path() / "short.lit", Bytes(good.begin(), good.begin() + long(length)));
        LumLit lit;
        EXPECT_FALSE(lit.Open(dir.File("short.lit"))) << length;
    }
    LumLit lit;
    const LumStatus missing = lit.Open(dir.File("missing.lit"));
    ASSERT_FALSE(missing);
    // A file that cannot be opened is an Io failure, not damage.
    EXPECT_EQ(missing.Kind(), FailureKind::Io);
}

TEST(LumLit, UnknownTransformFailsOnlyItsSection)
{
    TempDir dir;
    LumLit lit;
    ASSERT_TRUE(lit.Open(Wide(SamplePath("protected.lit"))));
    const LumResult<std::u16string> protectedItem = lit.ExtractItem(dir.Wide(), lit.Manifest(0)[0]);
    ASSERT_FALSE(protectedItem.Ok());
    // The unknown transform of the item's section is reported as Encrypted.
    EXPECT_EQ(protectedItem.Kind(), FailureKind::Encrypted);
    // A failed extraction leaves no partial file behind.
    EXPECT_FALSE(fs::exists(dir.Path() / "one.html"));
    // An item in another section of the same book still extracts.
    const LumResult<std::u16string> plainItem = lit.ExtractItem(dir.Wide(), lit.Manifest(0)[1]);
    ASSERT_TRUE(plainItem.Ok()) << plainItem.Detail();
    EXPECT_EQ(plainItem.Value(), dir.File("two.html"));
}

TEST(LumLit, ExtractionStaysInTheFolder)
{
    TempDir dir;
    const fs::path out = dir.Path() / "out";
    fs::create_directory(out);
    LumLit lit;
    ASSERT_TRUE(lit.Open(Wide(SamplePath("unsafe-names.lit"))));
    const auto& items = lit.Manifest(0);
    ASSERT_EQ(items.size(), 4u);
    // "../../escape.html" keeps only its bare name.
    const LumResult<std::u16string> escape = lit.ExtractItem(Wide(out), items[0]);
    ASSERT_TRUE(escape.Ok()) << escape.Detail();
    EXPECT_EQ(escape.Value(), Wide(out / "escape.html"));
    // "sub/..", "a:." and "x\" leave "..", "." and nothing: no file at all.
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_FALSE(lit.ExtractItem(Wide(out), items[i]).Ok()) << ToUtf8(items[i].fileName);
    // The whole temporary folder is walked, so a file written outside out would also be counted;
    // exactly one means only escape.html exists.
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);

    // Nothing is written through a symbolic link planted at the target.
    const fs::path elsewhere = dir.Path() / "elsewhere.html";
    fs::remove(out / "escape.html");
    // The link points at a path that does not yet exist, so any write through it would create
    // elsewhere.html.
    fs::create_symlink(elsewhere, out / "escape.html");
    // The extraction is refused rather than following the link.
    EXPECT_FALSE(lit.ExtractItem(Wide(out), items[0]).Ok());
    EXPECT_FALSE(fs::exists(elsewhere));
}

}  // namespace
